// Every way the stored text of the document open in the editor changes other than the
// writer's own typing, followed by undo, redo, switching to another document and back, and
// saving. After each step the editor shows what the model stores; after the save the file on
// disk holds it too. An editor that kept its old text would write it back at the next commit.

#include "windowscenario.h"

#include "app/ai/aisettings.h"
#include "app/ai/fakeaiserver.h"
#include "app/storage/singlefile.h"
#include "core/document.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/panelprompts.h"
#include "desktop/editor/projectfindreplacedialog.h"
#include "desktop/editor/versionhistorydialog.h"
#include "desktop/mainwindow/ai/aicontroller.h"
#include "desktop/mainwindow/editorcontroller.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/panels.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTreeView>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using ks::test::WindowScenario;

enum class Step { Undo, Redo, SwitchAway, Save };

class OpenBodyChanges;

struct BodyCase
{
    std::string name;
    // Changes the body of "Chapter One", which is open in the editor and saved.
    std::function<void(OpenBodyChanges&)> change;
    std::vector<Step> steps;
};

const std::vector<Step> allSteps{Step::Undo, Step::Redo, Step::SwitchAway, Step::Save,
                                 Step::Undo, Step::SwitchAway, Step::Save};
// A project read again from disk starts a new history.
const std::vector<Step> withoutHistory{Step::SwitchAway, Step::Save};

void PrintTo(const BodyCase& row, std::ostream* out)
{
    *out << row.name;
}

class OpenBodyChanges : public WindowScenario, public testing::WithParamInterface<BodyCase>
{
public:
    ks::core::Document& chapter() const { return *documentTitled(u"Chapter One"_s); }

    void switchVariant()
    {
        QMenu* variants = nullptr;
        for (QMenu* menu : window().findChildren<QMenu*>())
            if (menu->title().remove(u'&') == u"Variants"_s)
                variants = menu;
        ASSERT_NE(variants, nullptr);
        // As opening the submenu does.
        Q_EMIT variants->aboutToShow();
        QAction* colder = nullptr;
        for (QAction* action : variants->actions())
            if (action->text().remove(u'&').contains(u"Colder open"_s))
                colder = action;
        ASSERT_NE(colder, nullptr);
        colder->trigger();
        settle();
    }

    void replaceInProject()
    {
        trigger(u"edit.findInProject"_s);
        ks::desktop::ProjectFindReplaceDialog* dialog =
            window().editor().projectFindDialog();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        click(dialog->findField());
        type(u"Aria"_s);
        click(dialog->replaceField());
        type(u"Arwen"_s);
        click(dialog->replaceAllButton());
        dialog->close();
        settle();
    }

    void restoreVersion()
    {
        answerDialog([](QDialog& dialog) {
            auto* history = qobject_cast<ks::desktop::VersionHistoryDialog*>(&dialog);
            EXPECT_NE(history, nullptr);
            if (!history)
                return int(QDialog::Rejected);
            ks::desktop::PanelPrompts prompts;
            prompts.confirm = [](QWidget*, const QString&, const QString&) { return true; };
            history->setPrompts(prompts);
            QListWidget* list = history->snapshotList();
            list->setCurrentRow(0);
            for (QPushButton* button : history->findChildren<QPushButton*>())
                if (button->text().remove(u'&').startsWith(u"Restore"_s))
                    QTest::mouseClick(button, Qt::LeftButton);
            return int(QDialog::Accepted);
        });
        trigger(u"doc.versionHistory"_s);
    }

    void aiApply()
    {
        ks::app::AiSettings ai;
        ai.endpoint = aiServer_.url();
        ai.model = u"test-model"_s;
        ks::app::saveAiSettings(settings(), ai);
        aiServer_.enqueue(ks::test::CannedReply::json(ks::test::toolCallReply(
            {{u"c1"_s, u"set_document_body"_s,
              uR"({"title":"Chapter One","body":"The assistant's opening."})"_s}})));
        aiServer_.enqueue(
            ks::test::CannedReply::json(ks::test::chatReply(u"Rewrote the opening."_s)));
        window().ai().onActRequested(u"Rewrite the opening"_s);
        QElapsedTimer timer;
        timer.start();
        while (window().ai().isAssistantBusy() && timer.elapsed() < 30000)
            settle(10);
        ASSERT_FALSE(window().ai().isAssistantBusy());
        settle();
    }

    // The chapter's object file inside the saved project file, changed by another program.
    void editOnDisk(const std::function<void(QJsonObject&)>& edit)
    {
        const ks::test::TempDir unpacked;
        ASSERT_TRUE(ks::app::extractProjectFile(projectFile(), unpacked.path()).has_value());
        QFile file(unpacked.filePath(u"objects/"_s + chapter().id().toString() + u".json"_s));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        edit(json);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(json).toJson());
        file.close();
        ASSERT_TRUE(ks::app::writeProjectFile(unpacked.path(), projectFile()).has_value());
    }

    // With an unsaved edit elsewhere, the review merges the outside change in.
    void mergeOutsideChange()
    {
        editOnDisk([](QJsonObject& json) {
            json.insert(u"body"_s, json.value(u"body"_s).toString()
                                       + u"\n\nA line written in another program."_s);
        });
        // An unsaved edit of another object: the change can be merged, not just loaded.
        openDocument(u"Chapter Two"_s);
        typeIntoEditor(u" Unsaved."_s);
        openDocument(u"Chapter One"_s);
        answerQuestions(true);
        window().externalChanges().reviewExternalChanges();
        ASSERT_TRUE(settleOpening());
        answerQuestions(false);
    }

    // The MCP server, run on the project file, appends to the chapter; the window has no
    // unsaved edits and takes the change in when it notices it.
    void serverEdit()
    {
        const QByteArray reply =
            callServer(u"append_to_document"_s, {{u"title"_s, u"Chapter One"_s},
                                                 {u"text"_s, u"The server's line."_s}});
        ASSERT_TRUE(reply.contains("Appended")) << reply.toStdString();
        window().externalChanges().checkExternalChanges();
        settle();
    }

private:
    ks::test::FakeAiServer aiServer_;
};

TEST_P(OpenBodyChanges, EditorModelAndDiskAgreeAfterEveryStep)
{
    const BodyCase& row = GetParam();
    openDocument(u"Chapter One"_s);
    // Typing first, so the editor holds text of its own that a stale copy would write back.
    typeIntoEditor(u" Typed before."_s);
    save();
    const QString before = ks::test::storedBodyText(chapter().body(), false);
    ASSERT_TRUE(before.contains(u"Typed before."_s));

    row.change(*this);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(documentTitled(u"Chapter One"_s), nullptr);
    if (editor().currentId() != chapter().id())
        openDocument(u"Chapter One"_s);
    const QString after = ks::test::storedBodyText(chapter().body(), false);
    ASSERT_NE(after, before) << "the change left the body alone";
    expectEditorShowsModel(QString::fromStdString(row.name));

    QString expected = after;
    for (std::size_t i = 0; i < row.steps.size(); ++i) {
        const QString stepName = QString::fromStdString(row.name) + u" step "_s
                                 + QString::number(i);
        switch (row.steps[i]) {
        case Step::Undo:
            // Focus on the documents tree: the project's history, not the editor's.
            raiseDock(u"Documents"_s);
            click(window().panels().documentsTree->viewport(), QPoint(2, 2));
            trigger(u"edit.undo"_s);
            expected = expected == after ? before : after;
            break;
        case Step::Redo:
            trigger(u"edit.redo"_s);
            expected = expected == after ? before : after;
            break;
        case Step::SwitchAway:
            openDocument(u"Chapter Two"_s);
            openDocument(u"Chapter One"_s);
            break;
        case Step::Save:
            save();
            break;
        }
        EXPECT_EQ(ks::test::storedBodyText(chapter().body(), false), expected)
            << stepName.toStdString();
        expectEditorShowsModel(stepName);
        if (row.steps[i] == Step::Save)
            expectModelMatchesDisk(stepName);
    }
}

INSTANTIATE_TEST_SUITE_P(
    WhileOpen, OpenBodyChanges,
    testing::Values(
        BodyCase{"VariantSwitch", [](OpenBodyChanges& t) { t.switchVariant(); }, allSteps},
        BodyCase{"ReplaceInProject", [](OpenBodyChanges& t) { t.replaceInProject(); },
                 allSteps},
        BodyCase{"VersionRestore", [](OpenBodyChanges& t) { t.restoreVersion(); }, allSteps},
        BodyCase{"AiApply", [](OpenBodyChanges& t) { t.aiApply(); }, allSteps},
        BodyCase{"MergeOfOutsideChanges", [](OpenBodyChanges& t) { t.mergeOutsideChange(); },
                 withoutHistory},
        BodyCase{"ServerEditPickedUpFromDisk", [](OpenBodyChanges& t) { t.serverEdit(); },
                 withoutHistory}),
    [](const testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

} // namespace

// A writer in the window and an agent through the real server on the same chapter at the same
// time. What does not overlap is merged when the writer saves (Ctrl+S or autosave), with no
// question, and the editor, the model and the file agree on the merged text. Edits of the same
// paragraph open the resolve dialog, which names the chapter and shows readable text; whatever
// side the writer does not keep stays in the chapter's versions.

#include "windowscenario.h"

#include "app/storage/autosave.h"
#include "app/storage/singlefile.h"
#include "app/timeline/htmltext.h"
#include "core/document.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/externalchangesdialog.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/projectsession.h"
#include "support/qtprinters.h"

#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using ks::test::WindowScenario;

const QString writerWords = u" The writer adds a clause."_s;
const QString agentWords = u"A paragraph the agent added."_s;
const QString agentSynopsis = u"The agent's synopsis."_s;
const QString agentParagraph = u"\"The stair moved,\" the agent wrote instead."_s;

enum class Save { CtrlS, Autosave };
enum class AgentEdit { Append, Synopsis, SameParagraph };
enum class Choice { None, Mine, Theirs, Both };

struct Row
{
    std::string name;
    AgentEdit agent;
    Save save;
    // The writer saves the chapter once before the agent's edit; otherwise the agent changes
    // the file before the window ever touched the chapter.
    bool savedFirst = true;
    Choice choice = Choice::None;
};

void PrintTo(const Row& row, std::ostream* out)
{
    *out << row.name;
}

class AgentAndWriter : public WindowScenario, public testing::WithParamInterface<Row>
{
public:
    ks::core::Document& chapter() const { return *documentTitled(u"Chapter One"_s); }

    // The chapter's object as the project file on disk holds it.
    QJsonObject chapterOnDisk() const
    {
        const ks::test::TempDir unpacked;
        EXPECT_TRUE(ks::app::extractProjectFile(projectFile(), unpacked.path()).has_value());
        QFile file(unpacked.filePath(u"objects/"_s + chapter().id().toString() + u".json"_s));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(file.readAll()).object();
    }

    // One call of a tool through the real server; it must succeed.
    void callServerOk(const QString& tool, const QJsonObject& arguments)
    {
        const QByteArray reply = callServer(tool, arguments);
        ASSERT_FALSE(reply.isEmpty());
        ASSERT_FALSE(reply.contains("\"isError\":true")) << reply.toStdString();
    }

    void agentEdits(AgentEdit edit)
    {
        switch (edit) {
        case AgentEdit::Append:
            callServerOk(u"append_to_document"_s,
                       {{u"title"_s, u"Chapter One"_s}, {u"text"_s, agentWords}});
            break;
        case AgentEdit::Synopsis:
            callServerOk(u"update_document"_s,
                       {{u"title"_s, u"Chapter One"_s}, {u"synopsis"_s, agentSynopsis}});
            break;
        case AgentEdit::SameParagraph: {
            // The agent reads the chapter, rewrites its third paragraph and writes the body
            // back, in Markdown as update_document takes it.
            QStringList paragraphs =
                ks::app::htmlToReadableText(chapterOnDisk().value(u"body"_s).toString())
                    .split(u"\n\n"_s);
            ASSERT_GE(paragraphs.size(), 3);
            paragraphs[2] = agentParagraph;
            callServerOk(u"update_document"_s, {{u"title"_s, u"Chapter One"_s},
                                              {u"body"_s, paragraphs.join(u"\n\n"_s)}});
            break;
        }
        }
    }

    // Clicks into the third paragraph of the editor and types at its end, unsaved.
    void writerTypesInParagraphThree()
    {
        ks::desktop::DocumentEditor& shown = editor();
        raiseDock(u"Editor"_s);
        const QTextBlock third = shown.document()->findBlockByNumber(2);
        ASSERT_TRUE(third.isValid());
        QTextCursor cursor(third);
        cursor.movePosition(QTextCursor::EndOfBlock);
        const QRect place = shown.cursorRect(cursor);
        click(shown.viewport(), place.center() + QPoint(-2, 0));
        ASSERT_EQ(focusWidget(), &shown);
        QTest::keyClick(&shown, Qt::Key_End);
        QTest::keyClicks(&shown, writerWords);
        settle();
        ASSERT_EQ(shown.textCursor().block().blockNumber(), 2);
    }

    void saveAs(Save how)
    {
        if (how == Save::CtrlS) {
            pressKey(Qt::Key_S, Qt::ControlModifier);
        } else {
            window().session().autosave()->saveNow();
        }
        settle(50);
        // A merge is written and read back on a worker while the window waits.
        ASSERT_TRUE(settleOpening());
    }

    // The resolve dialog as the writer meets it; the writer settles the one conflict.
    void answerTheResolveDialog(Choice choice)
    {
        answerDialog([this, choice](QDialog& dialog) {
            auto* resolve = qobject_cast<ks::desktop::ExternalChangesDialog*>(&dialog);
            EXPECT_NE(resolve, nullptr);
            if (!resolve)
                return int(QDialog::Rejected);
            ++dialogs_;
            EXPECT_EQ(resolve->conflictTable()->rowCount(), 1);
            // Only the chapter changed on disk: nothing else is said to come with it (the
            // words of the day, logged here, are the writer's own change).
            EXPECT_FALSE(resolve->summaryLabel()->text().contains(u"other external change"_s))
                << resolve->summaryLabel()->text().toStdString();
            EXPECT_EQ(resolve->conflictTable()->item(0, 1)->text(), u"Chapter One — body"_s);
            const QString shown = resolve->diffPane()->toPlainText();
            EXPECT_TRUE(shown.contains(writerWords.trimmed())) << shown.toStdString();
            EXPECT_TRUE(shown.contains(agentParagraph)) << shown.toStdString();
            for (const QString& markup : {u"<p"_s, u"\"body\""_s, u"font-family"_s})
                EXPECT_FALSE(shown.contains(markup)) << shown.toStdString();
            QComboBox* box = resolve->choiceBox(0);
            EXPECT_NE(box, nullptr);
            if (!box)
                return int(QDialog::Rejected);
            const int index = choice == Choice::Theirs ? 1 : choice == Choice::Both ? 2 : 0;
            EXPECT_LT(index, box->count()) << "no such choice";
            // Arrow keys into the box, as a writer tabbing through the dialog would use.
            for (int step = 0; step < index; ++step)
                QTest::keyClick(box, Qt::Key_Down);
            EXPECT_EQ(box->currentIndex(), index);
            EXPECT_TRUE(resolve->setAsideLabel()->text().size() > 0);
            return int(QDialog::Accepted);
        });
    }

    int dialogs_ = 0;
};

TEST_P(AgentAndWriter, NothingEitherSideWroteIsLost)
{
    const Row& row = GetParam();
    openDocument(u"Chapter One"_s);
    if (row.savedFirst) {
        typeIntoEditor(u" Saved before."_s);
        save();
    } else {
        // An unsaved edit elsewhere keeps the window from simply reloading the project.
        openDocument(u"Chapter Two"_s);
        typeIntoEditor(u" Elsewhere."_s);
        openDocument(u"Chapter One"_s);
        agentEdits(row.agent);
        ASSERT_FALSE(HasFatalFailure());
    }
    const ks::core::ContentId id = chapter().id();
    const std::size_t versionsBefore = chapter().versions().size();

    writerTypesInParagraphThree();
    ASSERT_FALSE(HasFatalFailure());
    if (row.savedFirst)
        agentEdits(row.agent);
    ASSERT_FALSE(HasFatalFailure());
    if (row.choice != Choice::None && row.save == Save::CtrlS)
        answerTheResolveDialog(row.choice);
    saveAs(row.save);
    ASSERT_NE(project().find(id), nullptr);
    const QString status = window().statusBar()->currentMessage();

    const QString body = ks::app::htmlToReadableText(chapter().body());
    const QString editorText = editor().toPlainText();
    if (row.agent != AgentEdit::SameParagraph) {
        // No question, both sides kept: in the model, in the editor and on disk.
        EXPECT_EQ(dialogs_, 0);
        EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
        EXPECT_FALSE(window().workspace().isModified()) << status.toStdString();
        EXPECT_TRUE(status.startsWith(u"Saved, together with what changed outside"_s))
            << status.toStdString();
        EXPECT_TRUE(status.contains(u"“Chapter One”"_s)) << status.toStdString();
        for (const QString& text : {writerWords.trimmed(), u"She did not say"_s})
            EXPECT_TRUE(body.contains(text)) << text.toStdString() << " not in "
                                             << body.toStdString();
        if (row.agent == AgentEdit::Append) {
            EXPECT_TRUE(body.contains(agentWords)) << body.toStdString();
            EXPECT_TRUE(editorText.contains(agentWords)) << editorText.toStdString();
        } else {
            EXPECT_EQ(chapter().synopsis(), agentSynopsis);
            EXPECT_EQ(chapterOnDisk().value(u"synopsis"_s).toString(), agentSynopsis);
        }
        EXPECT_TRUE(editorText.contains(writerWords.trimmed())) << editorText.toStdString();
        EXPECT_EQ(editor().currentId(), id);
        expectAgreement(QString::fromStdString(row.name));
        return;
    }

    if (row.save == Save::Autosave) {
        // Nobody asked for this save: nothing is chosen for the writer, nothing is lost, and
        // the notice says where to choose.
        EXPECT_EQ(dialogs_, 0);
        EXPECT_TRUE(window().workspace().isModified());
        EXPECT_TRUE(window().externalChanges().isNoticeShown());
        EXPECT_TRUE(status.contains(u"“Chapter One — body”"_s)) << status.toStdString();
        EXPECT_TRUE(editorText.contains(writerWords.trimmed()));
        return;
    }

    // One conflict, settled as chosen; the other side is a version of the chapter.
    EXPECT_EQ(dialogs_, 1);
    EXPECT_FALSE(window().workspace().isModified()) << status.toStdString();
    const bool mineKept = row.choice != Choice::Theirs;
    const bool theirsKept = row.choice != Choice::Mine;
    EXPECT_EQ(body.contains(writerWords.trimmed()), mineKept) << body.toStdString();
    EXPECT_EQ(body.contains(agentParagraph), theirsKept) << body.toStdString();
    EXPECT_EQ(editorText.contains(writerWords.trimmed()), mineKept) << editorText.toStdString();
    EXPECT_EQ(editorText.contains(agentParagraph), theirsKept) << editorText.toStdString();

    const auto& versions = chapter().versions();
    if (row.choice == Choice::Both) {
        EXPECT_EQ(versions.size(), versionsBefore);
    } else {
        ASSERT_EQ(versions.size(), versionsBefore + 1);
        const ks::core::DocumentVersion& setAside = versions.back();
        const QString expectedLabel = mineKept ? u"Before merge — on disk, "_s
                                               : u"Before merge — your unsaved text, "_s;
        EXPECT_TRUE(setAside.label.startsWith(expectedLabel)) << setAside.label.toStdString();
        const QString kept = ks::app::htmlToReadableText(setAside.text);
        EXPECT_TRUE(kept.contains(mineKept ? agentParagraph : writerWords.trimmed()))
            << kept.toStdString();
        EXPECT_TRUE(status.contains(setAside.label)) << status.toStdString();
        const QJsonArray onDisk = chapterOnDisk().value(u"versions"_s).toArray();
        ASSERT_FALSE(onDisk.isEmpty());
        EXPECT_EQ(onDisk.last().toObject().value(u"label"_s).toString(), setAside.label);
    }
    expectAgreement(QString::fromStdString(row.name));
}

INSTANTIATE_TEST_SUITE_P(
    SameChapter, AgentAndWriter,
    testing::Values(Row{"AgentAppendsWhileWriterTypesCtrlS", AgentEdit::Append, Save::CtrlS},
                    Row{"AgentAppendsWhileWriterTypesAutosave", AgentEdit::Append,
                        Save::Autosave},
                    Row{"AgentSetsSynopsisWhileWriterTypes", AgentEdit::Synopsis, Save::CtrlS},
                    Row{"AgentAppendedBeforeTheWriterTouchedTheChapter", AgentEdit::Append,
                        Save::CtrlS, false},
                    Row{"SameParagraphKeepMine", AgentEdit::SameParagraph, Save::CtrlS, true,
                        Choice::Mine},
                    Row{"SameParagraphTakeTheirs", AgentEdit::SameParagraph, Save::CtrlS, true,
                        Choice::Theirs},
                    Row{"SameParagraphKeepBoth", AgentEdit::SameParagraph, Save::CtrlS, true,
                        Choice::Both},
                    Row{"SameParagraphOnAutosaveWaitsForTheWriter", AgentEdit::SameParagraph,
                        Save::Autosave, true, Choice::Mine}),
    [](const testing::TestParamInfo<Row>& info) { return info.param.name; });

} // namespace

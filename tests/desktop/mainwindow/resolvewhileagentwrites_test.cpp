// The writer settles an overlap with an agent while the agent goes on writing through a real
// server left running beside the window: what the agent writes while the resolve dialog is
// open is merged in with the writer's choices, a paragraph only the agent added stays
// whichever side is kept, and the dialog comes again only for a change that overlaps what it
// showed. A value the writer types into an Inspector field while the agent sets the same
// field is put to the writer like a paragraph, and the side not kept can be found. Review…
// asks before it merges, and a change that only removes files is only reported.

#include "windowscenario.h"

#include "app/storage/singlefile.h"
#include "app/storage/workingcopy.h"
#include "app/storage/workspace.h"
#include "app/timeline/htmltext.h"
#include "core/document.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/externalchangesdialog.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/mainwindow.h"
#include "support/outsiderace.h"
#include "support/qtprinters.h"

#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace Qt::StringLiterals;

namespace {

using ks::test::WindowScenario;

const QString writerClause = u" The writer adds a clause,  with two spaces."_s;
const QString agentRewrite = u"\"The stair moved,\" the agent wrote instead."_s;

class AgentBesideTheWindow : public WindowScenario
{
protected:
    // Every object of the project as the disk holds it now.
    QList<QJsonObject> objectsOnDisk() const
    {
        const QString path = window().workspace().projectPath();
        QMap<QString, QString> texts;
        if (window().workspace().hasProjectFile()) {
            texts = ks::app::bundleTextSnapshot(ks::test::readWhole(path));
        } else {
            const QDir root(path);
            QDirIterator it(root.filePath(u"objects"_s), {u"*.json"_s}, QDir::Files);
            while (it.hasNext()) {
                const QString file = it.next();
                texts.insert(root.relativeFilePath(file),
                             QString::fromUtf8(ks::test::readWhole(file)));
            }
        }
        QList<QJsonObject> objects;
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            if (it.key().startsWith(u"objects/"_s))
                objects.append(QJsonDocument::fromJson(it.value().toUtf8()).object());
        return objects;
    }

    QJsonObject onDisk(const QString& key, const QString& value) const
    {
        for (const QJsonObject& object : objectsOnDisk())
            if (object.value(key).toString() == value)
                return object;
        return {};
    }

    // The text a document's body shows, as the disk holds it, blanks kept.
    QString bodyOnDisk(const QString& title) const
    {
        return ks::app::htmlToReadableText(
            onDisk(u"title"_s, title).value(u"body"_s).toString(),
            ks::app::BlockSpaces::AsWritten);
    }

    // A project file gets the server's edits once the server packs them, a moment after its
    // calls pause; a folder at once.
    void waitForDisk(const std::function<bool()>& holds, const char* what)
    {
        ASSERT_TRUE(QTest::qWaitFor(holds, 20000)) << what << " never reached the disk";
    }

    void startAgent()
    {
        const QString path = window().workspace().projectPath();
        agent_ = std::make_unique<ks::test::McpServerProcess>(
            serverProgram(), QFileInfo(path).absolutePath(), path);
        ASSERT_TRUE(agent_->started());
    }

    // One call of the running server, answered as a success.
    void agentCalls(const QString& tool, const QJsonObject& arguments)
    {
        bool failed = true;
        const QString reply = agent_->callTool(tool, arguments, &failed);
        ASSERT_FALSE(failed) << tool.toStdString() << ": " << reply.toStdString();
    }

    // The writer clicks at the end of the chapter's last paragraph and types, unsaved.
    void writerTypesAtTheEndOfTheChapter()
    {
        raiseDock(u"Editor"_s);
        ks::desktop::DocumentEditor& shown = editor();
        QTextBlock last = shown.document()->lastBlock();
        while (last.isValid() && last.text().trimmed().isEmpty())
            last = last.previous();
        ASSERT_TRUE(last.isValid());
        lastParagraph_ = last.text();
        QTextCursor cursor(last);
        cursor.movePosition(QTextCursor::EndOfBlock);
        click(shown.viewport(), shown.cursorRect(cursor).center() + QPoint(-2, 0));
        ASSERT_EQ(focusWidget(), &shown);
        QTest::keyClick(&shown, Qt::Key_End);
        QTest::keyClicks(&shown, writerClause);
        settle();
    }

    // The agent reads the chapter as the disk holds it and rewrites its last paragraph (the
    // one the writer types in, unless the agent rewrote it before).
    void agentRewritesTheLastParagraph(const QString& text, bool first = true)
    {
        QStringList paragraphs = bodyOnDisk(u"Chapter One"_s).split(u"\n\n"_s);
        ASSERT_FALSE(paragraphs.isEmpty());
        if (first) {
            ASSERT_EQ(paragraphs.last(), lastParagraph_);
        }
        paragraphs.last() = text;
        agentCalls(u"update_document"_s,
                   {{u"title"_s, u"Chapter One"_s}, {u"body"_s, paragraphs.join(u"\n\n"_s)}});
    }

    std::unique_ptr<ks::test::McpServerProcess> agent_;
    QString lastParagraph_;
};

// ---- The resolve dialog while the agent writes --------------------------------------------------

enum class Meanwhile {
    Nothing,             // the agent waits for the writer
    AnotherDocument,     // the agent appends to another chapter
    BesideTheDisputed,   // the agent appends a paragraph right after the disputed one
    TheDisputedAgain,    // the agent rewrites the disputed paragraph once more
};

struct LiveRow
{
    std::string name;
    bool folder;
    Meanwhile meanwhile;
    ks::app::ConflictChoice choice;
};

void PrintTo(const LiveRow& row, std::ostream* out)
{
    *out << row.name;
}

class ResolveWhileAgentWrites : public AgentBesideTheWindow,
                                public testing::WithParamInterface<LiveRow>
{
};

// Ctrl+S meets the agent's rewrite of the paragraph the writer is typing in; the resolve
// dialog opens, and while the writer looks at it the agent writes again. Apply Resolution
// takes in what the agent wrote meanwhile and applies the writer's choice: no box, both on
// disk, the side not kept in the chapter's versions.
TEST_P(ResolveWhileAgentWrites, ApplyKeepsTheChoiceAndTheAgentsNewEdits)
{
    const LiveRow& row = GetParam();
    if (row.folder)
        openAsFolder();
    ASSERT_FALSE(HasFatalFailure());
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" Saved before."_s);
    save();
    startAgent();
    ASSERT_FALSE(HasFatalFailure());

    writerTypesAtTheEndOfTheChapter();
    ASSERT_FALSE(HasFatalFailure());
    agentRewritesTheLastParagraph(agentRewrite);
    ASSERT_FALSE(HasFatalFailure());
    waitForDisk([&] { return bodyOnDisk(u"Chapter One"_s).contains(agentRewrite); },
                "the agent's rewrite");
    ASSERT_FALSE(HasFatalFailure());

    const QString asideOne = u"An aside the agent adds elsewhere."_s;
    const QString asideTwo = u"A second aside, added elsewhere."_s;
    const QString coda = u"A coda the agent appended."_s;
    const QString secondRewrite = u"\"The stair moved twice,\" the agent wrote."_s;
    const int index = row.choice == ks::app::ConflictChoice::Theirs ? 1 : 0;
    int dialogs = 0;
    QString shownSecond;
    answerDialog([&](QDialog& dialog) {
        auto* resolve = qobject_cast<ks::desktop::ExternalChangesDialog*>(&dialog);
        EXPECT_NE(resolve, nullptr);
        if (!resolve)
            return int(QDialog::Rejected);
        ++dialogs;
        EXPECT_EQ(resolve->conflictTable()->rowCount(), 1);
        EXPECT_TRUE(resolve->diffPane()->toPlainText().contains(agentRewrite));
        // The writer looks at the choice for a moment; the agent goes on meanwhile.
        switch (row.meanwhile) {
        case Meanwhile::Nothing:
            break;
        case Meanwhile::AnotherDocument:
            agentCalls(u"append_to_document"_s,
                       {{u"title"_s, u"Chapter Two"_s}, {u"text"_s, asideOne}});
            agentCalls(u"append_to_document"_s,
                       {{u"title"_s, u"Chapter Two"_s}, {u"text"_s, asideTwo}});
            waitForDisk([&] { return bodyOnDisk(u"Chapter Two"_s).contains(asideTwo); },
                        "the agent's asides");
            break;
        case Meanwhile::BesideTheDisputed:
            agentCalls(u"append_to_document"_s,
                       {{u"title"_s, u"Chapter One"_s}, {u"text"_s, coda}});
            waitForDisk([&] { return bodyOnDisk(u"Chapter One"_s).contains(coda); },
                        "the agent's coda");
            break;
        case Meanwhile::TheDisputedAgain:
            agentRewritesTheLastParagraph(secondRewrite, false);
            waitForDisk([&] { return bodyOnDisk(u"Chapter One"_s).contains(secondRewrite); },
                        "the agent's second rewrite");
            // Asked again: the rewrite shown has changed. The writer's earlier choice is
            // the one offered.
            answerDialog([&](QDialog& again) {
                auto* second = qobject_cast<ks::desktop::ExternalChangesDialog*>(&again);
                EXPECT_NE(second, nullptr);
                if (!second)
                    return int(QDialog::Rejected);
                ++dialogs;
                EXPECT_EQ(second->conflictTable()->rowCount(), 1);
                shownSecond = second->diffPane()->toPlainText();
                return int(QDialog::Accepted);
            });
            break;
        }
        QComboBox* box = resolve->choiceBox(0);
        EXPECT_NE(box, nullptr);
        if (!box)
            return int(QDialog::Rejected);
        for (int step = 0; step < index; ++step)
            QTest::keyClick(box, Qt::Key_Down);
        EXPECT_EQ(box->currentIndex(), index);
        return int(QDialog::Accepted);
    });
    pressKey(Qt::Key_S, Qt::ControlModifier);
    settle(50);
    ASSERT_TRUE(settleOpening());
    agent_.reset();

    const QString status = window().statusBar()->currentMessage();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(unexpectedCount(), 0);
    EXPECT_EQ(dialogs, row.meanwhile == Meanwhile::TheDisputedAgain ? 2 : 1);
    EXPECT_TRUE(status.startsWith(u"Resolved external changes"_s)) << status.toStdString();
    EXPECT_FALSE(window().workspace().isModified()) << status.toStdString();

    const bool mine = row.choice == ks::app::ConflictChoice::Mine;
    const QString rewrite =
        row.meanwhile == Meanwhile::TheDisputedAgain ? secondRewrite : agentRewrite;
    if (row.meanwhile == Meanwhile::TheDisputedAgain) {
        EXPECT_TRUE(shownSecond.contains(secondRewrite)) << shownSecond.toStdString();
    }
    const QString chapter = bodyOnDisk(u"Chapter One"_s);
    // The writer's characters as typed, two spaces included, when theirs are kept.
    EXPECT_EQ(chapter.contains(writerClause.trimmed()), mine) << chapter.toStdString();
    EXPECT_EQ(chapter.contains(rewrite), !mine) << chapter.toStdString();
    EXPECT_EQ(editor().toPlainText().contains(writerClause.trimmed()), mine)
        << editor().toPlainText().toStdString();
    // The side not kept is a version of the chapter.
    const QJsonArray versions = onDisk(u"title"_s, u"Chapter One"_s).value(u"versions"_s).toArray();
    ASSERT_FALSE(versions.isEmpty());
    const QString setAside = ks::app::htmlToReadableText(
        versions.last().toObject().value(u"body"_s).toString(), ks::app::BlockSpaces::AsWritten);
    EXPECT_TRUE(setAside.contains(mine ? rewrite : writerClause.trimmed()))
        << setAside.toStdString();

    switch (row.meanwhile) {
    case Meanwhile::Nothing:
        break;
    case Meanwhile::AnotherDocument: {
        const QString two = bodyOnDisk(u"Chapter Two"_s);
        EXPECT_TRUE(two.contains(asideOne)) << two.toStdString();
        EXPECT_TRUE(two.contains(asideTwo)) << two.toStdString();
        break;
    }
    case Meanwhile::BesideTheDisputed:
        // The agent's own paragraph, after the paragraph kept, whichever side that is.
        EXPECT_TRUE(chapter.endsWith(coda)) << chapter.toStdString();
        break;
    case Meanwhile::TheDisputedAgain:
        EXPECT_FALSE(chapter.contains(agentRewrite)) << chapter.toStdString();
        break;
    }
    expectAgreement(QString::fromStdString(row.name));
}

INSTANTIATE_TEST_SUITE_P(
    LiveServer, ResolveWhileAgentWrites,
    testing::Values(
        // The text kept is the writer's, character for character.
        LiveRow{"NothingMeanwhileKeepsTheWritersSpaces", false, Meanwhile::Nothing,
                ks::app::ConflictChoice::Mine},
        LiveRow{"AnotherDocumentProjectFile", false, Meanwhile::AnotherDocument,
                ks::app::ConflictChoice::Mine},
        LiveRow{"AnotherDocumentFolder", true, Meanwhile::AnotherDocument,
                ks::app::ConflictChoice::Theirs},
        LiveRow{"BesideTheDisputedKeepMine", false, Meanwhile::BesideTheDisputed,
                ks::app::ConflictChoice::Mine},
        LiveRow{"BesideTheDisputedTakeTheirs", true, Meanwhile::BesideTheDisputed,
                ks::app::ConflictChoice::Theirs},
        LiveRow{"TheDisputedAgainIsAskedAgain", false, Meanwhile::TheDisputedAgain,
                ks::app::ConflictChoice::Mine}),
    [](const testing::TestParamInfo<LiveRow>& info) { return info.param.name; });

// Another program writes the project file whole between the moment the resolution is merged
// into the working folder and the moment it is packed (it read the file earlier, as a sync
// client does, and its write takes no turns): the pack does not write over it, and the
// resolution is merged again with what it wrote. Nothing either side wrote is lost, and
// nothing is asked.
TEST_F(AgentBesideTheWindow, AResolutionIsPackedOnlyOverTheVersionItWasMergedOnto)
{
    openDocument(u"Chapter One"_s);
    typeIntoEditor(u" Saved before."_s);
    save();
    startAgent();
    ASSERT_FALSE(HasFatalFailure());
    writerTypesAtTheEndOfTheChapter();
    ASSERT_FALSE(HasFatalFailure());
    agentRewritesTheLastParagraph(agentRewrite);
    ASSERT_FALSE(HasFatalFailure());
    agent_.reset(); // ended: its edits are in the file
    ASSERT_TRUE(bodyOnDisk(u"Chapter One"_s).contains(agentRewrite));

    // The other program reads the file now and keeps its version for later.
    const QString file = projectFile();
    const QString theirs = u"A paragraph the other program wrote."_s;
    QByteArray otherVersion;
    {
        auto other = ks::app::Workspace::openWithLayout(
            file, {folder().filePath(u"other/copies"_s), folder().filePath(u"other/backups"_s),
                   u"20260101-000000000"_s});
        ASSERT_TRUE(other.has_value());
        ks::core::Document* two = nullptr;
        for (const auto& [id, object] : (*other)->project()->objects())
            if (auto* document = (*other)->project()->findAs<ks::core::Document>(id);
                document && document->title() == u"Chapter Two"_s)
                two = document;
        ASSERT_NE(two, nullptr);
        two->setBody(two->body() + u"\n\n"_s + theirs);
        (*other)->markModified();
        const QString copy = folder().filePath(u"theirs.kestrine"_s);
        ASSERT_EQ((*other)->saveAsWithLayout(
                      copy, {folder().filePath(u"other/copies2"_s),
                             folder().filePath(u"other/backups"_s), u"20260101-000000000"_s}),
                  std::nullopt);
        otherVersion = ks::test::readWhole(copy);
        ASSERT_FALSE(otherVersion.isEmpty());
    }

    // Every program's pack of the file waits while this is held.
    std::unique_ptr<ks::app::ProjectFileWriteLock> packing;
    answerDialog([&](QDialog& dialog) {
        packing = std::make_unique<ks::app::ProjectFileWriteLock>(file);
        EXPECT_TRUE(packing->isLocked());
        auto* resolve = qobject_cast<ks::desktop::ExternalChangesDialog*>(&dialog);
        EXPECT_NE(resolve, nullptr);
        return int(resolve ? QDialog::Accepted : QDialog::Rejected);
    });
    pressKey(Qt::Key_S, Qt::ControlModifier);
    // The save reads the changed file beside the window before it merges and asks.
    QTest::qWaitFor([&packing] { return packing != nullptr; }, 10000);
    ASSERT_NE(packing, nullptr) << "no resolve dialog";
    // The resolution is merged into the working folder (the agent's text, not kept, is a
    // version of the chapter there).
    const QString chapterFile = QDir(window().workspace().folderPath())
                                    .filePath(u"objects/"_s + documentTitled(u"Chapter One"_s)
                                                                  ->id()
                                                                  .toString()
                                              + u".json"_s);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return ks::test::readWhole(chapterFile).contains("Before merge"); }, 20000));
    // The other program writes its version whole, taking no turns.
    ASSERT_TRUE(ks::test::saveAsAnEditor(file, otherVersion));
    packing.reset();
    settle(50);
    ASSERT_TRUE(settleOpening());

    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_FALSE(window().workspace().isModified());
    const QString chapter = bodyOnDisk(u"Chapter One"_s);
    EXPECT_TRUE(chapter.contains(writerClause.trimmed())) << chapter.toStdString();
    const QString two = bodyOnDisk(u"Chapter Two"_s);
    EXPECT_TRUE(two.contains(theirs)) << two.toStdString();
    expectAgreement(u"after the resolution met another program's write"_s);

    // Read back twice, the second time from inside the first: the keyboard is in the chapter
    // again, where the writer was typing, and not in the first widget the held window let
    // have it (the status bar's audience filter, whose entries the next keys would change).
    EXPECT_EQ(window().focusWidget(), &editor())
        << (window().focusWidget() ? window().focusWidget()->metaObject()->className()
                                   : "nothing");
    queueKeys(window().windowHandle(), u" And on."_s);
    settle(50);
    EXPECT_TRUE(editor().toPlainText().trimmed().endsWith(u" And on."_s))
        << editor().toPlainText().right(200).toStdString();
}

// ---- An Inspector field and the agent on the same value -----------------------------------------

struct FieldRow
{
    std::string name;
    ks::app::ConflictChoice choice;
};

void PrintTo(const FieldRow& row, std::ostream* out)
{
    *out << row.name;
}

class InspectorFieldWhileAgentSetsIt : public AgentBesideTheWindow,
                                       public testing::WithParamInterface<FieldRow>
{
};

// The writer types " EDIT" after "Founder" in Wren the Charter's Role while the agent sets the
// same field to "Founder of MCP". The window takes the agent's change in while the writer is
// still in the field; Tab, then Ctrl+S: the overlap is a row of the resolve dialog, the side
// kept is on disk, and the other is in the backup the status bar names.
TEST_P(InspectorFieldWhileAgentSetsIt, BothValuesCanBeFound)
{
    const FieldRow& row = GetParam();
    startAgent();
    ASSERT_FALSE(HasFatalFailure());
    openEntity(u"Wren the Charter"_s);
    ASSERT_FALSE(HasFatalFailure());
    auto* role = qobject_cast<QTextEdit*>(inspectorField(u"Role"_s));
    ASSERT_NE(role, nullptr);
    ASSERT_EQ(role->toPlainText(), u"Founder"_s);
    click(role);
    QTest::keyClick(role, Qt::Key_End, Qt::ControlModifier);
    type(u" EDIT"_s);

    const QString agents = u"Founder of MCP"_s;
    agentCalls(u"update_entity"_s,
               {{u"entity"_s, u"Wren the Charter"_s}, {u"fields"_s, QJsonObject{{u"Role"_s, agents}}}});
    ASSERT_FALSE(HasFatalFailure());
    const auto roleOnDisk = [this] {
        return onDisk(u"name"_s, u"Wren the Charter"_s)
            .value(u"values"_s)
            .toObject()
            .value(u"role"_s)
            .toString();
    };
    waitForDisk([&] { return roleOnDisk() == agents; }, "the agent's role");
    ASSERT_FALSE(HasFatalFailure());
    // What the watch runs once the disk has been still a moment, the writer still typing in
    // the field.
    window().externalChanges().checkExternalChanges();
    settle();
    ASSERT_TRUE(settleOpening());
    // The keyboard is still in the field (its form may have been built anew).
    const auto inRole = [this] {
        for (QWidget* widget = focusWidget(); widget; widget = widget->parentWidget())
            if (widget->objectName() == u"codexInspector.field.role"_s)
                return true;
        return false;
    };
    EXPECT_TRUE(inRole());
    pressTab();
    EXPECT_FALSE(inRole());

    int dialogs = 0;
    answerDialog([&](QDialog& dialog) {
        auto* resolve = qobject_cast<ks::desktop::ExternalChangesDialog*>(&dialog);
        EXPECT_NE(resolve, nullptr);
        if (!resolve)
            return int(QDialog::Rejected);
        ++dialogs;
        EXPECT_EQ(resolve->conflictTable()->rowCount(), 1);
        if (resolve->conflictTable()->rowCount() != 1)
            return int(QDialog::Rejected);
        EXPECT_EQ(resolve->conflictTable()->item(0, 0)->text(), u"Codex entry"_s);
        EXPECT_EQ(resolve->conflictTable()->item(0, 1)->text(), u"Wren the Charter — Role"_s);
        const QString shown = resolve->diffPane()->toPlainText();
        EXPECT_TRUE(shown.contains(u"Founder EDIT"_s)) << shown.toStdString();
        EXPECT_TRUE(shown.contains(agents)) << shown.toStdString();
        resolve->choiceBox(0)->setCurrentIndex(row.choice == ks::app::ConflictChoice::Theirs ? 1
                                                                                          : 0);
        return int(QDialog::Accepted);
    });
    pressKey(Qt::Key_S, Qt::ControlModifier);
    settle(50);
    ASSERT_TRUE(settleOpening());
    agent_.reset();

    EXPECT_EQ(dialogs, 1) << "no resolve dialog";
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_FALSE(window().workspace().isModified());
    const bool mine = row.choice == ks::app::ConflictChoice::Mine;
    const QString kept = mine ? u"Founder EDIT"_s : agents;
    const QString dropped = mine ? agents : u"Founder EDIT"_s;
    EXPECT_EQ(roleOnDisk(), kept);
    // The status bar names the backup that holds the value not kept.
    const QString status = window().statusBar()->currentMessage();
    const QRegularExpression backup(u"in the backup (.+?\\.ksbackup)\\."_s);
    const QRegularExpressionMatch named = backup.match(status);
    ASSERT_TRUE(named.hasMatch()) << status.toStdString();
    const QString archive = QDir::fromNativeSeparators(named.captured(1));
    const QMap<QString, QString> backedUp =
        ks::app::bundleTextSnapshot(ks::test::readWhole(archive));
    ASSERT_FALSE(backedUp.isEmpty()) << archive.toStdString();
    bool found = false;
    for (const QString& text : backedUp)
        found = found || text.contains(u'"' + dropped + u'"');
    EXPECT_TRUE(found) << dropped.toStdString() << " is in no file of " << archive.toStdString();
    expectAgreement(QString::fromStdString(row.name));
}

INSTANTIATE_TEST_SUITE_P(LiveServer, InspectorFieldWhileAgentSetsIt,
                         testing::Values(FieldRow{"KeepMine", ks::app::ConflictChoice::Mine},
                                         FieldRow{"TakeTheAgents",
                                                  ks::app::ConflictChoice::Theirs}),
                         [](const testing::TestParamInfo<FieldRow>& info) {
                             return info.param.name;
                         });

// ---- Review… --------------------------------------------------------------------------------

class ReviewOutsideChanges : public AgentBesideTheWindow
{
protected:
    // Unsaved words in the chapter, the agent's change on disk, and the notice shown.
    void writerTypesAndAgentChanges(const QString& tool, const QJsonObject& arguments)
    {
        openDocument(u"Chapter One"_s);
        typeIntoEditor(u" Unsaved words."_s);
        ASSERT_TRUE(window().workspace().isModified());
        const QByteArray reply = callServer(tool, arguments, window().workspace().projectPath());
        ASSERT_FALSE(reply.contains("\"isError\":true")) << reply.toStdString();
        window().externalChanges().checkExternalChanges();
        settle();
        ASSERT_TRUE(window().externalChanges().isNoticeShown());
    }
};

// With unsaved edits, Review… asks before it merges: No leaves everything as it was, Yes
// merges, and the unsaved words and the agent's paragraph are both in.
TEST_F(ReviewOutsideChanges, AsksBeforeMergingWithUnsavedEdits)
{
    const QString aside = u"An aside the agent adds."_s;
    writerTypesAndAgentChanges(u"append_to_document"_s,
                               {{u"title"_s, u"Chapter Two"_s}, {u"text"_s, aside}});
    ASSERT_FALSE(HasFatalFailure());
    const QRegularExpression question(
        u"^External Changes: \\d+ file\\(s\\) changed outside Kestrine and can be merged with "
        "your unsaved edits here\\. Merge and reload now\\? Your current project is backed up "
        "first\\.$"_s);

    answerQuestions(false);
    click(window().externalChanges().noticeButton());
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(question.match(messages().front()).hasMatch()) << messages().front().toStdString();
    EXPECT_TRUE(window().workspace().isModified());
    EXPECT_FALSE(documentTitled(u"Chapter Two"_s)->body().contains(aside));

    answerQuestions(true);
    trigger(u"file.externalChanges"_s);
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(messages().size(), 2);
    EXPECT_TRUE(question.match(messages().back()).hasMatch()) << messages().back().toStdString();
    EXPECT_TRUE(documentTitled(u"Chapter Two"_s)->body().contains(aside));
    EXPECT_TRUE(documentTitled(u"Chapter One"_s)->body().contains(u"Unsaved words."_s));
    EXPECT_TRUE(window().statusBar()->currentMessage().startsWith(u"Merged external changes"_s))
        << window().statusBar()->currentMessage().toStdString();
}

// The notice goes once a save has taken in what it announced, on a project file (whose save
// merges it) as on a folder (whose save leaves it to be taken in at once, nothing being
// unsaved any more): the check the file watch runs afterwards does not bring it back, and the
// review has nothing to show.
TEST_F(ReviewOutsideChanges, TheNoticeGoesWithTheSaveThatTookTheChangesIn)
{
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "a project file");
        if (folder)
            openAsFolder();
        ASSERT_FALSE(HasFatalFailure());
        const QString aside = folder ? u"An aside in the folder."_s : u"An aside in the file."_s;
        const qsizetype asked = messages().size();
        writerTypesAndAgentChanges(u"append_to_document"_s,
                                   {{u"title"_s, u"Chapter Two"_s}, {u"text"_s, aside}});
        ASSERT_FALSE(HasFatalFailure());

        pressKey(Qt::Key_S, Qt::ControlModifier);
        settle(50);
        ASSERT_TRUE(settleOpening());
        EXPECT_FALSE(window().workspace().isModified());
        // With nothing more done by the writer.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return !window().externalChanges().isNoticeShown()
                       && documentTitled(u"Chapter Two"_s)->body().contains(aside);
            },
            10000))
            << "the notice is " << (window().externalChanges().isNoticeShown() ? "" : "not ")
            << "shown";
        window().externalChanges().checkExternalChanges();
        settle();
        EXPECT_FALSE(window().externalChanges().isNoticeShown());
        EXPECT_EQ(messages().size(), asked) << messages().join(u'\n').toStdString();

        trigger(u"file.externalChanges"_s);
        ASSERT_TRUE(settleOpening());
        ASSERT_EQ(messages().size(), asked + 1);
        EXPECT_EQ(messages().back(), u"External Changes: No external changes — the project on "
                                     "disk matches what you have open."_s);
        expectAgreement(folder ? u"saved in the folder"_s : u"saved in the file"_s);
    }
}

// A change on disk that only deletes a document is reported, read-only: the document stays in
// the open project with the unsaved edits, and the next save keeps the writer's version.
TEST_F(ReviewOutsideChanges, ADeletionOnlyIsAHeadsUp)
{
    ASSERT_NE(documentTitled(u"Chapter Two"_s), nullptr);
    writerTypesAndAgentChanges(u"delete_object"_s, {{u"name"_s, u"Chapter Two"_s}});
    ASSERT_FALSE(HasFatalFailure());

    click(window().externalChanges().noticeButton());
    ASSERT_TRUE(settleOpening());
    ASSERT_EQ(messages().size(), 1) << messages().join(u'\n').toStdString();
    EXPECT_TRUE(messages().front().startsWith(u"External Changes: "_s));
    EXPECT_TRUE(messages().front().contains(u"changed outside Kestrine since you opened it."_s))
        << messages().front().toStdString();
    EXPECT_TRUE(messages().front().endsWith(
        u"Reopen the project to load the on-disk version, or save to keep yours. (This is a "
        "read-only heads-up so a sync client or co-author's changes don't surprise you.)"_s))
        << messages().front().toStdString();
    EXPECT_NE(documentTitled(u"Chapter Two"_s), nullptr);
    EXPECT_TRUE(window().workspace().isModified());
    EXPECT_TRUE(documentTitled(u"Chapter One"_s)->body().contains(u"Unsaved words."_s)
                || editor().toPlainText().contains(u"Unsaved words."_s));
}

} // namespace

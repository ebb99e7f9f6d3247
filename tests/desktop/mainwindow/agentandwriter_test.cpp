// A writer in the window and an agent through the real server on the same chapter at the same
// time. What does not overlap is merged when the writer saves (Ctrl+S or autosave), with no
// question, and the editor, the model and the file agree on the merged text. Edits of the same
// paragraph open the resolve dialog, which names the chapter and shows readable text; whatever
// side the writer does not keep stays in the chapter's versions. And the two at once, as they
// really meet: a server left running writes call after call while the writer types, saves and
// clicks, and nothing either of them wrote is lost.

#include "windowscenario.h"

#include "app/storage/autosave.h"
#include "app/storage/singlefile.h"
#include "app/storage/workspace.h"
#include "app/timeline/htmltext.h"
#include "core/document.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/externalchangesdialog.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/mainwindow/lifecyclecontroller.h"
#include "desktop/mainwindow/projectsession.h"
#include "support/outsiderace.h"
#include "support/qtprinters.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMap>
#include <QStatusBar>
#include <QTableWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <optional>
#include <ostream>
#include <random>
#include <string>
#include <thread>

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

// ---- The writer and an agent at once -----------------------------------------------------------

// What the agent's server said it did, in the order it said so.
struct AgentRecord
{
    QStringList chapterOne; // paragraphs appended to the chapter the writer types in
    QStringList chapterTwo; // and to another
    QStringList documents;  // titles of the documents it made
    QString role;           // the last Role it gave Wren the Charter
    int calls = 0;
    QStringList refused;
};

// An agent driving a real server on the project, one editing call every 200 to 500 ms, until it
// is finished; then the server's input is closed and it ends, its edits on disk.
class Agent
{
public:
    Agent(const QString& program, const QString& project, quint32 seed)
        : thread_([this, program, project, seed] { run(program, project, seed); })
    {
    }
    ~Agent() { finish(); }
    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    AgentRecord finish()
    {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        return record_;
    }
    bool failedToStart() const { return failedToStart_; }
    int calls() const
    {
        const std::lock_guard lock(mutex_);
        return record_.calls;
    }

private:
    void run(const QString& program, const QString& project, quint32 seed)
    {
        ks::test::McpServerProcess server(program, QFileInfo(project).absolutePath(), project);
        if (!server.started()) {
            failedToStart_ = true;
            return;
        }
        std::mt19937 random(seed);
        for (int n = 1; !stop_; ++n) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200 + random() % 301));
            if (stop_)
                break;
            QString tool;
            QJsonObject arguments;
            QString text;
            const unsigned kind = random() % 5;
            switch (kind) {
            case 0:
            case 1:
                text = u"Agent line %1."_s.arg(n);
                tool = u"append_to_document"_s;
                arguments = {{u"title"_s, u"Chapter One"_s}, {u"text"_s, text}};
                break;
            case 2:
                text = u"Agent aside %1."_s.arg(n);
                tool = u"append_to_document"_s;
                arguments = {{u"title"_s, u"Chapter Two"_s}, {u"text"_s, text}};
                break;
            case 3:
                text = u"Agent role %1"_s.arg(n);
                tool = u"update_entity"_s;
                arguments = {{u"entity"_s, u"Wren the Charter"_s},
                             {u"fields"_s, QJsonObject{{u"Role"_s, text}}}};
                break;
            default:
                text = u"Agent notes %1"_s.arg(n);
                tool = u"create_document"_s;
                arguments = {{u"title"_s, text}, {u"body"_s, u"Notes number %1."_s.arg(n)}};
                break;
            }
            bool failed = false;
            const QString reply = server.callTool(tool, arguments, &failed);
            const std::lock_guard lock(mutex_);
            ++record_.calls;
            if (failed) {
                record_.refused.append(tool + u": "_s + reply);
                continue;
            }
            switch (kind) {
            case 0:
            case 1:
                record_.chapterOne.append(text);
                break;
            case 2:
                record_.chapterTwo.append(text);
                break;
            case 3:
                record_.role = text;
                break;
            default:
                record_.documents.append(text);
                break;
            }
        }
    }

    mutable std::mutex mutex_;
    AgentRecord record_;
    std::atomic<bool> stop_ = false;
    std::atomic<bool> failedToStart_ = false;
    std::thread thread_;
};

struct AtOnceRow
{
    std::string name;
    bool folder;
};

void PrintTo(const AtOnceRow& row, std::ostream* out)
{
    *out << row.name;
}

class AgentAndWriterAtOnce : public WindowScenario, public testing::WithParamInterface<AtOnceRow>
{
protected:
    // A key as the keyboard sends it, through the window system to whatever has the keyboard
    // (shortcuts first); then the time a writer takes to the next key, in which the window
    // goes on with the agent's changes, its file watch and its saves.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window().windowHandle(), key, modifiers);
        QTest::qWait(int(5 + pace_() % 31));
    }
    void typeAtPace(const QString& text)
    {
        for (const QChar c : text) {
            QTest::keyClick(window().windowHandle(), c.toLatin1());
            QTest::qWait(int(5 + pace_() % 31));
        }
    }

    // A click on the Format tool bar's button for the action.
    void clickToolBarButton(const QString& actionId)
    {
        QAction* action = window().action(actionId);
        ASSERT_NE(action, nullptr) << actionId.toStdString();
        for (QToolBar* bar : window().findChildren<QToolBar*>()) {
            QWidget* button = bar->widgetForAction(action);
            if (button && button->isVisible()) {
                click(button);
                return;
            }
        }
        FAIL() << "no visible button for " << actionId.toStdString();
    }

    // The writer types words, saving by Ctrl+S and letting the autosave run now and then.
    void typeWords(const QString& prefix, int count, QString& typed)
    {
        for (int word = 1; word <= count; ++word) {
            const QString text = u" %1%2"_s.arg(prefix).arg(word);
            typeAtPace(text);
            typed += text;
            if (word % 6 == 0)
                key(Qt::Key_S, Qt::ControlModifier);
            else if (word % 9 == 0)
                window().session().autosave()->saveNow();
        }
    }

    // Every object file of the project as the disk holds it, by relative path.
    QMap<QString, QJsonObject> objectsOnDisk() const
    {
        QMap<QString, QJsonObject> objects;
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
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            if (it.key().startsWith(u"objects/"_s))
                objects.insert(it.key(), QJsonDocument::fromJson(it.value().toUtf8()).object());
        return objects;
    }

    std::mt19937 pace_{20261216};
};

// The writer types into a chapter and an Inspector field for some seconds, saving by Ctrl+S and
// by the autosave and clicking the tool bar in between, while a real server left running beside
// the window writes every 200 to 500 ms: paragraphs at the end of that chapter and of another,
// an entity's field, new documents. At the end every key the writer typed is on disk in order,
// and so is every edit the server acknowledged; no box came up, and the keyboard is where the
// writer left it.
TEST_P(AgentAndWriterAtOnce, NothingEitherSideWroteIsLost)
{
    if (GetParam().folder)
        openAsFolder();
    ASSERT_FALSE(HasFatalFailure());
    openDocument(u"Chapter One"_s);
    const QString third = editor().document()->findBlockByNumber(2).text();
    ASSERT_FALSE(third.isEmpty());
    clickAtEndOfParagraph(third.left(40));
    ASSERT_FALSE(HasFatalFailure());

    Agent agent(serverProgram(), window().workspace().projectPath(), 37);
    QString inEditor;
    QString inField;
    typeWords(u"e"_s, 18, inEditor);
    // Bold on, a word, Bold off, by the tool bar's buttons: the keys go on in the editor.
    clickToolBarButton(u"format.bold"_s);
    typeAtPace(u" bold"_s);
    inEditor += u" bold"_s;
    clickToolBarButton(u"format.bold"_s);
    typeWords(u"f"_s, 12, inEditor);

    openEntity(u"Evermere"_s);
    auto* field = qobject_cast<QTextEdit*>(inspectorField(u"Description"_s));
    ASSERT_NE(field, nullptr);
    click(field);
    key(Qt::Key_End, Qt::ControlModifier);
    typeWords(u"i"_s, 14, inField);

    clickAtEndOfParagraph(inEditor.right(4));
    ASSERT_FALSE(HasFatalFailure());
    typeWords(u"g"_s, 14, inEditor);
    // On a slow machine the server may have answered few calls by now: the writer types on
    // until it has made ten, so that the two sides' edits have met often.
    for (int round = 0; agent.calls() < 10 && round < 50; ++round)
        typeWords(u"h"_s, 6, inEditor);

    // The agent stops; its server ends, its edits on disk. The writer saves once more.
    const AgentRecord agentDid = agent.finish();
    ASSERT_FALSE(agent.failedToStart());
    key(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(settleOpening());
    // A save that cannot be made yet is tried again by itself.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !window().workspace().isModified() && settleOpening(); }, 20000))
        << window().statusBar()->currentMessage().toStdString();
    // The agent's last edits reach the window through its watcher, which waits for the disk to
    // be still a moment before it reads; read them now instead of waiting for it.
    window().externalChanges().checkExternalChanges();
    ASSERT_TRUE(settleOpening());

    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(unexpectedCount(), 0);
    EXPECT_TRUE(agentDid.refused.isEmpty()) << agentDid.refused.join(u'\n').toStdString();
    EXPECT_GE(agentDid.calls, 10);

    // The keyboard is where the writer left it: in the editor, right after their words.
    EXPECT_EQ(focusWidget(), &editor());
    const QTextCursor cursor = editor().textCursor();
    EXPECT_TRUE(cursor.block().text().left(cursor.positionInBlock()).endsWith(inEditor.right(4)))
        << cursor.block().text().toStdString();

    const QMap<QString, QJsonObject> disk = objectsOnDisk();
    const auto titled = [&disk](const QString& key, const QString& value) {
        for (const QJsonObject& object : disk)
            if (object.value(key).toString() == value)
                return object;
        return QJsonObject();
    };
    const QString chapterOne =
        ks::test::storedBodyText(titled(u"title"_s, u"Chapter One"_s).value(u"body"_s).toString(),
                                 false);
    EXPECT_TRUE(chapterOne.contains((third + inEditor).simplified()))
        << "typed: " << inEditor.toStdString() << "\non disk: " << chapterOne.toStdString();
    const auto expectInOrder = [](const QString& text, const QStringList& paragraphs) {
        qsizetype from = 0;
        for (const QString& paragraph : paragraphs) {
            const qsizetype at = text.indexOf(paragraph, from);
            EXPECT_GE(at, 0) << paragraph.toStdString() << " is not on disk (in order) in "
                             << text.toStdString();
            if (at >= 0)
                from = at + paragraph.size();
        }
    };
    expectInOrder(chapterOne, agentDid.chapterOne);
    expectInOrder(ks::test::storedBodyText(
                      titled(u"title"_s, u"Chapter Two"_s).value(u"body"_s).toString(), false),
                  agentDid.chapterTwo);
    for (const QString& title : agentDid.documents)
        EXPECT_FALSE(titled(u"title"_s, title).isEmpty()) << title.toStdString();
    if (!agentDid.role.isEmpty()) {
        const QByteArray wren =
            QJsonDocument(titled(u"name"_s, u"Wren the Charter"_s)).toJson(QJsonDocument::Compact);
        EXPECT_TRUE(wren.contains(agentDid.role.toUtf8())) << wren.toStdString();
    }
    const QByteArray evermere =
        QJsonDocument(titled(u"name"_s, u"Evermere"_s)).toJson(QJsonDocument::Compact);
    EXPECT_TRUE(evermere.contains((u"slow green river."_s + inField).toUtf8()))
        << "typed: " << inField.toStdString() << "\non disk: " << evermere.toStdString();
    expectAgreement(u"at the end"_s);
}

INSTANTIATE_TEST_SUITE_P(FolderAndFile, AgentAndWriterAtOnce,
                         testing::Values(AtOnceRow{"ProjectFolder", true},
                                         AtOnceRow{"ProjectFile", false}),
                         [](const testing::TestParamInfo<AtOnceRow>& info) {
                             return info.param.name;
                         });

// ---- The writer and an agent in turn ------------------------------------------------------------

// The writer and an agent take turns adding footnotes to one chapter of the project file: the
// agent through a real server left running beside the window, each reply read before the
// writer's next note; the writer by Insert ▸ Footnote, the note's text typed in the Footnotes
// panel, Ctrl+S. Every note either of them added is in the file at the end, and no question
// came up: what both added to one list is merged, as on a project folder.
TEST_F(WindowScenario, FootnotesTheWriterAndAnAgentAddInTurnAreAllKept)
{
    openDocument(u"Chapter One"_s);
    const QString third = editor().document()->findBlockByNumber(2).text();
    ASSERT_FALSE(third.isEmpty());
    QStringList added;
    {
        ks::test::McpServerProcess server(serverProgram(), folder().path(), projectFile());
        ASSERT_TRUE(server.started());
        for (int round = 1; round <= 4; ++round) {
            const QString agentNote = u"Agent note %1"_s.arg(round);
            bool failed = true;
            const QString reply = server.callTool(
                u"add_footnote"_s,
                {{u"title"_s, u"Chapter One"_s}, {u"text"_s, agentNote},
                 {u"footnote_id"_s, u"agent%1"_s.arg(round)}},
                &failed);
            ASSERT_FALSE(failed) << reply.toStdString();
            added.append(agentNote);

            clickAtEndOfParagraph(third.left(40));
            ASSERT_FALSE(HasFatalFailure());
            trigger(u"insert.footnote"_s);
            settle(20);
            const QString writerNote = u"Writer note %1"_s.arg(round);
            type(writerNote);
            // Back to the editor: the panel keeps the note's text; then Ctrl+S.
            clickAtEndOfParagraph(third.left(40));
            ASSERT_FALSE(HasFatalFailure());
            pressKey(Qt::Key_S, Qt::ControlModifier);
            added.append(writerNote);
            settle(30);
        }
    }
    // The server has ended; the window takes in what is on disk and saves what it holds.
    window().externalChanges().checkExternalChanges();
    ASSERT_TRUE(settleOpening());
    pressKey(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !window().workspace().isModified() && settleOpening(); }, 20000))
        << window().statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();
    EXPECT_EQ(unexpectedCount(), 0);

    QStringList onDisk;
    const auto texts = ks::app::bundleTextSnapshot(ks::test::readWhole(projectFile()));
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        const QJsonObject object = QJsonDocument::fromJson(it.value().toUtf8()).object();
        if (object.value(u"title"_s).toString() != u"Chapter One"_s)
            continue;
        for (const QJsonValue note : object.value(u"footnotes"_s).toArray())
            onDisk.append(note.toObject().value(u"text"_s).toString());
    }
    for (const QString& note : std::as_const(added))
        EXPECT_TRUE(onDisk.contains(note)) << note.toStdString() << " is not in the file; it holds: "
                                           << onDisk.join(u", "_s).toStdString();
    expectAgreement(u"at the end"_s);
}

} // namespace

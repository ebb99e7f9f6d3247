// The editor actions around the document editor: captured PDF quotes, generated images,
// the screenplay preview and tidy-up, the style ignore list, version history, notes without
// sources and the Markdown of rich-text tables. Questions are answered from queues; one
// nobody queued an answer for fails the test instead of blocking on a dialog.

#include "desktop/mainwindow/editorcontroller.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/media.h"
#include "core/project.h"
#include "core/source.h"
#include "core/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/documentinspector.h"
#include "desktop/editor/findreplacebar.h"
#include "desktop/editor/readaloud.h"
#include "desktop/editor/screenplaypanel.h"
#include "desktop/editor/sprintpanel.h"
#include "desktop/editor/stylepanel.h"
#include "desktop/editor/versionhistorydialog.h"
#include "desktop/frame/steadylabel.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "support/qtprinters.h"
#include "support/tempproject.h"
#include "testcontext.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QMenu>
#include <QTextToSpeech>
#include <QBuffer>
#include <QDockWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

#include <gtest/gtest.h>

#include <deque>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;
using ks::core::Document;
using ks::core::DocumentKind;
using ks::desktop::EditorController;

// Runs an EditorController on a plain QMainWindow instead of the program's main window. The
// fixture builds the panels by hand, puts them into the TestContext, and replaces dialogs and the
// opening of objects with recorders before it constructs the controller. A test typically adds
// documents straight to the project, makes one current with show, calls an action, and then reads
// the editor, the status bar or the recorded messages, offers and opened ids.
class EditorControllerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ks::desktop::Panels& panels = ctx_.panels;
        editor_ = new ks::desktop::DocumentEditor(&window_);
        screenplay_ = new ks::desktop::ScreenplayPanel(&window_);
        style_ = new ks::desktop::StylePanel(&window_);
        panels.editor = editor_;
        panels.findBar = new ks::desktop::FindReplaceBar(editor_);
        panels.style = style_;
        panels.screenplay = screenplay_;
        panels.documentInspector = new ks::desktop::DocumentInspector(&window_);
        panels.sprint = new ks::desktop::SprintPanel(&window_);
        panels.wordCount = new ks::desktop::SteadyLabel(&window_);
        editor_->setSession(&workspace());
        style_->setEditor(editor_);

        // Title and text are joined as "title: text", so one comparison in a test covers both.
        prompts_.warning = [this](const QString& title, const QString& text) {
            messages_.push_back(title + u": "_s + text);
        };
        // Copied after warning is set, so both kinds of message land in messages_; a test cannot
        // tell which of the two was used.
        prompts_.information = prompts_.warning;
        prompts_.choose = [this](const QString&, const QString& label, const QStringList& items,
                                 int) -> std::optional<QString> {
            // Recorded before the queue is looked at, so a test can check what was offered even
            // when its answer is a cancel. A queued nullopt is a cancel; an empty queue is a
            // failure, and returns nullopt as well so that the action can finish.
            offered_ = items;
            if (answers_.empty()) {
                ADD_FAILURE() << "unexpected question: " << label.toStdString();
                return std::nullopt;
            }
            auto answer = answers_.front();
            answers_.pop_front();
            return answer;
        };
        // An empty path_ stands for a cancelled file dialog. Only the save dialog is counted.
        prompts_.openFile = [this](const QString&, const QString&) { return path_; };
        prompts_.saveFile = [this](const QString&, const QString&, const QString&) {
            ++saveDialogs_;
            return path_;
        };
        ctx_.context.services.openObject = [this](const ContentId& id) { opened_.push_back(id); };
        // The test data folder lives as long as the process: no test starts with the ignore
        // list an earlier one wrote.
        QFile::remove(EditorController::styleSuppressionsPath());
        // An engine that is never installed, so the reading actions behave the same on every
        // machine.
        actions_ = std::make_unique<EditorController>(ctx_.context, u"no-such-engine"_s);
        // The window owns the editor's container, as its dock does in the program.
        actions_->container()->setParent(&window_);
    }

    // Ends the controller while the whole fixture is still alive. Left to the destructor, it would
    // outlive answers_, messages_ and the other members declared after it, which the prompt
    // handlers reach through this.
    void TearDown() override { actions_.reset(); }

    ks::app::Workspace& workspace() { return ctx_.workspace(); }
    ks::core::Project& project() { return *workspace().project(); }

    ContentId addDocument(const QString& title, DocumentKind kind, const QString& body,
                          ContentId parent = {}, int sortIndex = 0)
    {
        auto document = std::make_unique<Document>(ContentId::generate(), kind, title);
        document->setBody(body);
        document->setParentId(parent);
        document->setSortIndex(sortIndex);
        // Read before the move, which leaves the pointer null.
        const ContentId id = document->id();
        // Added directly and not through a command, so preparing a project puts nothing on its
        // undo stack.
        project().addObject(std::move(document));
        return id;
    }

    // Shows the document in the editor and makes it the current one.
    void show(const ContentId& id)
    {
        // Set by hand, since no main window is here to keep the selection in step, and before the
        // editor shows the document, so that whatever reacts to the change already finds the new
        // id.
        ctx_.selection.document = id;
        editor_->showDocument(id);
    }

    const Document* document(const ContentId& id) { return project().findAs<Document>(id); }

    std::vector<const Document*> notesTitled(const QString& prefix)
    {
        std::vector<const Document*> notes;
        for (const auto& [id, object] : project().objects())
            if (object->kind() == ks::core::ObjectKind::Document) {
                const auto* note = static_cast<const Document*>(object.get());
                if (note->kind() == DocumentKind::Note && note->title().startsWith(prefix))
                    notes.push_back(note);
            }
        return notes;
    }

    QString status() const { return window_.statusBar()->currentMessage(); }

    // Declared before ctx_, whose initializer needs the path. Members go in reverse order, so the
    // folder also outlasts the workspace that uses it.
    ks::test::TempDir dir_;
    // A project with a folder, so pictures can go into its assets.
    ks::test::TestContext ctx_{std::make_unique<ks::app::Workspace>(
        std::make_unique<ks::core::Project>(), dir_.path())};
    // These two references point into ctx_ and therefore have to stay declared after it.
    QMainWindow& window_ = ctx_.window;
    ks::desktop::MainWindowPrompts& prompts_ = ctx_.prompts;
    ks::desktop::DocumentEditor* editor_ = nullptr;
    ks::desktop::ScreenplayPanel* screenplay_ = nullptr;
    ks::desktop::StylePanel* style_ = nullptr;
    std::unique_ptr<EditorController> actions_;

    std::deque<std::optional<QString>> answers_;
    QStringList offered_;
    QStringList messages_;
    QString path_;
    int saveDialogs_ = 0;
    std::vector<ContentId> opened_;
};

TEST_F(EditorControllerTest, OffersItsActionsUnderTheirIds)
{
    for (const char* id : {"edit.findInProject", "doc.unsupportedClaims", "doc.tidyScreenplay",
                           "doc.versionHistory", "edit.undo", "format.bold", "insert.image"})
        EXPECT_NE(ctx_.actions.action(QString::fromLatin1(id)), nullptr) << id;
}

TEST_F(EditorControllerTest, ReadingActionsSayWhyTheyCannotSpeak)
{
    QMenu menu;
    // The menu is filled from action ids in the order given, so the texts below check both the
    // naming and the order.
    ctx_.actions.fill(&menu, {u"read.aloud"_s, u"read.stop"_s});
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts << action->text();
    EXPECT_EQ(texts, (QStringList{u"Read Aloud"_s, u"Stop Reading"_s}));

    for (const char* id : {"read.aloud", "read.stop"}) {
        const QAction* action = ctx_.actions.action(QString::fromLatin1(id));
        ASSERT_NE(action, nullptr) << id;
        // The actions stay enabled without an engine; the tooltip gives the reason in advance, and
        // choosing Read Aloud reports it.
        EXPECT_TRUE(action->isEnabled()) << id;
        EXPECT_EQ(action->toolTip(),
                  u"The text-to-speech engine \"no-such-engine\" is not installed."_s)
            << id;
    }
    // Run anyway (a key or a script may): nothing breaks and nothing is created before use.
    const ContentId id = addDocument(u"Scene"_s, DocumentKind::Prose, u"One.\n\nTwo."_s);
    show(id);
    // Stopping before anything was read must not create the speech engine: engine() is still null
    // afterwards, and only readAloud() brings it into being.
    actions_->stopReadingAloud();
    EXPECT_EQ(actions_->readAloudEngine()->engine(), nullptr);
    actions_->readAloud();
    ASSERT_NE(actions_->readAloudEngine()->engine(), nullptr);
    // With the window as its parent the engine is deleted along with the window, so the controller
    // must not be treated as its QObject owner.
    EXPECT_EQ(actions_->readAloudEngine()->engine()->parent(), &window_)
        << "the speech engine belongs to the window";
    // Chosen, it says why nothing is heard.
    ASSERT_FALSE(messages_.empty());
    // The expected message is built from the engine's own reason, so the test does not depend on
    // its wording, only on its being there and being passed on.
    const QString reason = actions_->readAloudEngine()->unavailableReason();
    ASSERT_FALSE(reason.isEmpty());
    EXPECT_EQ(messages_.back(), u"Read Aloud: "_s + reason);
}

TEST_F(EditorControllerTest, TypingAddsTodaysGrowthToTheWritingLog)
{
    const QDate today = QDate::currentDate();
    const auto written = [&] { return project().writingLog().wordsOn(today); };
    // Edits the QTextDocument through a cursor, without key events, so growth has to be noticed
    // from the change of the text itself.
    const auto typeAtEnd = [&](const QString& text) {
        QTextCursor cursor(editor_->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
    };
    const ContentId first = addDocument(u"First"_s, DocumentKind::Prose, u"One two"_s);
    const ContentId second =
        addDocument(u"Second"_s, DocumentKind::Prose, u"a b c d e f g h i j"_s);

    // Showing a document is no writing.
    show(first);
    EXPECT_EQ(written(), 0);
    typeAtEnd(u" three four five six"_s);
    // The text grows from two words to six, and the log gets the difference, 4, not the total.
    EXPECT_EQ(written(), 4);

    // Deleting takes nothing back; the words typed again count again.
    QTextCursor cursor(editor_->document());
    cursor.movePosition(QTextCursor::End);
    // Selects the last word, "six", and leaves the space before it. Six words become five while
    // the log stays at 4; "seven" then brings the text back to six words and the log to 5.
    cursor.movePosition(QTextCursor::PreviousWord, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
    EXPECT_EQ(written(), 4);
    typeAtEnd(u"seven"_s);
    EXPECT_EQ(written(), 5);

    // The editor's undo shrinks the text (nothing taken back); its redo grows it again.
    editor_->undo();
    EXPECT_EQ(written(), 5);
    editor_->redo();
    // Redo takes the text from five words to six once more, and that one word counts like typing:
    // 5 + 1 = 6.
    EXPECT_EQ(written(), 6);

    // Another, longer document, and a reload with a longer body: no growth of writing.
    show(second);
    EXPECT_EQ(written(), 6);
    // Changes the stored body behind the editor's back, from ten words to sixteen. The reload then
    // shows six more words, none of which may reach the log.
    project().findAs<Document>(second)->setBody(u"a b c d e f g h i j k l m n o p"_s);
    editor_->reloadCurrentDocument();
    EXPECT_EQ(written(), 6);

    // Pasting three words adds three.
    QApplication::clipboard()->setText(u" pasted three words"_s);
    editor_->moveCursor(QTextCursor::End);
    editor_->paste();
    // The clipboard text starts with a space, so its first word does not merge with the last one
    // present: 6 + 3 = 9.
    EXPECT_EQ(written(), 9);
    EXPECT_EQ(project().writingLog().entries().size(), 1u) << "only today";
}

TEST_F(EditorControllerTest, GeneratedImageGoesIntoTheDocumentOnlyWhenItIsStillShown)
{
    // insertImageData takes the bytes of an encoded picture, so a small image is written as PNG
    // into a byte array through the buffer.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");

    const ContentId first = addDocument(u"First"_s, DocumentKind::Prose, u"Hello"_s);
    const ContentId second = addDocument(u"Second"_s, DocumentKind::Prose, u"Other"_s);
    show(first);
    // The second argument names the document the picture was made for; it is inserted only while
    // the editor still shows that document.
    actions_->insertImageData(png, first);
    EXPECT_EQ(saveDialogs_, 0);
    EXPECT_EQ(status(), u"Inserted the generated image."_s);
    // The body refers to the picture by a path under assets/, which is why the fixture's project
    // needs a folder.
    EXPECT_TRUE(editor_->toHtml().contains(u"assets/"_s));

    // The writer moved on: the picture is offered as a file instead.
    show(second);
    path_ = dir_.filePath(u"kept.png"_s);
    actions_->insertImageData(png, first);
    EXPECT_EQ(saveDialogs_, 1);
    // The file has to hold the given bytes unchanged, not a picture encoded again.
    EXPECT_EQ(dir_.read(u"kept.png"_s), png);
    EXPECT_FALSE(editor_->toHtml().contains(u"assets/"_s));

    // Cancelling the save drops the picture without a word; a failed write says so.
    path_.clear();
    actions_->insertImageData(png, first);
    EXPECT_TRUE(messages_.isEmpty());
    path_ = dir_.filePath(u"missing-folder/kept.png"_s);
    actions_->insertImageData(png, first);
    // The whole list is compared, so exactly one message is allowed: the one for the path whose
    // folder does not exist.
    EXPECT_EQ(messages_,
              QStringList{u"Save Generated Image: Could not save the generated image."_s});
}

TEST_F(EditorControllerTest, ScreenplayPreviewFollowsTheLiveTextOfAScreenplayOnly)
{
    const ContentId script = addDocument(u"Script"_s, DocumentKind::Screenplay,
                                         u"INT. KITCHEN - DAY\n\nMara waits."_s);
    const ContentId prose = addDocument(u"Prose"_s, DocumentKind::Prose, u"Plain prose."_s);
    show(script);
    editor_->moveCursor(QTextCursor::End);
    // Changes only the text in the editor; the test never saves it, so the preview has to work
    // from the live text and not from the stored body.
    editor_->insertPlainText(u" Still waiting."_s);
    EXPECT_TRUE(screenplay_->preview()->toPlainText().contains(u"Still waiting."_s));

    show(prose);
    // Switching to prose has to clear the script's lines from the preview without putting the
    // prose in their place.
    EXPECT_FALSE(screenplay_->preview()->toPlainText().contains(u"Still waiting."_s));
    EXPECT_FALSE(screenplay_->preview()->toPlainText().contains(u"Plain prose."_s));
}

TEST_F(EditorControllerTest, TidyScreenplayIsOneEditorUndoStepAndRefusesProse)
{
    const ContentId prose = addDocument(u"Prose"_s, DocumentKind::Prose, u"Text"_s);
    show(prose);
    actions_->tidyScreenplayFormatting();
    EXPECT_EQ(messages_, QStringList{u"Tidy Screenplay Formatting: Open a screenplay document "
                                     "first (Document ▸ Change Kind ▸ Screenplay)."_s});

    // The lower-case scene heading is what tidying changes: "int. kitchen - day" becomes "INT.
    // KITCHEN - DAY".
    const QString untidy = u"int. kitchen - day\n\nMara waits."_s;
    const ContentId script = addDocument(u"Script"_s, DocumentKind::Screenplay, untidy);
    show(script);
    // Makes sure the editor shows the stored text unaltered, or comparing with it after the undo
    // would prove nothing.
    ASSERT_EQ(editor_->toPlainText(), untidy);
    actions_->tidyScreenplayFormatting();
    const QString tidy = editor_->toPlainText();
    EXPECT_TRUE(tidy.startsWith(u"INT. KITCHEN - DAY"_s)) << tidy.toStdString();

    // Tidying what is already tidy adds no editor step.
    actions_->tidyScreenplayFormatting();
    // A single undo after two tidy calls has to reach the untidy text. Had the second call added a
    // step, this undo would stop at the tidy one.
    editor_->undo();
    EXPECT_EQ(editor_->toPlainText(), untidy);
    // The one message is still the refusal for prose; tidying a screenplay reports nothing here.
    EXPECT_EQ(messages_.size(), 1);
}

TEST_F(EditorControllerTest, StyleIgnoreListIsSharedLoadedAndWrittenBack)
{
    const QString path = EditorController::styleSuppressionsPath();
    ASSERT_FALSE(QFile::exists(path));
    // A missing file is a normal start: loading leaves an empty list.
    actions_->loadStyleSuppressions();
    EXPECT_TRUE(actions_->styleIgnoreList().isEmpty());

    // The folder does not exist yet; writing makes it.
    Q_EMIT style_->suppressionsChanged();
    ASSERT_TRUE(QFile::exists(path));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Text));
    // Passed through parse and toText first, so the file already has the form the list writes and
    // the later comparisons can be exact. The input has two entries, the second split by a tab.
    const QString text = ks::app::StyleIgnoreList::parse(u"passive\nadverb\tReally"_s).toText();
    file.write(text.toUtf8());
    file.close();
    actions_->loadStyleSuppressions();
    EXPECT_EQ(actions_->styleIgnoreList().toText(), text);
    EXPECT_FALSE(actions_->styleIgnoreList().isEmpty());

    // With the file gone, the text read below can come only from the list in memory, which the
    // signal has to write out in full.
    ASSERT_TRUE(QFile::remove(path));
    Q_EMIT style_->suppressionsChanged();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly | QIODevice::Text));
    EXPECT_EQ(QString::fromUtf8(file.readAll()), text);
}

TEST_F(EditorControllerTest, VersionHistoryCommitsFirstAndRestores)
{
    int runs = 0;
    // Only counts. With no document selected the action has to stop at its message, so the count
    // stays 0.
    prompts_.runDialog = [&runs](QDialog&) {
        ++runs;
        return int(QDialog::Rejected);
    };
    actions_->showVersionHistory();
    EXPECT_EQ(messages_, QStringList{u"Version History: Select a document first, then open its "
                                     "history."_s});
    EXPECT_EQ(runs, 0);

    const ContentId id = addDocument(u"Scene"_s, DocumentKind::Prose, u"Draft two"_s);
    auto* scene = project().findAs<Document>(id);
    // One saved version with an older body, which becomes row 0 of the dialog's list.
    scene->setVersions({{u"First"_s, u"Draft one"_s, QDateTime::currentDateTimeUtc()}});
    show(id);
    editor_->moveCursor(QTextCursor::End);
    editor_->insertPlainText(u" and more"_s);

    QString bodyWhileOpen;
    prompts_.runDialog = [&](QDialog& dialog) {
        // Read before the handler restores anything: this is the moment that shows whether the
        // typed words were stored before the dialog opened.
        bodyWhileOpen = scene->body();
        // The cast is unchecked and relies on showVersionHistory running no other kind of dialog
        // through this prompt.
        auto& history = static_cast<ks::desktop::VersionHistoryDialog&>(dialog);
        // The dialog asks for confirmation through prompts of its own, apart from prompts_, so the
        // yes has to be installed before restoreSelected() is called.
        ks::desktop::PanelPrompts yes;
        yes.confirm = [](QWidget*, const QString&, const QString&) { return true; };
        history.setPrompts(yes);
        // restoreSelected() works on the current row, so the row is chosen first.
        history.snapshotList()->setCurrentRow(0);
        history.restoreSelected();
        return int(QDialog::Accepted);
    };
    actions_->showVersionHistory();
    EXPECT_TRUE(bodyWhileOpen.contains(u"and more"_s)) << bodyWhileOpen.toStdString();
    EXPECT_EQ(scene->body(), u"Draft one"_s);
    // The window's refresh has the editor follow the restored text; alone, it is asked here.
    EXPECT_FALSE(editor_->showsStoredText());
    editor_->followStoredText();
    EXPECT_EQ(editor_->toPlainText(), u"Draft one"_s);
    EXPECT_EQ(status(), u"Restored a saved version of this document."_s);
}

TEST_F(EditorControllerTest, UnsupportedClaimsOffersRepeatedTitlesApartAndOpensTheChosenNote)
{
    actions_->showUnsupportedClaims();
    // A project without any notes gets the same message as one whose notes all cite a source.
    EXPECT_EQ(messages_, QStringList{u"Unsupported Claims: Every note document cites at least "
                                     "one source."_s});

    const ContentId first = addDocument(u"Notes"_s, DocumentKind::Note, u"A claim"_s);
    const ContentId second = addDocument(u"Notes"_s, DocumentKind::Note, u"Another"_s);
    // A single cancel: the titles are still recorded in offered_, but nothing may be opened.
    answers_ = {std::nullopt};
    actions_->showUnsupportedClaims();
    EXPECT_TRUE(opened_.empty());
    EXPECT_EQ(offered_.size(), 2);
    EXPECT_TRUE(offered_.contains(u"Notes"_s));
    // The choice comes back as plain text, so equal titles need a counter to lead to the right
    // note: the first stays "Notes", the second becomes "Notes (2)".
    EXPECT_TRUE(offered_.contains(u"Notes (2)"_s));

    answers_ = {u"Notes (2)"_s};
    actions_->showUnsupportedClaims();
    // Checked with an assertion because the next line indexes the list, which would be invalid if
    // nothing had been opened.
    ASSERT_EQ(opened_.size(), 1u);
    // Notes are listed in id order, so the later id carries the counter.
    EXPECT_EQ(opened_[0], first < second ? second : first);
}

// markdownTable is static and needs nothing but the table, so this test does without the fixture.
TEST(EditorControllerMarkdownTable, RowsSeparatorEscapedPipesAndJoinedParagraphs)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // Two rows of three cells; the first row becomes the Markdown header, followed by a separator
    // with one "---" for each column.
    QTextTable* table = cursor.insertTable(2, 3);
    table->cellAt(0, 0).firstCursorPosition().insertText(u"a"_s);
    table->cellAt(0, 1).firstCursorPosition().insertText(u"b|c"_s);
    QTextCursor two = table->cellAt(0, 2).firstCursorPosition();
    two.insertText(u"x"_s);
    // Gives the cell a second paragraph. A Markdown table row has to stay on one line, so "x" and
    // "y" come out joined by a space.
    two.insertBlock();
    two.insertText(u"y"_s);
    table->cellAt(1, 0).firstCursorPosition().insertText(u"1"_s);
    table->cellAt(1, 1).firstCursorPosition().insertText(u"2"_s);

    // The pipe inside "b|c" is escaped, or it would split the cell. The cell never filled, the
    // last of the second row, still gets its place as "|  |", and no line break follows the last
    // row.
    EXPECT_EQ(EditorController::markdownTable(table),
              u"| a | b\\|c | x y |\n| --- | --- | --- |\n| 1 | 2 |  |"_s);
    // A null table is allowed and gives an empty string.
    EXPECT_EQ(EditorController::markdownTable(nullptr), QString());
}

} // namespace

// Find and replace across the project: what a search lists for each scope and kind of body,
// and what a replacement pushes (one undo step for every changed document), including the
// markup of rich-text bodies that the search never shows.

#include "desktop/mainwindow/editorcontroller.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/projectfindreplacedialog.h"
#include "desktop/editor/documentinspector.h"
#include "desktop/editor/findreplacebar.h"
#include "desktop/editor/screenplaypanel.h"
#include "desktop/editor/sprintpanel.h"
#include "desktop/editor/stylepanel.h"
#include "desktop/frame/steadylabel.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "support/qtprinters.h"
#include "testcontext.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;
using ks::core::Document;
using ks::core::DocumentKind;
using ks::desktop::EditorController;

// Builds an EditorController over the panels of a TestContext and drives it through the
// project-find dialog. search() and replace() fill the dialog's fields and call the controller
// directly, with no button clicked; listed(), status(), body() and plain() then read back what
// came of it.
class ProjectFindTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ks::desktop::Panels& panels = ctx_.panels;
        editor_ = new ks::desktop::DocumentEditor(&window_);
        editor_->setSession(&workspace());
        panels.editor = editor_;
        panels.findBar = new ks::desktop::FindReplaceBar(editor_);
        panels.style = new ks::desktop::StylePanel(&window_);
        panels.screenplay = new ks::desktop::ScreenplayPanel(&window_);
        panels.documentInspector = new ks::desktop::DocumentInspector(&window_);
        panels.sprint = new ks::desktop::SprintPanel(&window_);
        panels.wordCount = new ks::desktop::SteadyLabel(&window_);
        // Any message box fails the test. An empty or invalid search therefore has to be reported
        // in the dialog's status label, which is where the tests look for it.
        prompts_.warning = [](const QString& title, const QString& text) {
            ADD_FAILURE() << "unexpected message: " << title.toStdString() << ": "
                          << text.toStdString();
        };
        prompts_.information = prompts_.warning;
        // Moves the selection before the editor shows the document, so current_ and the editor
        // agree once a match has been opened.
        ctx_.context.services.openObject = [this](const ContentId& id) {
            ctx_.selection.document = id;
            editor_->showDocument(id);
        };
        QObject::connect(&ctx_.session, &ks::desktop::ProjectSession::projectEdited,
                         [this] { ++edits_; });
        actions_ = std::make_unique<EditorController>(ctx_.context);
        // The window owns the editor's container, as its dock does in the program.
        actions_->container()->setParent(&window_);
        // Shown once here so that dialog_ can be kept for the whole test; a later
        // showProjectFind() is expected to reuse the same dialog.
        actions_->showProjectFind();
        dialog_ = actions_->projectFindDialog();
    }

    // Ends the controller while the window, panels and context it was built on are still alive.
    void TearDown() override { actions_.reset(); }

    ks::app::Workspace& workspace() { return ctx_.workspace(); }
    // The number of times the views were told the project changed.
    int edits()
    {
        // Pending events run first, so a notification that arrives through the event loop is
        // counted too.
        QCoreApplication::processEvents();
        return edits_;
    }

    ks::core::Project& project() { return *workspace().project(); }

    // Adds the document straight to the project, not through the undo stack, so the steps a test
    // counts come from the replacement. An empty parent puts it at the top level, and sortIndex
    // orders it among its siblings.
    ContentId addDocument(const QString& title, const QString& body, ContentId parent = {},
                          int sortIndex = 0)
    {
        auto document = std::make_unique<Document>(ContentId::generate(), DocumentKind::Prose,
                                                   title);
        document->setBody(body);
        document->setParentId(parent);
        document->setSortIndex(sortIndex);
        // Read before the move below, which leaves the pointer null.
        const ContentId id = document->id();
        project().addObject(std::move(document));
        return id;
    }

    // The id must belong to a document in the project, since the result of the lookup is
    // dereferenced unchecked.
    QString body(const ContentId& id) { return project().findAs<Document>(id)->body(); }
    // The text of a body, whether the editor has turned it into HTML or not.
    QString plain(const ContentId& id)
    {
        // Only a body that looks like HTML is converted: "<p>a <b>cat</b></p>" gives "a cat",
        // while a plain body is returned as it stands.
        return Qt::mightBeRichText(body(id))
                   ? QTextDocumentFragment::fromHtml(body(id)).toPlainText()
                   : body(id);
    }

    // The scope is a row of the dialog's combo box: 0 searches every document, 1 the current
    // document with those below it, 2 the current document alone. Text, mode and scope are set on
    // each call, so nothing carries over from the search before.
    void search(const QString& text, bool regex = false, int scope = 0)
    {
        dialog_->findField()->setText(text);
        dialog_->regexBox()->setChecked(regex);
        // Takes the first combo box found in the dialog, so the scope has to stay the first one
        // there.
        dialog_->findChild<QComboBox*>()->setCurrentIndex(scope);
        actions_->runProjectFind();
    }

    // Leaves the scope as the dialog has it; in these tests that is its initial one, which takes
    // in the whole project.
    void replace(const QString& text, const QString& replacement, bool regex = false)
    {
        dialog_->findField()->setText(text);
        dialog_->regexBox()->setChecked(regex);
        dialog_->replaceField()->setText(replacement);
        actions_->runProjectReplace();
    }

    // Each listed document as "title: matches".
    QStringList listed() const
    {
        QStringList rows;
        for (int i = 0; i < dialog_->resultsTree()->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = dialog_->resultsTree()->topLevelItem(i);
            // The row's label is cut at two spaces and an opening bracket, and the number comes
            // from the child rows instead. A row labelled "Rich  (" and so on, with two children,
            // becomes "Rich: 2".
            rows << item->text(0).section(u"  ("_s, 0, 0) + u": "_s
                        + QString::number(item->childCount());
        }
        return rows;
    }

    QString status() const { return dialog_->statusLabel()->text(); }

    // Declared first because window_, prompts_ and current_ are references into it and are bound
    // in order of declaration.
    ks::test::TestContext ctx_;
    QMainWindow& window_ = ctx_.window;
    ks::desktop::MainWindowPrompts& prompts_ = ctx_.prompts;
    ks::desktop::DocumentEditor* editor_ = nullptr;
    std::unique_ptr<EditorController> actions_;
    ks::desktop::ProjectFindReplaceDialog* dialog_ = nullptr;
    // An alias of the selection the controller works from: assigning to it changes the current
    // document without opening anything.
    ContentId& current_ = ctx_.selection.document;
    int edits_ = 0;
};

TEST_F(ProjectFindTest, SearchListsMatchesByDocumentForEachKindOfRequest)
{
    // The name stands here four times, but the ones inside ![[ ]] and [^ ] are markup in a rich
    // body, so two count. The plain body below has no such exception, and both of its occurrences
    // count.
    addDocument(u"Rich"_s, u"<p>Anna met <b>Anna</b>. ![[Anna]] [^Anna]</p>"_s, {}, 0);
    addDocument(u"Plain"_s, u"Anna went home. ![[Anna]] (aside)"_s, {}, 1);
    // The lower-case body shows that case is ignored, and the empty title that such a document is
    // listed as "(untitled)". It brings the total to 2 + 2 + 1 = 5.
    addDocument({}, u"anna"_s, {}, 2);

    struct Case
    {
        const char* name;
        QString text;
        bool regex;
        QStringList rows;
        QString status;
    };
    const Case cases[] = {
        {"nominal: markup in rich text is never matched, in plain text it is", u"Anna"_s, false,
         {u"Rich: 2"_s, u"Plain: 2"_s, u"(untitled): 1"_s}, u"5 match(es) found."_s},
        {"robustness: empty find text", {}, false, {}, u"Enter text to find."_s},
        {"robustness: unclosed group in regex mode", u"(aside"_s, true, {},
         u"Invalid pattern"_s},
        {"nominal: the same text without regex mode is literal", u"(aside"_s, false,
         {u"Plain: 1"_s}, u"1 match(es) found."_s},
        {"nominal: nothing found", u"Zebra"_s, false, {}, u"No matches."_s},
    };
    // All cases share one dialog, so those that expect no rows also prove that the rows of an
    // earlier search are cleared.
    for (const Case& c : cases) {
        search(c.text, c.regex);
        EXPECT_EQ(listed(), c.rows) << c.name;
        EXPECT_EQ(status(), c.status) << c.name;
    }
}

TEST_F(ProjectFindTest, ScopesFollowTheCurrentDocument)
{
    const ContentId part = addDocument(u"Part"_s, u"key"_s, {}, 0);
    addDocument(u"Scene"_s, u"key"_s, part, 0);
    addDocument(u"Other"_s, u"key"_s, {}, 1);

    // With no current document, scope 2 has nothing to search, while scope 1 falls back to the
    // whole project. Scene is listed right after its parent Part and before Other.
    search(u"key"_s, false, 2);
    EXPECT_EQ(status(), u"No matches."_s);
    search(u"key"_s, false, 1);
    EXPECT_EQ(listed(), (QStringList{u"Part: 1"_s, u"Scene: 1"_s, u"Other: 1"_s}));

    current_ = part;
    // Other lies outside the branch of Part, so it drops out now that Part is current.
    search(u"key"_s, false, 1);
    EXPECT_EQ(listed(), (QStringList{u"Part: 1"_s, u"Scene: 1"_s}));
    search(u"key"_s, false, 2);
    EXPECT_EQ(listed(), QStringList{u"Part: 1"_s});
}

TEST_F(ProjectFindTest, ReplaceAllIsOneUndoStepAndReloadsTheShownDocument)
{
    const ContentId a = addDocument(u"A"_s, u"cat and cat"_s, {}, 0);
    const ContentId b = addDocument(u"B"_s, u"<p>a <b>cat</b></p>"_s, {}, 1);
    const ContentId c = addDocument(u"C"_s, u"one cat"_s, {}, 2);
    const ContentId untouched = addDocument(u"D"_s, u"dog"_s, {}, 3);
    current_ = c;
    editor_->showDocument(c);
    // Taken after the editor has opened C and before the replacement, so the undo below can be
    // held to the exact markup.
    const QString bodyB = body(b);
    const int steps = workspace().undoStack().count();

    replace(u"cat"_s, u"lynx"_s);

    // Two matches in A and one each in B and C make four in three documents; D has none and is not
    // counted.
    EXPECT_EQ(status(), u"Replaced 4 occurrence(s) in 3 document(s)."_s);
    EXPECT_EQ(workspace().undoStack().count(), steps + 1);
    EXPECT_EQ(body(a), u"lynx and lynx"_s);
    // C is open in the editor, which may have turned its body into HTML, so its text is compared
    // rather than the raw body. A was never shown and can be compared as stored.
    EXPECT_EQ(plain(c), u"one lynx"_s);
    EXPECT_EQ(body(untouched), u"dog"_s);
    // The bold run keeps its weight with the new word.
    EXPECT_EQ(plain(b), u"a lynx"_s);
    // Qt writes bold as a font-weight style when it turns a text document into HTML, so the <b>
    // tag itself is not looked for.
    EXPECT_TRUE(body(b).contains(u"font-weight"_s)) << body(b).toStdString();
    EXPECT_EQ(editor_->toPlainText(), u"one lynx"_s);
    // Three documents changed, yet the views are told once.
    EXPECT_EQ(edits(), 1);
    // The search ran again, so the results show the new state.
    EXPECT_TRUE(listed().isEmpty());

    // A single undo has to bring back all three bodies, B with its original markup.
    workspace().undoStack().undo();
    EXPECT_EQ(body(a), u"cat and cat"_s);
    EXPECT_EQ(body(b), bodyB);
    EXPECT_EQ(plain(c), u"one cat"_s);
}

TEST_F(ProjectFindTest, ReplacementThatChangesNothingTouchesNothing)
{
    addDocument(u"A"_s, u"same"_s);
    addDocument(u"B"_s, u"<p>the <i>same</i></p>"_s);
    const int steps = workspace().undoStack().count();

    // Both bodies contain the word, but putting the same word back changes neither, and that is
    // reported like a search without matches.
    replace(u"same"_s, u"same"_s);
    EXPECT_EQ(status(), u"No matches."_s);
    replace({}, u"x"_s);
    EXPECT_EQ(status(), u"Enter text to find."_s);
    replace(u"(x"_s, u"x"_s, true);
    EXPECT_EQ(status(), u"Invalid pattern"_s);
    // None of the three requests may leave an undo step or notify the views.
    EXPECT_EQ(workspace().undoStack().count(), steps);
    EXPECT_EQ(edits(), 0);
}

TEST(EditorControllerReplaceInBody, RichAndPlainBodies)
{
    struct Case
    {
        const char* name;
        QString body;
        QString pattern;
        QString replacement;
        QString plainAfter;
        int count;
    };
    // A replacement refers to captures with a backslash, so "\2 \1" turns "Ann Lee" into "Lee
    // Ann". In the x* case the pattern also matches the empty text between letters; only "xx" and
    // the last "x" are replaced, giving "z y z" and a count of 2.
    const Case cases[] = {
        {"nominal: plain body, capture reference", u"Ann Lee"_s, u"(\\w+) (\\w+)"_s,
         u"\\2 \\1"_s, u"Lee Ann"_s, 1},
        {"nominal: rich body, capture reference", u"<p>Ann Lee</p>"_s, u"(\\w+) (\\w+)"_s,
         u"\\2 \\1"_s, u"Lee Ann"_s, 1},
        {"robustness: markup in a rich body is left alone", u"<p>fn ![[fn]] [^fn] fn</p>"_s,
         u"fn"_s, u"note"_s, u"note ![[fn]] [^fn] note"_s, 2},
        {"robustness: a pattern that matches the empty text replaces only real matches",
         u"<p>xx y x</p>"_s, u"x*"_s, u"z"_s, u"z y z"_s, 2},
        {"robustness: no match keeps the body", u"<p>abc</p>"_s, u"q"_s, u"r"_s, u"abc"_s, 0},
    };
    for (const Case& c : cases) {
        const auto result = EditorController::replaceInDocumentText(
            c.body, QRegularExpression(c.pattern), c.replacement);
        const QString plain = Qt::mightBeRichText(result.text)
                                  ? QTextDocumentFragment::fromHtml(result.text).toPlainText()
                                  : result.text;
        EXPECT_EQ(plain, c.plainAfter) << c.name;
        EXPECT_EQ(result.count, c.count) << c.name;
        // Equal plain text would not show that the HTML had been rewritten, so without a match the
        // body must come back character for character.
        if (c.count == 0) {
            EXPECT_EQ(result.text, c.body) << c.name;
        }
    }
}

TEST_F(ProjectFindTest, ShowingSeedsOneLineSelectionsAndActivationSelectsTheMatch)
{
    const ContentId id = addDocument(u"A"_s, u"red fox, red hen"_s);
    current_ = id;
    editor_->showDocument(id);
    QTextCursor cursor = editor_->textCursor();
    // Selects characters 0 to 3, "red", which showing the dialog again should copy into the find
    // field.
    cursor.setPosition(0);
    cursor.setPosition(3, QTextCursor::KeepAnchor);
    editor_->setTextCursor(cursor);
    actions_->showProjectFind();
    EXPECT_EQ(dialog_->findField()->text(), u"red"_s);
    EXPECT_EQ(actions_->projectFindDialog(), dialog_);

    // Cleared so that the check below proves that opening a match also makes its document current.
    current_ = {};
    // Matches are numbered from 0, so 1 is the second "red" of "red fox, red hen", which starts at
    // position 9.
    actions_->openFindMatch(id, 1);
    EXPECT_EQ(current_, id);
    EXPECT_EQ(editor_->textCursor().selectionStart(), 9);
    EXPECT_EQ(editor_->textCursor().selectedText(), u"red"_s);

    // A selection over two paragraphs keeps the previous text.
    editor_->selectAll();
    // The line break splits the text into two paragraphs. Inserting replaces the selection, so
    // everything is selected again before the dialog is shown.
    editor_->textCursor().insertText(u"one\ntwo"_s);
    editor_->selectAll();
    actions_->showProjectFind();
    EXPECT_EQ(dialog_->findField()->text(), u"red"_s);
}

} // namespace

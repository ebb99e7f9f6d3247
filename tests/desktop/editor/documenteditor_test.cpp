/*
 * Checks how text passes between a project's documents and the editor's own rich text, in both
 * directions. Showing or reloading a document reads its body, Markdown or HTML, into the editor;
 * committing, or moving to another document, writes it back as HTML. On the way in, embed and
 * footnote markers become single objects, and on the way out they become the same markers again; a
 * screenplay stays plain text throughout. Loading must leave the workspace unmodified, and text
 * not yet committed must never reach the wrong document.
 */
#include "editortesting.h"

#include "app/text/embeds.h"
#include "support/qtprinters.h"

#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextFrameFormat>

#include <memory>
#include <string>

namespace ks::test {
namespace {

using ks::desktop::kEmbedObjectType;
using ks::desktop::kFootnoteObjectType;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class DocumentEditorShow : public EditorTest
{
};

// Text written elsewhere comes into the editor (a merge, another program's change taken in):
// the cursor stays beside the words it was beside, wherever the new text came, in one place
// or several, so that the next key lands where the writer was typing. Texts are paragraphs
// joined by "|"; the place is marked "^".
TEST_F(DocumentEditorShow, TheCursorStaysBesideTheSameWordsWhenTextComesInElsewhere)
{
    // Each text holds exactly one "^": without it the place would come out as -1.
    struct Row
    {
        const char* name;
        const char* before;
        const char* after;
    };
    const Row rows[] = {
        {"nothing changed", "One|Two^|Three", "One|Two^|Three"},
        {"a paragraph came in ahead", "One|Two^|Three", "Zero|One|Two^|Three"},
        {"a paragraph came in after", "Mine^", "Mine^|Theirs."},
        {"words came in ahead in the same paragraph", "The stair moved.^|Next",
         "The old stair moved.^|Next"},
        {"the paragraph changed ahead and one came in at the end",
         "It began. Mine typed^|Agent line 44 in the open chapter.",
         "It began again. Mine typed^|Agent line 44 in the open chapter.|Agent line 59 in the "
         "open chapter."},
        {"paragraphs came in ahead and at the end, the same ending as the last",
         "A|w1 w2^|Agent line 4 in the open chapter.",
         "Agent line 1 in the open chapter.|A|w1 w2^|Agent line 4 in the open chapter.|Agent "
         "line 9 in the open chapter."},
        {"the cursor's paragraph went", "A|B^|C", "A|^C"},
    };
    show(QString());
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Turns a row's text into the editor's raw form and reports where the mark stood. The mark
        // is found before it is removed, and "|" is replaced by a single character, so the index
        // stays right: "One|Two^|Three" gives 7.
        const auto raw = [](const char* text, int* place) {
            QString result = QString::fromUtf8(text);
            *place = int(result.indexOf(u'^'));
            result.remove(u'^');
            return result.replace(u'|', QChar::ParagraphSeparator);
        };
        int before = 0;
        int expected = 0;
        const QString beforeText = raw(row.before, &before);
        const QString afterText = raw(row.after, &expected);
        // setPlainText starts paragraphs at line feeds, whereas toRawText gives them back as
        // paragraph separators, so the check below compares the latter. The replacement works on a
        // copy because afterText is needed unchanged.
        editor.setPlainText(QString(afterText).replace(QChar::ParagraphSeparator, u'\n'));
        ASSERT_EQ(editor.document()->toRawText(), afterText);
        // The editor already holds the new text, so the call gets the old text and the old
        // position to work from. With "Zero|" come in ahead, 7 has to become 12.
        editor.placeCursorAfterChange(beforeText, before);
        EXPECT_EQ(editor.textCursor().position(), expected);
    }
}

TEST_F(DocumentEditorShow, MarkdownBodyIsShownFormattedAndStoredAsHtmlWithoutModifying)
{
    const core::ContentId first = show(QStringLiteral("A *quiet* night."));
    const core::ContentId second = addDocument(QString());
    EXPECT_TRUE(editor.isEnabled());
    EXPECT_FALSE(editor.isReadOnly());
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("A quiet night."));
    QTextCursor cursor(editor.document());
    // A cursor's format is that of the character before it: position 4 follows the "u" of "quiet".
    cursor.setPosition(4);
    EXPECT_TRUE(cursor.charFormat().fontItalic());

    // Moving on stores the first document, so its Markdown turns into HTML though nobody typed.
    // That rewrite alone must not count as a change to the project.
    editor.showDocument(second);
    EXPECT_TRUE(Qt::mightBeRichText(document(first)->body()));
    EXPECT_TRUE(document(first)->body().contains(QStringLiteral("quiet")));
    EXPECT_TRUE(editor.toPlainText().isEmpty());
    EXPECT_FALSE(workspace.isModified());
}

// The stored text is written out of the editor's own document, not a copy of it: it must be
// the very text a copy with a fresh page would give, so that the paragraphs the writer did not
// touch are stored as they were and a merge with another program's change stays local.
TEST_F(DocumentEditorShow, StoredBodyIsWhatAPlainPageWouldWrite)
{
    struct Row
    {
        const char* name;
        const char* body;
    };
    // The last row has body text equal to what Qt writes into the style of the root frame's table,
    // so a plain search for that string in the output could hit the paragraph instead.
    const Row rows[] = {
        {"plain paragraphs", "<p>One.</p><p>Two.</p>"},
        {"bold and italic", "<p>A <b>bold</b> and <i>quiet</i> night.</p>"},
        {"a heading and a list", "<h2>Part</h2><ul><li>first</li><li>second</li></ul><p>x</p>"},
        {"a table", "<table><tr><td>a</td><td>b</td></tr></table><p>after</p>"},
        {"a page colour", "<body style=\"background-color:#ffeedd\"><p>Warm.</p></body>"},
        {"markdown", "A *quiet* night.\n\nThe **end**."},
        {"text naming the root table", "<p>-qt-table-type: root</p>"},
    };
    // Both views must store the same form: whatever page view does to the root frame is for
    // display and may not get into the body.
    for (const bool page : {false, true}) {
        editor.setPageView(page);
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (page ? ", page view" : ", plain view"));
            show(QString::fromUtf8(row.body));
            std::unique_ptr<QTextDocument> copy(editor.document()->clone());
            // The expected text comes from a clone whose root frame is reset to a bare format with
            // the document's margin.
            QTextFrameFormat plainRoot;
            plainRoot.setMargin(copy->documentMargin());
            const QTextFrameFormat shownRoot = copy->rootFrame()->frameFormat();
            // The page colour belongs to the text, not to the view, so it is carried over; without
            // this the coloured row would lose it.
            if (shownRoot.hasProperty(QTextFormat::BackgroundBrush))
                plainRoot.setBackground(shownRoot.background());
            copy->rootFrame()->setFrameFormat(plainRoot);
            EXPECT_EQ(editor.storedBody(), copy->toHtml());
        }
    }
}

TEST_F(DocumentEditorShow, ScreenplayKeepsMarkersAsPlainText)
{
    const QString body = QStringLiteral("INT. HALL - NIGHT\n\n![[Map]] and [^n1]");
    show(body, core::DocumentKind::Screenplay);
    EXPECT_TRUE(objectTypes().empty());
    // Compared whole: the blank line and both markers come back exactly, with no HTML around them.
    EXPECT_EQ(editor.storedBody(), body);
}

TEST_F(DocumentEditorShow, MarkersBecomeObjectsAndComeBackUnchanged)
{
    // "#" and "]" have a meaning inside a marker, so in the target name they are written as %23
    // and %5D. The one bare "#" separates target from section.
    const QString embed = app::embedMarker(QStringLiteral("Ship # 1]"), QStringLiteral("Deck"));
    EXPECT_EQ(embed, QStringLiteral("![[Ship %23 1%5D#Deck]]"));
    // Filled in with a single arg call, since a second one would take the marker's own %23 for a
    // placeholder.
    show(QStringLiteral("<p>Before %1 middle [^fn1] after</p>").arg(embed));
    EXPECT_EQ(objectTypes(), (std::vector<int>{kEmbedObjectType, kFootnoteObjectType}));
    QTextCursor cursor(editor.document());
    // "Before " takes positions 0 to 6 and the embed is one character at 7, so position 8 reads
    // the embed's format. Its properties hold the names unescaped.
    cursor.setPosition(8);
    EXPECT_EQ(cursor.charFormat().stringProperty(desktop::kEmbedTargetProperty),
              QStringLiteral("Ship # 1]"));
    EXPECT_EQ(cursor.charFormat().stringProperty(desktop::kEmbedSectionProperty),
              QStringLiteral("Deck"));

    const QString stored = editor.storedBody();
    EXPECT_TRUE(stored.contains(embed)) << stored.toStdString();
    EXPECT_TRUE(stored.contains(QStringLiteral("[^fn1]")));
    // Committing leaves the editor's own text alone.
    EXPECT_EQ(objectTypes().size(), 2u);
}

TEST_F(DocumentEditorShow, StoredBodyReadsBackToTheSameObjects)
{
    const core::ContentId id = show(QStringLiteral("One [^a] two ![[Harbour]]"));
    editor.commitToDocument();
    const QString stored = document(id)->body();
    // Reads the body committed just above, now HTML, instead of the Markdown the test began with.
    editor.reloadCurrentDocument();
    EXPECT_EQ(objectTypes(), (std::vector<int>{kFootnoteObjectType, kEmbedObjectType}));
    EXPECT_TRUE(stored.contains(QStringLiteral("One [^a] two ![[Harbour]]")));
    EXPECT_TRUE(editor.storedBody().contains(QStringLiteral("One [^a] two ![[Harbour]]")));
}

TEST_F(DocumentEditorShow, UnknownIdOrNoDocumentClearsAndStillReports)
{
    show(QStringLiteral("text"));
    QSignalSpy shown(&editor, &desktop::DocumentEditor::documentShown);
    const core::ContentId missing = core::ContentId::generate();
    const core::ContentId entity = addEntity(QStringLiteral("Mara"));
    // Three ways to have nothing to show: an id the project lacks, an object that is not a
    // document, and a null id. The signal still carries the id that was asked for.
    for (const core::ContentId& id : {missing, entity, core::ContentId()}) {
        editor.showDocument(id);
        EXPECT_FALSE(editor.isEnabled());
        EXPECT_TRUE(editor.toPlainText().isEmpty());
        // Guards takeLast, which may not be called on an empty list.
        ASSERT_FALSE(shown.isEmpty());
        EXPECT_EQ(shown.takeLast().at(0).value<core::ContentId>(), id);
    }
}

TEST_F(DocumentEditorShow, TypingMarksModifiedLoadingDoesNot)
{
    show(QStringLiteral("Hello"));
    EXPECT_FALSE(workspace.isModified());
    editor.moveCursor(QTextCursor::End);
    QTest::keyClicks(&editor, QStringLiteral("x"));
    EXPECT_TRUE(workspace.isModified());
    EXPECT_TRUE(editor.toPlainText().endsWith(QLatin1Char('x')));
}

TEST_F(DocumentEditorShow, ReloadShowsTheModelAndDropsTheEditorText)
{
    const core::ContentId id = show(QStringLiteral("old"));
    // Left uncommitted on purpose: if the reload stored it first, the body set on the next line
    // would be overwritten.
    editor.insertTextAtCursor(QStringLiteral("typed "));
    document(id)->setBody(QStringLiteral("<p>new</p>"));
    editor.reloadCurrentDocument();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("new"));
    EXPECT_EQ(document(id)->body(), QStringLiteral("<p>new</p>"));
    EXPECT_EQ(editor.currentId(), id);
}

TEST_F(DocumentEditorShow, BindingAnotherWorkspaceNeverWritesTheOldText)
{
    const core::ContentId id = show(QStringLiteral("first project"));
    editor.insertTextAtCursor(QStringLiteral("pending "));

    auto other = std::make_unique<core::Project>();
    // Has the same id as the document being edited, so a late commit that looks the id up in the
    // new project would land here.
    auto twin = std::make_unique<core::Document>(id, core::DocumentKind::Prose,
                                                 QStringLiteral("Twin"));
    twin->setBody(QStringLiteral("second project"));
    other->addObject(std::move(twin));
    app::Workspace second(std::move(other));
    editor.setSession(&second);
    EXPECT_EQ(second.project()->findAs<core::Document>(id)->body(),
              QStringLiteral("second project"));
    EXPECT_FALSE(editor.isEnabled());
    EXPECT_TRUE(editor.currentId().isNull());
    // The second workspace is a local that ends before the fixture's editor, so the editor is
    // detached from it.
    editor.setSession(nullptr);
}

TEST_F(DocumentEditorShow, FootnotesAreNumberedByFirstReference)
{
    // The second reference to "a" takes its existing number, so "c" gets 3 and not 4, and the map
    // holds three entries.
    show(QStringLiteral("x [^a] y [^b] z [^a] w [^c]"));
    const auto& numbers = editor.footnoteNumbers();
    EXPECT_EQ(numbers.value(QStringLiteral("a")), 1);
    EXPECT_EQ(numbers.value(QStringLiteral("b")), 2);
    EXPECT_EQ(numbers.value(QStringLiteral("c")), 3);
    EXPECT_EQ(numbers.size(), 3);
}

TEST_F(DocumentEditorShow, SelectMatchCountsFromZeroAndIgnoresWhatItCannotFind)
{
    show(QStringLiteral("cat one cat two cat three"));
    const QRegularExpression cat(QStringLiteral("cat"));
    // The matches start at 0, 8 and 16, so index 2 is the last of them.
    editor.selectMatch(cat, 2);
    EXPECT_EQ(editor.textCursor().selectionStart(), 16);
    EXPECT_EQ(editor.textCursor().selectedText(), QStringLiteral("cat"));
    // An index past the last match, an empty expression, a negative index and an invalid pattern:
    // each must leave the selection at 16 as it was.
    for (const auto& [expression, n] :
         std::vector<std::pair<QRegularExpression, int>>{{cat, 3},
                                                         {QRegularExpression(), 0},
                                                         {cat, -1},
                                                         {QRegularExpression("("), 0}}) {
        editor.selectMatch(expression, n);
        EXPECT_EQ(editor.textCursor().selectionStart(), 16);
    }
    // Takes a start and a length: 3 characters from position 4.
    editor.selectRange(4, 3);
    EXPECT_EQ(editor.textCursor().selectedText(), QStringLiteral("one"));
}

TEST_F(DocumentEditorShow, ZoomedDocumentFontNeverGoesBelowFourPoints)
{
    editor.setEditorFont(QStringLiteral("Serif"), 10);
    show(QStringLiteral("text"));
    EXPECT_EQ(editor.document()->defaultFont().pointSize(), 10);
    for (int i = 0; i < 5; ++i)
        editor.zoomOut();
    // The offset itself stops at -6, since 10 - 6 = 4, however many more times zoomOut is called.
    // Without that limit, later zooming in would first have to work off steps that had no visible
    // effect.
    EXPECT_EQ(editor.zoomOffset(), -6);
    EXPECT_EQ(editor.document()->defaultFont().pointSize(), 4);
    editor.resetZoom();
    EXPECT_EQ(editor.document()->defaultFont().pointSize(), 10);

    show(QStringLiteral("FADE IN:"), core::DocumentKind::Screenplay);
    // A screenplay ignores the chosen Serif at 10 points. The zoom was reset above, so 12 is its
    // size with no offset.
    EXPECT_EQ(editor.document()->defaultFont().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(editor.document()->defaultFont().pointSize(), 12);
}

} // namespace
} // namespace ks::test

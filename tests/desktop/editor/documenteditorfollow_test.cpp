// The editor follows a stored text changed elsewhere by replacing only the paragraphs that
// differ: what it shows then is exactly what reading the text whole shows, and where the
// paragraphs cannot be copied one by one it reads the text whole.
#include "editortesting.h"

#include "support/qtprinters.h"

#include <QString>

#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <functional>

namespace ks::test {
namespace {

using namespace Qt::StringLiterals;

// Hung on a paragraph by the test; a full read of the text drops it with the paragraph.
class Mark : public QTextBlockUserData
{
};

class DocumentEditorFollow : public EditorTest
{
protected:
    void markParagraphs()
    {
        for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
            block.setUserData(new Mark);
    }
    // How many of the marked paragraphs are still shown.
    int markedParagraphs() const
    {
        int marked = 0;
        for (QTextBlock block = editor.document()->begin(); block.isValid(); block = block.next())
            marked += dynamic_cast<Mark*>(block.userData()) != nullptr ? 1 : 0;
        return marked;
    }
    // Another program stores `after` (and then `after` with one more paragraph, from `again`)
    // with the writer's cursor in that paragraph and column: the editor follows in place,
    // keeping `kept` paragraphs or more (none: read whole), and shows, stores and places the
    // cursor as a full read of the text does.
    void expectFollowsAsAFullRead(const core::ContentId& id, const QString& after,
                                  const QString& again, int cursorBlock, int cursorColumn,
                                  int kept)
    {
        QTextCursor place(editor.document()->findBlockByNumber(cursorBlock));
        place.setPosition(place.position() + cursorColumn);
        editor.setTextCursor(place);
        const QString blockText = place.block().text();
        markParagraphs();
        document(id)->setBody(after);
        editor.followStoredText();
        EXPECT_TRUE(editor.showsStoredText());
        EXPECT_FALSE(editor.document()->isModified());
        if (kept > 0)
            EXPECT_GE(markedParagraphs(), kept);
        else
            EXPECT_EQ(markedParagraphs(), 0);
        const QString followed = editor.document()->toHtml();
        const QString followedStored = editor.storedBody();
        const std::vector<int> objects = objectTypes();
        if (editor.textCursor().block().text() == blockText)
            EXPECT_EQ(editor.textCursor().positionInBlock(), cursorColumn);
        // A second change read in place after the first, from the text the first left.
        document(id)->setBody(again);
        editor.followStoredText();
        const QString followedAgain = editor.document()->toHtml();

        editor.reloadCurrentDocument();
        EXPECT_EQ(followedAgain, editor.document()->toHtml());
        document(id)->setBody(after);
        editor.reloadCurrentDocument();
        EXPECT_EQ(followed, editor.document()->toHtml());
        EXPECT_EQ(followedStored, editor.storedBody());
        EXPECT_EQ(objects, objectTypes());
    }
};

// Rows: the stored text before and after another program's change, and whether the change
// can be taken in paragraph by paragraph. Either way the editor ends up showing what a full
// read of the new text shows, formats, embeds and footnotes included.
TEST_F(DocumentEditorFollow, ShowsWhatAFullReadShows)
{
    struct Row
    {
        const char* name;
        QString before;
        QString after;
        bool inPlace;
    };
    const QString three = u"<p>One.</p><p>Two.</p><p>Three.</p>"_s;
    const Row rows[] = {
        {"a paragraph appended", three, three + u"<p>Four.</p>"_s, true},
        {"two paragraphs appended", three, three + u"<p>Four.</p><p>Five.</p>"_s, true},
        {"a word changed in the middle", three,
         u"<p>One.</p><p>Two and a half.</p><p>Three.</p>"_s, true},
        {"a word made bold", three, u"<p>One.</p><p>Two <b>bold</b>.</p><p>Three.</p>"_s,
         true},
        {"bold taken away", u"<p>One.</p><p>Two <b>bold</b>.</p><p>Three.</p>"_s,
         u"<p>One.</p><p>Two bold.</p><p>Three.</p>"_s, true},
        {"a paragraph centred", three,
         u"<p>One.</p><p align=\"center\">Two.</p><p>Three.</p>"_s, true},
        {"a paragraph made a heading", three, u"<p>One.</p><h2>Two.</h2><p>Three.</p>"_s, true},
        {"a paragraph inserted after a heading", u"<h2>Title</h2><p>B.</p>"_s,
         u"<h2>Title</h2><p>A.</p><p>B.</p>"_s, true},
        {"the paragraphs after a heading removed", u"<h2>Title</h2><p>A.</p><p>B.</p>"_s,
         u"<h2>Title</h2>"_s, true},
        {"a paragraph removed in the middle", three, u"<p>One.</p><p>Three.</p>"_s, true},
        {"the last paragraphs removed", three, u"<p>One.</p>"_s, true},
        {"a paragraph inserted at the start", three, u"<p>Zero.</p>"_s + three, true},
        {"a heading inserted at the start", three, u"<h1>Zero</h1>"_s + three, true},
        {"the first paragraph removed", three, u"<p>Two.</p><p>Three.</p>"_s, true},
        {"a line break within a paragraph", three,
         u"<p>One.</p><p>Two,<br />and on.</p><p>Three.</p>"_s, true},
        {"an embed and a footnote appended", three,
         three + u"<p>See ![[Elsewhere]] and [^n1].</p>"_s, true},
        {"a picture appended", three, three + u"<p><img src=\"picture.png\" /></p>"_s, true},
        {"a floating picture appended", three,
         three + u"<p><img src=\"picture.png\" style=\"float: right\" />Beside it.</p>"_s,
         true},
        {"a paragraph appended after a picture",
         u"<p>One <img src=\"picture.png\" width=\"20\" /> two.</p>"_s,
         u"<p>One <img src=\"picture.png\" width=\"20\" /> two.</p><p>Three.</p>"_s, true},
        {"a link appended", three, three + u"<p><a href=\"https://example.org\">x</a></p>"_s,
         true},
        {"Markdown appended", u"One.\n\nTwo *quiet*."_s, u"One.\n\nTwo *quiet*.\n\nThree."_s,
         true},
        {"the same text written otherwise", three,
         u"<p>One.</p>\n<p>Two.</p>\n\n<p>Three.</p>"_s, true},
        {"a list appended", three, three + u"<ul><li>a</li><li>b</li></ul>"_s, false},
        {"a paragraph appended after a list", u"<p>One.</p><ol><li>a</li></ol>"_s,
         u"<p>One.</p><ol><li>a</li></ol><p>Two.</p>"_s, false},
        {"a table appended", three, three + u"<table><tr><td>a</td></tr></table>"_s, false},
        {"the page coloured", three, u"<body bgcolor=\"#ffeecc\">"_s + three + u"</body>"_s,
         false},
        {"everything removed", three, QString(), false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const core::ContentId id = show(row.before);
        markParagraphs();
        const int before = editor.document()->blockCount();
        document(id)->setBody(row.after);
        QSignalSpy shown(&editor, &ks::desktop::DocumentEditor::documentShown);
        editor.followStoredText();
        EXPECT_EQ(shown.count(), 1);
        EXPECT_TRUE(editor.showsStoredText());
        EXPECT_FALSE(editor.document()->isModified());
        EXPECT_FALSE(editor.document()->isUndoAvailable());
        const int kept = markedParagraphs();
        if (row.inPlace)
            EXPECT_GT(kept, 0) << "of " << before << " paragraphs";
        else
            EXPECT_EQ(kept, 0);
        const QString followed = editor.document()->toHtml();
        const QString stored = editor.storedBody();
        const std::vector<int> objects = objectTypes();
        editor.reloadCurrentDocument();
        EXPECT_EQ(followed, editor.document()->toHtml());
        EXPECT_EQ(stored, editor.storedBody());
        EXPECT_EQ(objects, objectTypes());
    }
}

// A long chapter stored as the editor writes it, with an agent appending to it and editing it
// while the writer types and saves: only the stretches that changed are read again, and the
// editor still ends up showing, storing and placing the writer exactly as a full read of the
// new text does, in every row.
TEST_F(DocumentEditorFollow, TakesInChangedStretchesAsAFullReadWould)
{
    QString raw;
    for (int i = 0; i < 60; ++i) {
        if (i % 10 == 4)
            raw += u"<h2>Part %1</h2>"_s.arg(i);
        else if (i % 10 == 7)
            raw += u"<p>Paragraph %1 cites [^n%1] and ![[Elsewhere]].</p>"_s.arg(i);
        else if (i % 10 == 8)
            raw += u"<p></p>"_s;
        else if (i % 10 == 9)
            raw += u"<p>Paragraph %1 is <b>bold</b>, <i>leaning</i>,<br />broken.</p>"_s.arg(i);
        else
            raw += u"<p>Paragraph %1 of the chapter, long enough to be read.</p>"_s.arg(i);
    }
    const core::ContentId id = show(raw);
    // Stored as the editor writes it, and read from there, as after the writer's first save.
    const QString stored = editor.storedBody();
    document(id)->setBody(stored);
    editor.reloadCurrentDocument();
    ASSERT_TRUE(stored.contains(u"<body"_s));

    const auto appended = [](QString body, const QString& paragraph) {
        return body.insert(body.lastIndexOf(u"</body>"_s), paragraph + u"\n"_s);
    };
    const auto replaced = [](QString body, const QString& from, const QString& to) {
        EXPECT_TRUE(body.contains(from)) << from.toStdString();
        return body.replace(from, to);
    };
    // The stored paragraph that holds the text, markup and all.
    const auto paragraphHolding = [](const QString& body, const QString& text) {
        const qsizetype at = body.indexOf(text);
        const qsizetype start = body.lastIndexOf(u"<p"_s, at);
        const qsizetype end = body.indexOf(u"</p>"_s, at) + 4;
        return body.mid(start, end - start);
    };
    struct Row
    {
        const char* name;
        // What the writer does first, in the editor (may be nothing); then saved.
        std::function<void()> writer;
        // What the other program does to the stored text after.
        std::function<QString(const QString&)> change;
        // The paragraph the writer's cursor is in, and where in it.
        int cursorBlock = 30;
        int cursorColumn = 9;
        bool inPlace = true;
    };
    const auto typeAt = [this](int block, const QString& text, bool atEnd) {
        QTextCursor cursor(editor.document()->findBlockByNumber(block));
        if (atEnd)
            cursor.movePosition(QTextCursor::EndOfBlock);
        editor.setTextCursor(cursor);
        editor.insertPlainText(text);
    };
    const Row rows[] = {
        {"the agent appends", {},
         [&](const QString& body) { return appended(body, u"<p>The agent's paragraph.</p>"_s); }},
        {"the agent edits a paragraph in the middle", {},
         [&](const QString& body) {
             return replaced(body, u"Paragraph 20 of"_s, u"Paragraph 20, rewritten, of"_s);
         }},
        {"the agent removes a paragraph", {},
         [&](const QString& body) {
             return replaced(body, paragraphHolding(body, u"Paragraph 12 of"_s), {});
         }},
        {"the agent makes a word bold", {},
         [&](const QString& body) {
             return replaced(body, u"Paragraph 33 of the chapter"_s,
                             u"Paragraph 33 of the <b>chapter</b>"_s);
         }},
        {"the agent edits the paragraph the cursor is in", {},
         [&](const QString& body) {
             return replaced(body, u"Paragraph 30 of the chapter"_s,
                             u"Paragraph 30 of the agent's chapter"_s);
         }},
        {"the agent inserts a paragraph before the cursor's", {},
         [&](const QString& body) {
             const QString at = paragraphHolding(body, u"Paragraph 30 of"_s);
             return replaced(body, at, u"<p>Inserted.</p>"_s + at);
         }},
        {"the agent edits two places far apart", {},
         [&](const QString& body) {
             return appended(replaced(body, u"Paragraph 2 of"_s, u"Paragraph two of"_s),
                             u"<p>And at the end.</p>"_s);
         }},
        {"the agent inserts a paragraph at the start", {},
         [&](const QString& body) {
             const QString first = paragraphHolding(body, u"Paragraph 0 of"_s);
             return replaced(body, first, u"<p>Opening.</p>"_s + first);
         }},
        {"the agent removes the first paragraph", {},
         [&](const QString& body) {
             return replaced(body, paragraphHolding(body, u"Paragraph 0 of"_s), {});
         }},
        {"the agent appends a footnote and an embed", {},
         [&](const QString& body) {
             return appended(body, u"<p>See [^n99] and ![[Elsewhere]].</p>"_s);
         }},
        {"the agent appends a list", {},
         [&](const QString& body) { return appended(body, u"<ul><li>a</li></ul>"_s); }, 30, 9,
         false},
        {"the writer typed in the middle, the agent appends",
         [&] { typeAt(25, u" typed here"_s, true); },
         [&](const QString& body) { return appended(body, u"<p>The agent's paragraph.</p>"_s); }},
        {"the writer typed a space at a paragraph's end, the agent edits elsewhere",
         [&] { typeAt(31, u" "_s, true); },
         [&](const QString& body) {
             return replaced(body, u"Paragraph 50 of"_s, u"Paragraph fifty of"_s);
         }},
        {"the writer split a paragraph, the agent edits the next",
         [&] {
             QTextCursor cursor(editor.document()->findBlockByNumber(40));
             cursor.setPosition(cursor.position() + 9);
             editor.setTextCursor(cursor);
             editor.textCursor().insertBlock();
         },
         [&](const QString& body) {
             return replaced(body, u"Paragraph 41 of"_s, u"Paragraph forty-one of"_s);
         }},
        {"the writer made a word italic, the agent appends",
         [&] {
             QTextCursor cursor(editor.document()->findBlockByNumber(45));
             cursor.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor);
             QTextCharFormat italic;
             italic.setFontItalic(true);
             cursor.mergeCharFormat(italic);
         },
         [&](const QString& body) { return appended(body, u"<p>The agent's paragraph.</p>"_s); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from the chapter read whole, then saved and read back in place as
        // the rows before left it.
        document(id)->setBody(stored);
        editor.reloadCurrentDocument();
        if (row.writer) {
            row.writer();
            editor.commitToDocument();
        }
        const QString after = row.change(document(id)->body());
        expectFollowsAsAFullRead(id, after, appended(after, u"<p>Once more.</p>"_s),
                                 row.cursorBlock, row.cursorColumn, row.inPlace ? 50 : 0);
    }
}

// The same for a chapter stored as Markdown, as an agent writes one and appends to it.
TEST_F(DocumentEditorFollow, TakesInChangedStretchesOfMarkdownAsAFullReadWould)
{
    QStringList paragraphs;
    for (int i = 0; i < 60; ++i) {
        if (i % 10 == 7)
            paragraphs << u"Paragraph %1 cites [^n%1] and is *quiet*."_s.arg(i);
        else
            paragraphs << u"Paragraph %1 of the chapter, long enough to be read."_s.arg(i);
    }
    const QString stored = paragraphs.join(u"\n\n"_s);
    const core::ContentId id = show(stored);
    // As the server appends to a body stored as Markdown.
    const auto appended = [](const QString& body, const QString& paragraph) {
        return body + u"\n\n"_s + paragraph;
    };
    const auto replaced = [](QString body, const QString& from, const QString& to) {
        EXPECT_TRUE(body.contains(from)) << from.toStdString();
        return body.replace(from, to);
    };
    struct Row
    {
        const char* name;
        QString after;
        int kept;
    };
    const Row rows[] = {
        {"the agent appends", appended(stored, u"The agent's paragraph."_s), 50},
        {"the agent edits a paragraph in the middle",
         replaced(stored, u"Paragraph 20 of"_s, u"Paragraph 20, *rewritten*, of"_s), 50},
        {"the agent removes a paragraph",
         replaced(stored, u"Paragraph 12 of the chapter, long enough to be read.\n\n"_s, {}),
         50},
        {"the agent edits the paragraph the cursor is in",
         replaced(stored, u"Paragraph 30 of the chapter"_s, u"Paragraph 30 of the agent's"_s),
         50},
        {"the agent edits two places far apart",
         appended(replaced(stored, u"Paragraph 2 of"_s, u"Paragraph two of"_s), u"The end."_s),
         50},
        {"the agent inserts a paragraph at the start", u"Opening.\n\n"_s + stored, 50},
        {"the agent appends a footnote", appended(stored, u"See [^n99]."_s), 50},
        {"the agent appends a heading", appended(stored, u"# Part two"_s), 50},
        {"the agent appends a list", appended(stored, u"- a\n- b"_s), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        document(id)->setBody(stored);
        editor.reloadCurrentDocument();
        expectFollowsAsAFullRead(id, row.after, appended(row.after, u"Once more."_s), 30, 9,
                                 row.kept);
    }
}

// A chapter read from a text that is not cut into paragraphs as the editor writes them (rich
// text without its frame, a list that the writer then took out, Markdown with a quote), typed
// in and stored: another program's change after that is taken in by the stretches that
// changed, as for a text the editor wrote and read back, never by reading the chapter whole.
TEST_F(DocumentEditorFollow, TakesInStretchesOfTheTextTheWriterStored)
{
    const auto chapter = [](const QString& before, const QString& opening,
                            const QString& closing, const QString& between) {
        QString text = before;
        for (int i = 0; i < 60; ++i) {
            if (i > 0)
                text += between;
            text += opening + u"Paragraph %1 of the chapter, long enough to be read."_s.arg(i)
                  + closing;
        }
        return text;
    };
    struct Row
    {
        const char* name;
        QString body;
    };
    const Row rows[] = {
        {"rich text without its frame", chapter({}, u"<p>"_s, u"</p>"_s, {})},
        {"rich text with a list", chapter(u"<ul><li>one</li></ul>"_s, u"<p>"_s, u"</p>"_s, {})},
        {"Markdown", chapter({}, {}, {}, u"\n\n"_s)},
        {"Markdown with a quote", chapter(u"> A quote.\n\n"_s, {}, {}, u"\n\n"_s)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const core::ContentId id = show(row.body);
        if (row.body.startsWith(u"<ul>"_s) || row.body.startsWith(u">"_s)) {
            // The list or quote taken out: what is left reads paragraph by paragraph.
            QTextCursor first(editor.document());
            first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
            first.removeSelectedText();
            first.setBlockFormat(editor.document()->findBlockByNumber(1).blockFormat());
            first.setBlockCharFormat(editor.document()->findBlockByNumber(1).charFormat());
            QTextCursor list(editor.document());
            if (QTextList* in = list.currentList())
                in->remove(list.block());
        }
        QTextCursor typed(editor.document()->findBlockByNumber(25));
        typed.movePosition(QTextCursor::EndOfBlock);
        editor.setTextCursor(typed);
        editor.insertPlainText(u" typed here"_s);
        editor.commitToDocument();
        ASSERT_TRUE(editor.showsStoredText());
        QString after = document(id)->body();
        after.insert(after.lastIndexOf(u"</body>"_s), u"<p>The agent's paragraph.</p>\n"_s);
        QString again = after;
        again.insert(again.lastIndexOf(u"</body>"_s), u"<p>Once more.</p>\n"_s);
        expectFollowsAsAFullRead(id, after, again, 30, 9, 50);
    }
}

// The writer's cursor and selection stay on the same words when paragraphs come in or go
// elsewhere; in a paragraph that changed, the cursor stays beside the same words as after a
// full read. The view does not move.
TEST_F(DocumentEditorFollow, KeepsTheWritersPlaceSelectionAndScroll)
{
    QString body;
    for (int i = 0; i < 80; ++i)
        body += u"<p>Paragraph %1 of the chapter, long enough to be read.</p>"_s.arg(i);
    const core::ContentId id = show(body);
    editor.show();
    const QTextBlock tenth = editor.document()->findBlockByNumber(10);
    QTextCursor selection(tenth);
    selection.setPosition(tenth.position() + 10);
    selection.setPosition(tenth.position() + 22, QTextCursor::KeepAnchor);
    editor.setTextCursor(selection);
    const QString selected = editor.textCursor().selectedText();
    editor.verticalScrollBar()->setValue(editor.verticalScrollBar()->maximum() / 3);
    const int scroll = editor.verticalScrollBar()->value();
    ASSERT_GT(scroll, 0);

    struct Step
    {
        const char* name;
        QString body;
        bool keepsSelection;
    };
    const Step steps[] = {
        {"appended", body + u"<p>The agent's paragraph.</p>"_s, true},
        {"inserted ahead", u"<p>The agent's opening.</p>"_s + body
                               + u"<p>The agent's paragraph.</p>"_s,
         true},
        {"another paragraph changed", u"<p>The agent's opening, rewritten.</p>"_s + body
                                          + u"<p>The agent's paragraph.</p>"_s,
         true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        markParagraphs();
        document(id)->setBody(step.body);
        editor.followStoredText();
        EXPECT_GT(markedParagraphs(), 70);
        EXPECT_EQ(editor.textCursor().selectedText(), selected);
        EXPECT_EQ(editor.verticalScrollBar()->value(), scroll);
        EXPECT_TRUE(editor.document()->toPlainText().endsWith(u"The agent's paragraph."_s));
    }
    EXPECT_EQ(editor.textCursor().block().text(),
              u"Paragraph 10 of the chapter, long enough to be read."_s);

    // The paragraph the cursor is in changes: the cursor stays beside the same words.
    QTextCursor place = editor.textCursor();
    place.clearSelection();
    place.setPosition(place.block().position() + 9); // after "Paragraph"
    editor.setTextCursor(place);
    QString rewritten = steps[std::size(steps) - 1].body;
    rewritten.replace(u"Paragraph 10 of the chapter, long enough to be read."_s,
                      u"Paragraph 10 of the chapter, rewritten."_s);
    document(id)->setBody(rewritten);
    editor.followStoredText();
    EXPECT_EQ(editor.textCursor().block().text(), u"Paragraph 10 of the chapter, rewritten."_s);
    EXPECT_EQ(editor.textCursor().positionInBlock(), 9);
    EXPECT_FALSE(editor.textCursor().hasSelection());
}

} // namespace
} // namespace ks::test

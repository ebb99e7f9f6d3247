// One paragraph far longer than a page (a pasted book, a hostile file) in the real window: the
// editor may show it in pieces so that a key does not lay all of it out again, but what the
// writer types, finds, counts and saves is the one paragraph, character for character. (How
// long opening and typing take is measured by the desktop benchmark.)

#include "windowscenario.h"

#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "desktop/editor/documenteditor.h"
#include "desktop/editor/findreplacebar.h"
#include "desktop/editor/paragraphpieces.h"
#include "desktop/mainwindow/externalchangescontroller.h"
#include "desktop/frame/steadylabel.h"
#include "desktop/mainwindow/panels.h"
#include "support/qtprinters.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Sentences numbered so that every stretch of a few dozen characters is found once.
QString numberedProse(int sentences)
{
    QString text;
    for (int i = 0; i < sentences; ++i) {
        if (i > 0)
            text += u' ';
        text += u"Sentence %1 of the keeper who counted the gulls."_s.arg(i);
    }
    return text;
}

// A run without a space in it, each stretch of it found once.
QString numberedRun(int words)
{
    QString text;
    for (int i = 0; i < words; ++i)
        text += u"w%1"_s.arg(i, 6, 10, QChar(u'0'));
    return text;
}

// The plain text a stored body shows, read the way the editor reads it.
QString shownText(const QString& body, bool screenplay)
{
    if (screenplay)
        return body;
    QTextDocument document;
    if (!body.isEmpty() && !Qt::mightBeRichText(body))
        document.setMarkdown(body);
    else
        document.setHtml(body);
    return document.toPlainText();
}

// Equal texts; where they differ, the place and a few words around it (not the whole texts).
void expectSameText(const QString& actual, const QString& expected, const char* step)
{
    if (actual == expected)
        return;
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    ADD_FAILURE() << step << ": the texts differ at " << at << " of " << expected.size()
                  << " (" << actual.size() << " shown): \""
                  << actual.mid(std::max<qsizetype>(0, at - 30), 60).toStdString()
                  << "\" where \""
                  << expected.mid(std::max<qsizetype>(0, at - 30), 60).toStdString()
                  << "\" was expected";
}

class LongParagraph : public ks::test::WindowScenario
{
protected:
    void addDocument(ks::core::DocumentKind kind, const QString& title, const QString& body)
    {
        auto document = std::make_unique<ks::core::Document>(ks::core::ContentId::generate(),
                                                             kind, title);
        document->setBody(body);
        window().workspace().undoStack().push(std::make_unique<ks::core::AddObjectCommand>(
            window().workspace().project(), std::move(document)));
        settle();
    }

    QTextBlock block(int number) const { return editor().document()->findBlockByNumber(number); }

    // Where a stretch of the editor's text stands in the text as written: the index of the
    // first character after the block's text (`after`) or of its first character.
    static qsizetype endOf(const QString& text, const QTextBlock& piece)
    {
        const QString tail = piece.text().right(70);
        const qsizetype at = text.indexOf(tail);
        EXPECT_GE(at, 0) << "the piece's end is not in the text";
        EXPECT_EQ(text.indexOf(tail, at + 1), -1) << "the piece's end is not unique";
        return at + tail.size();
    }
    static qsizetype startOf(const QString& text, const QTextBlock& piece)
    {
        const qsizetype at = text.indexOf(piece.text().left(70));
        EXPECT_GE(at, 0) << "the piece's start is not in the text";
        return at;
    }

    void placeCursor(int position)
    {
        QTextCursor cursor(editor().document());
        cursor.setPosition(position);
        editor().setTextCursor(cursor);
    }

    // The editor's text as written out, as a fresh reader sees it.
    QString editorText(bool screenplay) const
    {
        return shownText(editor().storedBody(), screenplay);
    }
};

// Keys typed at the start, across a piece's edge (a letter, the arrow over it, a letter),
// Backspace at a piece's start, Delete at a piece's end, Return at a piece's end and a letter
// at the paragraph's end: the text kept, saved and shown again after reopening is the text
// with just those keys, and taking them all back with Undo gives the text as it was.
TEST_F(LongParagraph, TypedKeysAreStoredExactlyInEveryKindOfBody)
{
    const QString prose = numberedProse(2500);
    const QString run = numberedRun(15000);
    struct Case
    {
        const char* name;
        ks::core::DocumentKind kind;
        QString body;
    };
    const std::vector<Case> cases{
        {"Markdown prose", ks::core::DocumentKind::Prose, prose + u"\n\nLast."_s},
        {"rich text with a bold word and a footnote", ks::core::DocumentKind::Prose,
         u"<html><body><p>Sentence <b>bold</b> opens it[^n1]. "_s + prose
             + u"</p><p>Last.</p></body></html>"_s},
        {"a run without spaces", ks::core::DocumentKind::Prose, run + u"\n\nLast."_s},
        {"a screenplay's long line", ks::core::DocumentKind::Screenplay,
         prose + u"\n\nLAST."_s},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool screenplay = c.kind == ks::core::DocumentKind::Screenplay;
        const QString title = u"Long %1"_s.arg(++number);
        addDocument(c.kind, title, c.body);
        openDocument(title);
        const QString original = shownText(c.body, screenplay);
        QString expected = original;
        expectSameText(editorText(screenplay), expected, "read as it is stored");
        typeIntoEditor(QString());
        const bool pieces = editor().document()->blockCount() > 4;
        if (!screenplay)
            EXPECT_TRUE(pieces) << "the long paragraph is shown whole";

        QTest::keyClick(&editor(), Qt::Key_Home, Qt::ControlModifier);
        type(u"Ab"_s);
        expected.insert(0, u"Ab"_s);
        if (pieces) {
            // A letter before the edge, the arrow over what the edge stands for, a letter.
            const qsizetype edge = endOf(expected, block(0));
            placeCursor(block(0).position() + block(0).length() - 1);
            type(u"x"_s);
            pressKey(Qt::Key_Right);
            type(u"y"_s);
            expected.insert(edge, u'x');
            expected.insert(edge + 2, u'y');
            // Backspace at the start of a piece takes what stands before it.
            const qsizetype start = startOf(expected, block(2));
            placeCursor(block(2).position());
            pressKey(Qt::Key_Backspace);
            expected.remove(start - 1, 1);
            // Delete at the end of a piece takes what stands after it.
            const qsizetype end = endOf(expected, block(3));
            placeCursor(block(3).position() + block(3).length() - 1);
            pressKey(Qt::Key_Delete);
            expected.remove(end, 1);
            // Return at the end of a piece is a paragraph break of the writer's.
            const qsizetype split = endOf(expected, block(5));
            placeCursor(block(5).position() + block(5).length() - 1);
            pressKey(Qt::Key_Return);
            expected.insert(split, u'\n');
        } else {
            placeCursor(int(original.size() / 2));
            type(u"x"_s);
            expected.insert(original.size() / 2, u'x');
        }
        // A letter at the end of the long paragraph.
        const qsizetype last = expected.lastIndexOf(u'\n');
        placeCursor(editor().document()->lastBlock().position() - 1);
        type(u"Q"_s);
        expected.insert(last, u'Q');
        expectSameText(editorText(screenplay), expected, "typed");

        // Every key taken back, and done again.
        for (int i = 0; i < 40 && editor().document()->isUndoAvailable(); ++i)
            pressKey(Qt::Key_Z, Qt::ControlModifier);
        expectSameText(editorText(screenplay), original, "undone");
        for (int i = 0; i < 40 && editor().document()->isRedoAvailable(); ++i)
            pressKey(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        expectSameText(editorText(screenplay), expected, "redone");

        save();
        const ks::core::Document* stored = documentTitled(title);
        ASSERT_NE(stored, nullptr);
        expectSameText(shownText(stored->body(), screenplay), expected, "saved");
        expectModelMatchesDisk(u"saved"_s);
        if (!screenplay) {
            // The long paragraph keeps its own spacing above and below and its indent.
            QTextDocument before;
            QTextDocument after;
            if (Qt::mightBeRichText(c.body))
                before.setHtml(c.body);
            else
                before.setMarkdown(c.body);
            after.setHtml(stored->body());
            const QTextBlockFormat was = before.firstBlock().blockFormat();
            const QTextBlockFormat is = after.firstBlock().blockFormat();
            EXPECT_EQ(is.topMargin(), was.topMargin());
            EXPECT_EQ(is.bottomMargin(), was.bottomMargin());
            EXPECT_EQ(is.textIndent(), was.textIndent());
        }
        if (c.body.contains(u"<b>"_s)) {
            QTextDocument read;
            read.setHtml(stored->body());
            QTextCursor bold(&read);
            bold.setPosition(int(read.toPlainText().indexOf(u"bold"_s)) + 2);
            EXPECT_EQ(bold.charFormat().fontWeight(), QFont::Bold) << "the bold word";
            EXPECT_TRUE(stored->body().contains(u"[^n1]"_s)) << "the footnote";
        }

        // Shown again from what was stored.
        openDocument(u"Chapter One"_s);
        openDocument(title);
        expectSameText(editorText(screenplay), expected, "reopened");
    }
}

// Find and Replace in the editor finds a phrase that runs across a piece's edge, and replaces
// it where it stands; the status bar counts the words of the paragraph as written.
TEST_F(LongParagraph, FindReplaceAndWordCountSeeOneParagraph)
{
    const QString prose = numberedProse(2500);
    addDocument(ks::core::DocumentKind::Prose, u"Long"_s, prose + u"\n\nLast."_s);
    openDocument(u"Long"_s);
    ASSERT_GT(editor().document()->blockCount(), 4) << "the long paragraph is shown whole";
    const int words = ks::core::countWords(prose + u"\n\nLast."_s);
    auto* count = window().panels().wordCount;
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->text(), u"%1 words"_s.arg(words));

    // The last word of the first piece, the space its edge stands for, the first of the next.
    const QString before = block(0).text().section(u' ', -1);
    const QString after = block(1).text().section(u' ', 0, 0);
    const QString phrase = before + u' ' + after;
    typeIntoEditor(QString());
    QTest::keyClick(&editor(), Qt::Key_Home, Qt::ControlModifier);
    trigger(u"edit.replace"_s);
    QPointer<ks::desktop::FindReplaceBar> bar = window().panels().findBar;
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    click(bar->findField());
    bar->findField()->selectAll();
    type(phrase);
    click(bar->replaceField());
    type(u"JOINED"_s);
    click(bar->findField());
    pressKey(Qt::Key_Return);
    EXPECT_EQ(editor().markedText(editor().textCursor()), phrase) << "found across the edge";
    auto* replace = ks::test::childWithToolTip<QPushButton>(
        bar, u"Replace the current match and find the next"_s);
    ASSERT_NE(replace, nullptr);
    click(replace);
    QString expected = shownText(prose + u"\n\nLast."_s, false);
    expected.replace(expected.indexOf(phrase), phrase.size(), u"JOINED"_s);
    expectSameText(shownText(editor().storedBody(), false), expected, "replaced");
    EXPECT_EQ(count->text(), u"%1 words"_s.arg(words - 1));
    save();
    expectSameText(shownText(documentTitled(u"Long"_s)->body(), false), expected, "saved");
}

// The misspelt word at the far end of the paragraph is marked once the window has had time,
// and a key typed meanwhile lands where the writer typed it.
TEST_F(LongParagraph, SpellingIsMarkedToTheFarEnd)
{
    const QString prose = numberedProse(4000) + u" Zxvbnm."_s;
    addDocument(ks::core::DocumentKind::Prose, u"Long"_s, prose);
    openDocument(u"Long"_s);
    typeIntoEditor(u"Q"_s);
    const auto farEndMarked = [&] {
        const QTextBlock piece = editor().document()->lastBlock();
        const int far = piece.length() - 4;
        for (const QTextLayout::FormatRange& range : piece.layout()->formats())
            if (range.start <= far && far < range.start + range.length
                && range.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
                return true;
        return false;
    };
    for (int waited = 0; !farEndMarked() && waited < 60000; waited += 20)
        settle(20);
    EXPECT_TRUE(farEndMarked());
    EXPECT_TRUE(editor().storedBody().contains(u"Zxvbnm.Q"_s));
}

// A paragraph another program lengthens far beyond a page while the chapter is open is taken
// in as pieces, as one read at opening is, and stays one paragraph: a key typed at its end
// lands there, and the text stored is the paragraph with that key.
TEST_F(LongParagraph, AParagraphLengthenedFromOutsideIsShownInPiecesAndStaysOne)
{
    addDocument(ks::core::DocumentKind::Prose, u"Growing"_s, u"Short start.\n\nLast."_s);
    save();
    openDocument(u"Growing"_s);
    const QString prose = numberedProse(2500);
    const QByteArray reply = callServer(u"append_to_document"_s,
                                        {{u"title"_s, u"Growing"_s}, {u"text"_s, prose}});
    ASSERT_TRUE(reply.contains("Appended")) << reply.left(300).toStdString();
    window().externalChanges().checkExternalChanges();
    for (int waited = 0; !editor().toPlainText().endsWith(prose.right(60)) && waited < 30000;
         waited += 20)
        settle(20);
    const QString taken = editorText(false);
    ASSERT_EQ(taken.count(u'\n'), 2) << "the chapter is not three paragraphs";
    expectSameText(taken.section(u'\n', 2), prose, "the paragraph taken in");
    for (QTextBlock piece = editor().document()->begin(); piece.isValid(); piece = piece.next())
        EXPECT_LE(piece.length() - 1, ks::desktop::kLongestPiece)
            << "block " << piece.blockNumber() << " is not cut into pieces";

    typeIntoEditor(u"Q"_s);
    expectSameText(editorText(false), taken + u"Q"_s, "after a key at its end");
    save();
    expectSameText(shownText(documentTitled(u"Growing"_s)->body(), false), taken + u"Q"_s,
                   "stored");

    // Another change beside the pieces is taken in with them as they are: they stay in place
    // (a place in one of them stays where it was), not put in again.
    QTextCursor place(editor().document());
    place.setPosition(block(4).position() + 5);
    const int placed = place.position();
    ASSERT_TRUE(callServer(u"append_to_document"_s,
                           {{u"title"_s, u"Growing"_s}, {u"text"_s, u"Coda."_s}})
                    .contains("Appended"));
    window().externalChanges().checkExternalChanges();
    for (int waited = 0; !editor().toPlainText().endsWith(u"Coda."_s) && waited < 30000;
         waited += 20)
        settle(20);
    expectSameText(editorText(false), taken + u"Q\nCoda."_s, "after the second change");
    EXPECT_EQ(place.position(), placed);
}


// The writer types at the end of a chapter holding a long paragraph and saves while an agent
// appends to it: the paragraph, every typed line and every append stay.
TEST_F(LongParagraph, WriterAndAgentOnALongChapterKeepEverything)
{
    const QString prose = numberedProse(20000);
    addDocument(ks::core::DocumentKind::Prose, u"Shared"_s, prose + u"\n\nLast."_s);
    save();
    openDocument(u"Shared"_s);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        const QString agent = u"Agent line %1."_s.arg(round);
        ASSERT_TRUE(callServer(u"append_to_document"_s,
                               {{u"title"_s, u"Shared"_s}, {u"text"_s, agent}})
                        .contains("Appended"));
        window().externalChanges().checkExternalChanges();
        for (int waited = 0; !editor().toPlainText().contains(agent) && waited < 30000;
             waited += 20)
            settle(20);
        typeIntoEditor(u" Writer %1."_s.arg(round));
        // The agent goes on while the writer's line is not saved yet.
        ASSERT_TRUE(callServer(u"append_to_document"_s,
                               {{u"title"_s, u"Shared"_s}, {u"text"_s, agent + u" Again."_s}})
                        .contains("Appended"));
        pressKey(Qt::Key_S, Qt::ControlModifier);
        settle(50);
        ASSERT_TRUE(settleOpening());
        const QString stored = shownText(documentTitled(u"Shared"_s)->body(), false);
        expectSameText(stored.left(prose.size()), prose, "the long paragraph");
        for (int i = 1; i <= round; ++i) {
            EXPECT_TRUE(stored.contains(u"Agent line %1."_s.arg(i))) << i;
            EXPECT_TRUE(stored.contains(u"Writer %1."_s.arg(i))) << i;
        }
    }
}

} // namespace

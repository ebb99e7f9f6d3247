/*
 * Drives a find and replace bar against a real text editor and checks the text, cursor and status
 * label afterwards. The shared fixture attaches the bar to the editor, loads text with the cursor
 * at a chosen position, and reads the status. Tests fill the bar's fields first and then call its
 * search or replace methods, since those take the pattern from the fields and the starting point
 * from the editor's cursor.
 */
#include "desktop/editor/findreplacebar.h"

#include "support/qtprinters.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace ks::test {
namespace {

class FindReplaceBarTest : public testing::Test
{
protected:
    FindReplaceBarTest() : bar(&editor) {}

    void setText(const QString& text, int cursor)
    {
        editor.setPlainText(text);
        QTextCursor c(editor.document());
        c.setPosition(cursor);
        editor.setTextCursor(c);
    }

    QString status() const { return bar.statusLabel()->text(); }

    // The editor must stay declared before the bar, because the bar is constructed with its
    // address and has to be destroyed first.
    QTextEdit editor;
    desktop::FindReplaceBar bar;
};

TEST_F(FindReplaceBarTest, NextWrapsAndReportsWhatItFound)
{
    // Position 12 lies inside the second "alpha" (11 to 16), past "beta" at 6, so the search can
    // succeed only by wrapping.
    setText(QStringLiteral("alpha beta alpha"), 12);
    bar.findField()->setText(QStringLiteral("beta"));
    EXPECT_TRUE(bar.findNext());
    EXPECT_EQ(status(), QStringLiteral("Wrapped"));
    EXPECT_EQ(editor.textCursor().selectionStart(), 6);
    // The sole match is already selected, so searching on from its end wraps round to the same
    // word.
    EXPECT_TRUE(bar.findNext());
    EXPECT_EQ(status(), QStringLiteral("Wrapped"));

    bar.findField()->setText(QStringLiteral("gamma"));
    EXPECT_FALSE(bar.findNext());
    EXPECT_EQ(status(), QStringLiteral("Not found"));
    // A failed search does not return to the earlier match: the selection at 6 is gone and the
    // cursor sits at 0.
    EXPECT_EQ(editor.textCursor().position(), 0);

    bar.findField()->setText(QStringLiteral("alpha"));
    EXPECT_TRUE(bar.findPrevious());
    EXPECT_EQ(editor.textCursor().selectionStart(), 11);
    EXPECT_EQ(status(), QStringLiteral("Wrapped"));
    // This step from 11 back to 0 needs no wrap, so the earlier "Wrapped" must be cleared.
    EXPECT_TRUE(bar.findPrevious());
    EXPECT_EQ(editor.textCursor().selectionStart(), 0);
    EXPECT_TRUE(status().isEmpty());
}

TEST_F(FindReplaceBarTest, RegexReplacementSwapsCapturesAndKeepsOtherEscapes)
{
    setText(QStringLiteral("one two\nthree four"), 0);
    bar.regexBox()->setChecked(true);
    EXPECT_FALSE(bar.wholeWordBox()->isEnabled());
    bar.findField()->setText(QStringLiteral("(\\w+) (\\w+)"));
    bar.replaceField()->setText(QStringLiteral("\\2 \\1"));
    bar.replaceAll();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("two one\nfour three"));
    EXPECT_EQ(status(), QStringLiteral("Replaced 2"));
    // A single undo has to bring back both lines, so the two replacements form one undo step.
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("one two\nthree four"));

    bar.findField()->setText(QStringLiteral("("));
    bar.replaceAll();
    EXPECT_EQ(status(), QStringLiteral("Invalid pattern"));
    EXPECT_FALSE(bar.findNext());
    bar.regexBox()->setChecked(false);
    EXPECT_TRUE(bar.wholeWordBox()->isEnabled());
}

TEST_F(FindReplaceBarTest, ReplaceOnlyChangesAMatchingSelection)
{
    setText(QStringLiteral("cat cot cat"), 0);
    bar.findField()->setText(QStringLiteral("cat"));
    bar.replaceField()->setText(QStringLiteral("dog"));
    // Only the "c" of the first "cat" is selected. That is not a whole match, so the first replace
    // changes nothing and moves on to the "cat" at 8.
    editor.moveCursor(QTextCursor::Right, QTextCursor::KeepAnchor);
    bar.replaceCurrent();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("cat cot cat"));
    EXPECT_EQ(editor.textCursor().selectionStart(), 8);
    // Now the selection is a match: it becomes "dog", and the search for the next one wraps to 0.
    bar.replaceCurrent();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("cat cot dog"));
    EXPECT_EQ(editor.textCursor().selectionStart(), 0);
    EXPECT_EQ(status(), QStringLiteral("Wrapped"));
}

TEST_F(FindReplaceBarTest, EmptyMatchesStopAtTheLimit)
{
    setText(QStringLiteral("ab"), 0);
    bar.regexBox()->setChecked(true);
    bar.findField()->setText(QStringLiteral("x*"));
    bar.replaceField()->setText(QStringLiteral("-"));
    bar.replaceAll();
    // The limit is the document's character count (two letters and the paragraph's end)
    // plus one: exactly four replacements, the empty match found again after each.
    EXPECT_EQ(status(), QStringLiteral("Replaced 4"));
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("----ab"));
    editor.undo();
    EXPECT_EQ(editor.toPlainText(), QStringLiteral("ab")) << "one step";
}

TEST_F(FindReplaceBarTest, ShowBarTakesOnlyASingleParagraphSelection)
{
    setText(QStringLiteral("first\nsecond"), 0);
    // The selection now spans both paragraphs, so showing the bar must leave "keep" in the find
    // field.
    editor.moveCursor(QTextCursor::End, QTextCursor::KeepAnchor);
    bar.findField()->setText(QStringLiteral("keep"));
    bar.showBar(false);
    EXPECT_EQ(bar.findField()->text(), QStringLiteral("keep"));
    editor.moveCursor(QTextCursor::Start);
    editor.moveCursor(QTextCursor::EndOfWord, QTextCursor::KeepAnchor);
    bar.showBar(true);
    EXPECT_EQ(bar.findField()->text(), QStringLiteral("first"));
    EXPECT_FALSE(bar.isHidden());
    bar.closeBar();
    EXPECT_TRUE(bar.isHidden());
}

} // namespace
} // namespace ks::test

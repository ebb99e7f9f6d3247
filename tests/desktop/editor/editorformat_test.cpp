/*
 * Runs the editor's formatting commands on small texts and reads the outcome back from the
 * underlying Qt document through cursors, not from the editor's own state alone. Each test loads
 * its content with show, places the cursor or a selection, then calls commands in sequence, so
 * later steps depend on the format and selection left by earlier ones. Out-of-range arguments are
 * mixed in to pin down which are clamped, which are ignored and which clear a format.
 */
#include "editortesting.h"

#include "support/qtprinters.h"

#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>

namespace ks::test {
namespace {

class EditorFormat : public EditorTest
{
protected:
    // A cursor reports the format of the character before it, so formatAt(2) describes the second
    // character. At the start of a block that has text, Qt uses the character after it instead.
    QTextCharFormat formatAt(int position)
    {
        QTextCursor cursor(editor.document());
        cursor.setPosition(position);
        return cursor.charFormat();
    }
};

TEST_F(EditorFormat, ParagraphStylesSetEveryPropertyOfTheirRow)
{
    struct Row
    {
        int index;
        int heading;
        Qt::Alignment alignment;
        qreal margin;
        int sizeAdjustment;
        int weight;
        bool italic;
    };
    // The rows are applied one over another to the same paragraph, so their order matters. Row 0
    // follows a centred, bold, enlarged heading and must undo all three, which catches a style
    // that sets only the properties it cares about.
    const std::vector<Row> rows{
        {1, 1, Qt::AlignHCenter, 0, 4, 700, false}, {0, 0, Qt::AlignLeft, 0, 0, 400, false},
        {4, 3, Qt::AlignLeft, 0, 1, 700, false},    {5, 0, Qt::AlignLeft, 32, 0, 400, true},
        {6, 0, Qt::AlignHCenter, 0, -1, 400, true},
    };
    show(QStringLiteral("A line of prose"));
    EXPECT_EQ(editor.paragraphStyleNames().size(), 7);
    EXPECT_EQ(editor.paragraphStyleNames().at(5), QStringLiteral("Block Quote"));
    placeCursor(3);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        editor.applyParagraphStyle(row.index);
        const QTextBlockFormat block = editor.textCursor().blockFormat();
        EXPECT_EQ(block.headingLevel(), row.heading);
        // Masking leaves out the vertical alignment bits, which the table does not describe.
        EXPECT_EQ(block.alignment() & Qt::AlignHorizontal_Mask, row.alignment);
        EXPECT_EQ(block.leftMargin(), row.margin);
        EXPECT_EQ(block.rightMargin(), row.margin);
        // The cursor stands at 3 but the check reads at 8, proving that the style covers the whole
        // paragraph and not just the cursor's spot.
        const QTextCharFormat character = formatAt(8);
        EXPECT_EQ(character.intProperty(QTextFormat::FontSizeAdjustment), row.sizeAdjustment);
        EXPECT_EQ(character.fontWeight(), row.weight);
        EXPECT_EQ(character.fontItalic(), row.italic);
    }
    // Seven styles make 0 to 6 the valid indexes, so 7 and -1 must leave the paragraph as it was.
    editor.applyParagraphStyle(7);
    editor.applyParagraphStyle(-1);
    EXPECT_EQ(editor.textCursor().blockFormat().headingLevel(), 0);
}

TEST_F(EditorFormat, ParagraphOperationsKeepTheirLimits)
{
    show(QStringLiteral("Para"));
    editor.changeIndent(-1);
    EXPECT_EQ(editor.textCursor().blockFormat().indent(), 0);
    // Starting from 0, the step of -1 was clamped and not remembered, so adding 2 gives 2 and not
    // 1.
    editor.changeIndent(2);
    EXPECT_EQ(editor.textCursor().blockFormat().indent(), 2);
    // Zero is raised to 1, the smallest proportional height, which Qt reads as a percentage.
    editor.setLineSpacing(0);
    EXPECT_EQ(editor.textCursor().blockFormat().lineHeight(), 1);
    EXPECT_EQ(editor.textCursor().blockFormat().lineHeightType(),
              int(QTextBlockFormat::ProportionalHeight));
    editor.applyParagraphStyle(5);
    // The call works as a toggle: style 5 has set margins of 32, the first call removes them and
    // the second brings them back.
    editor.setParagraphSideMargins();
    EXPECT_EQ(editor.textCursor().blockFormat().leftMargin(), 0);
    editor.setParagraphSideMargins();
    EXPECT_EQ(editor.textCursor().blockFormat().rightMargin(), 32);
}

TEST_F(EditorFormat, TablesHaveAtLeastOneCellAndCanGrowAndShrink)
{
    show(QString());
    // With no table at the cursor this must simply do nothing.
    editor.removeTableRow();
    // Zero rows are raised to one, giving a 1 by 3 table with the cursor left in its first column,
    // where the row and column commands below need it.
    editor.insertTable(0, 3);
    QTextTable* table = editor.textCursor().currentTable();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rows(), 1);
    EXPECT_EQ(table->columns(), 3);
    EXPECT_EQ(table->cellAt(editor.textCursor()).column(), 0);
    editor.insertTableRow(false);
    editor.insertTableColumn(true);
    EXPECT_EQ(table->rows(), 2);
    EXPECT_EQ(table->columns(), 4);
    // Each removal takes away one line and leaves the table standing, so the table pointer taken
    // earlier stays valid.
    editor.removeTableColumn();
    editor.removeTableRow();
    EXPECT_EQ(table->rows(), 1);
    EXPECT_EQ(table->columns(), 3);
}

TEST_F(EditorFormat, CharacterTogglesReadTheCurrentFormat)
{
    show(QStringLiteral("word"));
    editor.selectRange(0, 4);
    editor.toggleBold();
    EXPECT_EQ(formatAt(2).fontWeight(), 700);
    editor.toggleBold();
    EXPECT_EQ(formatAt(2).fontWeight(), 400);
    editor.toggleSuperscript();
    EXPECT_EQ(formatAt(2).verticalAlignment(), QTextCharFormat::AlignSuperScript);
    // Superscript and subscript share one vertical alignment property, so turning one on replaces
    // the other, and only repeating the same toggle returns to normal.
    editor.toggleSubscript();
    EXPECT_EQ(formatAt(2).verticalAlignment(), QTextCharFormat::AlignSubScript);
    editor.toggleSubscript();
    EXPECT_EQ(formatAt(2).verticalAlignment(), QTextCharFormat::AlignNormal);
    editor.toggleUnderline();
    EXPECT_EQ(formatAt(2).underlineStyle(), QTextCharFormat::SingleUnderline);
    editor.toggleStrikeOut();
    EXPECT_TRUE(formatAt(2).fontStrikeOut());
    editor.applyHighlightColor(Qt::yellow);
    EXPECT_EQ(formatAt(2).background().color(), QColor(Qt::yellow));
    // An invalid colour means no highlight and clears the brush, whereas the invalid text colour
    // and zero size below must not leave a property behind.
    editor.applyHighlightColor(QColor());
    EXPECT_EQ(formatAt(2).background().style(), Qt::NoBrush);
    editor.applyTextColor(QColor());
    editor.applyFontSize(0);
    editor.applyFontFamily(QString());
    EXPECT_FALSE(formatAt(2).hasProperty(QTextFormat::ForegroundBrush));
    EXPECT_FALSE(formatAt(2).hasProperty(QTextFormat::FontPointSize));
}

TEST_F(EditorFormat, ClearFormattingKeepsInlineObjects)
{
    show(QStringLiteral("<p><b>bold [^n] word</b> rest</p>"));
    ASSERT_EQ(editor.footnoteIdsInOrder(), QStringList{"n"});
    // Counting the footnote marker as one inline object, the bold run is 5 + 1 + 5 = 11 characters
    // long.
    editor.selectRange(0, 11);
    editor.clearFormatting();
    EXPECT_EQ(formatAt(2).fontWeight(), 400);
    // Qt stores an inline object's data in its character format, so clearing the format wholesale
    // would lose the footnote along with the bold.
    EXPECT_EQ(editor.footnoteIdsInOrder(), QStringList{"n"});
    // Without a selection the word under the cursor is cleared.
    editor.selectRange(12, 0);
    editor.applyParagraphStyle(0);
    placeCursor(14);
    editor.toggleItalic();
    editor.clearFormatting();
    EXPECT_FALSE(editor.currentCharFormat().fontItalic());
}

TEST_F(EditorFormat, ResizingAnImageKeepsOrDropsTheAspect)
{
    show(QStringLiteral("<p>x<img src=\"pic.png\" width=\"800\" height=\"600\"></p>"));
    QTextCursor image(editor.document());
    // The x fills position 0, so the image is the single character between 1 and 2.
    image.setPosition(1);
    image.setPosition(2, QTextCursor::KeepAnchor);
    ASSERT_TRUE(image.charFormat().isImageFormat());
    int asked = 0;
    // The prompt receives the current width and returns a new width plus whether to keep the
    // aspect: 800 by 600 at width 400 gives height 300.
    editor.setImageSizePrompt([&](int width) {
        asked = width;
        return desktop::DocumentEditor::ImageSizeChoice{400, true};
    });
    editor.resizeImageAt(image);
    EXPECT_EQ(asked, 800);
    QTextCursor check(editor.document());
    check.setPosition(2);
    EXPECT_EQ(check.charFormat().toImageFormat().width(), 400);
    EXPECT_EQ(check.charFormat().toImageFormat().height(), 300);

    editor.setImageSizePrompt(
        [](int) { return desktop::DocumentEditor::ImageSizeChoice{200, false}; });
    editor.resizeImageAt(image);
    // Without the aspect only the width changes, so the height stays at the 300 left by the first
    // resize.
    EXPECT_EQ(check.charFormat().toImageFormat().width(), 200);
    EXPECT_EQ(check.charFormat().toImageFormat().height(), 300);

    // An empty result stands for a cancelled prompt and leaves the image at its last size.
    editor.setImageSizePrompt([](int) { return std::nullopt; });
    editor.resizeImageAt(image);
    EXPECT_EQ(check.charFormat().toImageFormat().width(), 200);
}

TEST_F(EditorFormat, HorizontalRuleIsFollowedByAnOrdinaryParagraph)
{
    show(QStringLiteral("above"));
    editor.moveCursor(QTextCursor::End);
    editor.insertHorizontalRule();
    EXPECT_TRUE(editor.textCursor().block().previous().blockFormat().hasProperty(
        QTextFormat::BlockTrailingHorizontalRulerWidth));
    // A new block takes over the format of the one before it unless given its own, so the ruler
    // property has to be kept out of the paragraph that follows.
    EXPECT_FALSE(editor.textCursor().blockFormat().hasProperty(
        QTextFormat::BlockTrailingHorizontalRulerWidth));
    editor.insertBulletList();
    ASSERT_NE(editor.textCursor().currentList(), nullptr);
    EXPECT_EQ(editor.textCursor().currentList()->format().style(), QTextListFormat::ListDisc);
}

} // namespace
} // namespace ks::test

// The block structure that the HTML renderer and the word-processor exports share.

#include "app/text/markdownblocks.h"

#include "support/qtprinters.h"

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using MdKind = MarkdownBlock::Kind;

// Fills in the parts that most kinds need; level stays 0 unless a heading passes its own, as
// block(MdKind::Heading, {"Part"}, 2) does for "## Part". What texts holds depends on the kind:
// lines for a paragraph or quote, items for a list, nothing for a rule.
MarkdownBlock block(MdKind kind, QStringList texts, int level = 0)
{
    MarkdownBlock made;
    made.kind = kind;
    made.texts = std::move(texts);
    made.level = level;
    return made;
}

// The header cells travel in texts, so a table's first row is not among its rows. Rows may be
// shorter or longer than the header.
MarkdownBlock table(QStringList header, QStringList alignments, QList<QStringList> rows)
{
    MarkdownBlock made = block(MdKind::Table, std::move(header));
    made.alignments = std::move(alignments);
    made.rows = std::move(rows);
    return made;
}

// Written for failure messages: each block gives its kind as a number, its level and its texts,
// then one pair of braces per table row. Alignments are left out, so two tables that differ only
// there print alike.
std::string describe(const std::vector<MarkdownBlock>& blocks)
{
    std::string text;
    for (const MarkdownBlock& b : blocks) {
        text += std::to_string(int(b.kind)) + ":" + std::to_string(b.level) + "["
            + b.texts.join(u'|').toStdString() + "]";
        for (const QStringList& row : b.rows)
            text += "{" + row.join(u'|').toStdString() + "}";
        text += " ";
    }
    return text;
}

TEST(MarkdownBlocksTest, ReadsTheDialectsBlocks)
{
    struct Case
    {
        const char* name;
        QString markdown;
        std::vector<MarkdownBlock> blocks;
    };
    // In the table case the parser keeps rows as ragged as they were written: the Gull row has two
    // cells and the Tern row four under a header of three. Fitting them to the columns is left to
    // whoever renders them. The escaped pipe is already resolved, so "Tern \| II" arrives as one
    // cell.
    const std::vector<Case> cases{
        {"nothing", "\n \n", {}},
        {"paragraph lines trimmed, blank lines between paragraphs",
         "  First\nline \n\t\nSecond", {block(MdKind::Paragraph, {"First", "line"}),
                                       block(MdKind::Paragraph, {"Second"})}},
        {"a heading inside a paragraph closes it", "Text\n## Part\nMore",
         {block(MdKind::Paragraph, {"Text"}), block(MdKind::Heading, {"Part"}, 2),
          block(MdKind::Paragraph, {"More"})}},
        {"bullets of both marks make one list; a paragraph line closes it",
         "- one\n* two\nafter",
         {block(MdKind::List, {"one", "two"}), block(MdKind::Paragraph, {"after"})}},
        {"quote lines", "> a\n>b\n\n> c",
         {block(MdKind::Quote, {"a", "b"}), block(MdKind::Quote, {"c"})}},
        {"scene breaks, also inside a paragraph", "a\n* * *\nb\n\n---",
         {block(MdKind::Paragraph, {"a"}), block(MdKind::Rule, {}), block(MdKind::Paragraph, {"b"}),
          block(MdKind::Rule, {})}},
        {"a table with alignments and ragged rows",
         "Before\n| Ship | Crew | Port |\n|:---|---:|:-:|\n| Gull | 12 |\n"
         "| Tern \\| II | 8 | Oslo | x |\nafter",
         {block(MdKind::Paragraph, {"Before"}),
          table({"Ship", "Crew", "Port"}, {"left", "right", "center"},
                {{"Gull", "12"}, {"Tern | II", "8", "Oslo", "x"}}),
          block(MdKind::Paragraph, {"after"})}},
        {"what the dialect lacks stays paragraph text", "1. one\n+ two\n#tag",
         {block(MdKind::Paragraph, {"1. one", "+ two", "#tag"})}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MarkdownBlocks parsed = parseMarkdownBlocks(c.markdown);
        EXPECT_EQ(parsed.blocks, c.blocks) << describe(parsed.blocks);
        EXPECT_TRUE(parsed.footnotes.empty());
    }
}

// Numbers follow the first reference in the text, not the order of the definitions: b is cited
// first and gets 1 although a is defined above it, and citing b again takes no new number.
TEST(MarkdownBlocksTest, NumbersTheNotesTheTextRefersTo)
{
    const MarkdownBlocks parsed = parseMarkdownBlocks(
        "B[^b] then A[^a] and B[^b] again; [^none] has no note.\n\n"
        "[^a]: First note\n[^b]: Old\n[^b]: Second note\n[^unused]: Never cited");
    ASSERT_EQ(parsed.blocks.size(), 1u) << "definition lines are no block";
    // The list is in number order, so note n sits at index n - 1. Of the two definitions of b the
    // later one wins.
    EXPECT_EQ(parsed.footnotes, (std::vector<MarkdownFootnote>{{"b", "Second note"},
                                                               {"a", "First note"}}));
    EXPECT_EQ(parsed.footnoteNumbers.value("b"), 1);
    EXPECT_EQ(parsed.footnoteNumbers.value("a"), 2);
    // A reference without a note and a note without a reference both stay out of the map.
    EXPECT_FALSE(parsed.footnoteNumbers.contains("none"));
    EXPECT_FALSE(parsed.footnoteNumbers.contains("unused"));
}

} // namespace
} // namespace ks::app

/*
 * Checks how a document body is told apart as rich or plain text and how new text is added to it.
 * isRichTextBody judges by the start of the body, appendToBody adds text in the form that the body
 * already has, and plainTextToHtmlParagraphs turns text into paragraphs or into nothing when it is
 * blank.
 */
#include "mcp/tools/documents/documentbody.h"

#include <gtest/gtest.h>

namespace ks::app {
namespace {

TEST(McpDocumentBody, TellsRichTextFromPlainText)
{
    struct Case
    {
        const char* body;
        bool rich;
    };
    // A document type declaration must come first, though white space may precede it and its case
    // does not matter. An html tag alone is not enough, and a declaration further down in markdown
    // does not count.
    const std::vector<Case> cases = {
        {"<!DOCTYPE html><html></html>", true},
        {"\n\n  <!doctype html>\n<html>", true},
        {"<html><body>no declaration</body></html>", false},
        {"# Heading\n\n<!DOCTYPE html>", false},
        {"", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isRichTextBody(c.body), c.rich) << c.body;
}

TEST(McpDocumentBody, AppendKeepsTheStoredForm)
{
    const QString twoBlocks = "She ran.\n\nThe door slammed.";
    // A line break follows each paragraph, so the closing body tag lands on a line of its own.
    const QString paragraphs = "<p>She ran.</p>\n<p>The door slammed.</p>\n";
    struct Case
    {
        const char* name;
        QString body;
        QString text;
        QString expected;
    };
    // In the second row the first closing tag sits inside a comment, where inserted text would be
    // invisible, so the last one is used. Text for the plain path is not trimmed, and a blank body
    // is replaced instead of being kept in front of the blank line.
    const std::vector<Case> cases = {
        {"rich text: paragraphs before the closing body tag",
         "<!DOCTYPE html><html><body><p>Old</p></body></html>", twoBlocks,
         "<!DOCTYPE html><html><body><p>Old</p>" + paragraphs + "</body></html>"},
        {"rich text: the last closing tag, found without regard to case",
         "<!DOCTYPE html><body><!-- </body> --><p>Old</p></BODY>\n</html>", twoBlocks,
         "<!DOCTYPE html><body><!-- </body> --><p>Old</p>" + paragraphs + "</BODY>\n</html>"},
        {"rich text: markup in the text is escaped, single line breaks kept",
         "<!DOCTYPE html><body></body>", "  a < b & \"c\"\nnext line  \n\n\n\n",
         "<!DOCTYPE html><body><p>a &lt; b &amp; &quot;c&quot;<br />next line</p>\n</body>"},
        {"rich text without a closing body tag takes the plain path",
         "<!DOCTYPE html><p>Old</p>", "New", "<!DOCTYPE html><p>Old</p>\n\nNew"},
        {"markdown: the text as sent after a blank line", "# One\n\nOld.", twoBlocks,
         "# One\n\nOld.\n\n" + twoBlocks},
        {"an empty body becomes the text alone", "", "  New *text*\n", "  New *text*\n"},
        {"a blank body becomes the text alone", " \n\t", twoBlocks, twoBlocks},
    };
    for (const Case& c : cases)
        EXPECT_EQ(appendToBody(c.body, c.text), c.expected) << c.name;
}

TEST(McpDocumentBody, ParagraphsOfBlankTextAreEmpty)
{
    EXPECT_EQ(plainTextToHtmlParagraphs(""), "");
    // A line of spaces between line breaks is blank too and gives no empty paragraph.
    EXPECT_EQ(plainTextToHtmlParagraphs("\n\n  \n\n\n\n"), "");
    EXPECT_EQ(plainTextToHtmlParagraphs("\n\none\n\n"), "<p>one</p>\n");
}

} // namespace
} // namespace ks::app

/*
 * Checks two ways of turning a stored body into text. Both convert a body that opens with an HTML
 * doctype and return other text, such as markdown, unchanged. htmlToPlainText runs the content
 * together on one line, while htmlToReadableText keeps paragraphs, headings, list items and line
 * breaks apart.
 */
#include "app/timeline/htmltext.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

TEST(HtmlToPlainTextTest, StripsWholeHtmlDocumentsAndLeavesOtherTextAlone)
{
    struct Case
    {
        const char* name;
        QString body;
        QString expected;
    };
    // The doctype is matched in either case and after leading blanks. Decoding must happen once:
    // if &amp; were decoded before &nbsp;, the text &amp;nbsp; would end up as a blank. Tag names
    // have to match in full, or the headline element would vanish along with head. A < with no
    // closing > is kept as text.
    const std::vector<Case> cases = {
        {"markdown with tags and entities is untouched", "# A &amp; <b>b</b>\n\nline two  ",
         "# A &amp; <b>b</b>\n\nline two  "},
        {"lower-case declaration after blanks is html", "  \n<!doctype html><p>Hi</p>", "Hi"},
        {"paragraphs stay apart, entities decoded",
         "<!DOCTYPE html><p>A&amp;B</p><p>x &lt; y</p>", "A&B x < y"},
        {"escaped entity is decoded once", "<!DOCTYPE html><p>&amp;nbsp;</p>", "&nbsp;"},
        {"the six entities", "<!DOCTYPE html>&lt;&gt;&quot;&#39;a&nbsp;b", "<>\"'a b"},
        {"other entities survive", "<!DOCTYPE html><p>a&mdash;b</p>", "a&mdash;b"},
        {"multi-line style block in capitals disappears",
         "<!DOCTYPE html><STYLE type=\"x\">\np { color: red; }\n</STYLE><p>Text</p>", "Text"},
        {"head with title and script removed",
         "<!DOCTYPE html><html><head><title>T</title></head><body><script>var a;</script>"
         "<p>One</p>\n<p>Two</p></body></html>",
         "One Two"},
        {"only a head and empty paragraphs", "<!DOCTYPE html><head><title>x</title></head><p></p>",
         ""},
        {"unterminated tag stays", "<!DOCTYPE html><p>a < b", "a < b"},
        {"headline is not head", "<!DOCTYPE html><headline>Big</headline>", "Big"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(htmlToPlainText(c.body), c.expected);
    }
}

// The reading form keeps what a writer sees as separate lines: paragraphs apart by a blank
// line, headings and list items on lines of their own, a line break inside a paragraph.
TEST(HtmlToReadableTextTest, KeepsParagraphsHeadingsAndListItems)
{
    struct Case
    {
        const char* name;
        QString body;
        QString expected;
    };
    // Opening of a rich-text document, left unclosed so that a case can append its paragraphs and
    // closing tags. Its style block holds text that must not reach the result.
    const QString qtHead =
        "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\">\n<html><head><meta "
        "name=\"qrichtext\" content=\"1\" /><style type=\"text/css\">\np, li { white-space: "
        "pre-wrap; }\n</style></head><body style=\" font-size:9pt;\">";
    // Blocks are parted by one blank line, but neighbouring list items by a single line break. A
    // paragraph holding just a br adds nothing, so A and B stay one blank line apart. Line breaks
    // in the source collapse to a space; a br inside a paragraph is what makes a new line.
    const std::vector<Case> cases = {
        {"markdown is untouched", "One\n\nTwo", "One\n\nTwo"},
        {"two paragraphs of the rich-text editor",
         qtHead + "\n<p style=\"margin:0\">First one.</p>\n<p style=\"margin:0\">Second "
                  "<span style=\" font-weight:700;\">bold</span>ly.</p></body></html>",
         "First one.\n\nSecond boldly."},
        {"empty paragraphs between are dropped",
         qtHead + "\n<p>A</p>\n<p style=\"-qt-paragraph-type:empty;\"><br /></p>\n<p>B</p>"
                  "</body></html>",
         "A\n\nB"},
        {"heading and list items",
         qtHead + "\n<h2>Part One</h2>\n<ul><li>milk</li>\n<li>eggs &amp; flour</li></ul>\n"
                  "<p>After.</p></body></html>",
         "## Part One\n\n- milk\n- eggs & flour\n\nAfter."},
        {"a line break inside a paragraph",
         qtHead + "\n<p>Roses<br />are red</p></body></html>", "Roses\nare red"},
        {"source line breaks are white space",
         "<!DOCTYPE html><p>one\ntwo   three</p>", "one two three"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(htmlToReadableText(c.body), c.expected);
    }
}

} // namespace
} // namespace ks::app

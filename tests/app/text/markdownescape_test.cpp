/*
 * Checks the functions that turn plain text into Markdown which reads back as the same characters.
 * Two kinds of escaping are kept apart: one for markers anywhere in a run of text, one for what
 * would open a block at the start of a line. Emphasis builds on the first, escaping the run before
 * it wraps it. The tables compare exact strings, and the last test sends the results through
 * markdownToHtml to see that the two sides agree.
 */
#include "app/text/markdownescape.h"
#include "app/text/markdownhtml.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

using ks::app::escapeMarkdownLineStart;
using ks::app::escapeMarkdownText;
using ks::app::markdownEmphasis;

TEST(MarkdownEscape, EscapesInlineMarkers)
{
    EXPECT_EQ(escapeMarkdownText(u"a_b*c~d"_qs), u"a\\_b\\*c\\~d"_qs);
    EXPECT_EQ(escapeMarkdownText(u"`"_qs), u"\\`"_qs);
    // A backslash before a letter is left single, so a path is not changed.
    EXPECT_EQ(escapeMarkdownText(u"C:\\path"_qs), u"C:\\path"_qs);
    EXPECT_EQ(escapeMarkdownText(u""_qs), u""_qs);
}

TEST(MarkdownEscape, Emphasis)
{
    struct Row
    {
        const char* name;
        QString text;
        bool bold, italic, struck;
        QString expected;
    };
    // The nesting is fixed: strike-out goes outside bold, which gives "~~**t**~~". White space at
    // the edges moves outside the markers, so " Hi " becomes " *Hi* ". A run that is empty or all
    // white space gets no markers, whatever its flags.
    const Row rows[] = {
        {"bold", u"Hello"_qs, true, false, false, u"**Hello**"_qs},
        {"italic keeps edge spaces outside", u" Hi "_qs, false, true, false, u" *Hi* "_qs},
        {"bold italic", u"x"_qs, true, true, false, u"***x***"_qs},
        {"bold struck", u"t"_qs, true, false, true, u"~~**t**~~"_qs},
        {"struck only", u"t"_qs, false, false, true, u"~~t~~"_qs},
        {"plain run escaped", u"snake_case"_qs, false, false, false, u"snake\\_case"_qs},
        {"white space only", u"   "_qs, true, false, false, u"   "_qs},
        {"empty bold italic struck", u""_qs, true, true, true, u""_qs},
        {"empty plain", u""_qs, false, false, false, u""_qs},
        {"markers escaped inside", u"a*b"_qs, false, true, false, u"*a\\*b*"_qs},
        {"tab edges", u"\tz\n"_qs, true, false, false, u"\t**z**\n"_qs},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(markdownEmphasis(row.text, row.bold, row.italic, row.struck), row.expected)
            << row.name;
    }
}

TEST(MarkdownEscape, LineStart)
{
    struct Row
    {
        QString line;
        QString expected;
    };
    // One backslash is enough, placed after any indentation and before the character that makes
    // the marker. For a number that is the dot or bracket, not the digit: "2024. A year" becomes
    // "2024\. A year". Lines that only resemble a block stay as they are, such as "-word" with no
    // space or a run of seven hashes.
    const Row rows[] = {
        {u"# Not a heading"_qs, u"\\# Not a heading"_qs},
        {u"## x"_qs, u"\\## x"_qs},
        {u"  - item"_qs, u"  \\- item"_qs},
        {u"+ x"_qs, u"\\+ x"_qs},
        {u"> x"_qs, u"\\> x"_qs},
        {u"2024. A year"_qs, u"2024\\. A year"_qs},
        {u"12. x"_qs, u"12\\. x"_qs},
        {u"3) x"_qs, u"3\\) x"_qs},
        {u"--- * ---"_qs, u"\\--- * ---"_qs},
        {u"  ___"_qs, u"  \\___"_qs},
        {u"-word"_qs, u"-word"_qs},
        {u"####### x"_qs, u"####### x"_qs},
        {u"*bold* text"_qs, u"*bold* text"_qs},
        {u"#"_qs, u"#"_qs},
        {u"plain"_qs, u"plain"_qs},
    };
    for (const Row& row : rows)
        EXPECT_EQ(escapeMarkdownLineStart(row.line), row.expected) << row.line.toStdString();
}

// What the escaping is for: the renderer reads an escaped paragraph back as the same text.
TEST(MarkdownEscape, RoundTripsThroughTheRenderer)
{
    struct Row
    {
        QString line;
        QString html;
    };
    // Each expected result is a plain paragraph: unescaped, "---" would come out as a rule and "-
    // item" as a list.
    const Row rows[] = {
        {escapeMarkdownLineStart(u"# Not a heading"_qs), u"<p># Not a heading</p>\n"_qs},
        {escapeMarkdownLineStart(u"- item"_qs), u"<p>- item</p>\n"_qs},
        {escapeMarkdownLineStart(u"---"_qs), u"<p>---</p>\n"_qs},
        {escapeMarkdownLineStart(u"> said"_qs), u"<p>&gt; said</p>\n"_qs},
        {markdownEmphasis(u"2*3*4 ~~x~~"_qs, false, false, false),
         u"<p>2*3*4 ~~x~~</p>\n"_qs},
        {markdownEmphasis(u"a*b"_qs, true, false, false), u"<p><strong>a*b</strong></p>\n"_qs},
    };
    for (const Row& row : rows)
        EXPECT_EQ(ks::app::markdownToHtml(row.line), row.html) << row.line.toStdString();
}

} // namespace

/*
 * Pins the exact HTML that renderMarkdownInline returns for inline Markdown, and the URLs that
 * safeMarkdownUrl lets through or replaces with "#". Two tables of input and expected output feed
 * one parameterised test, which renders with no footnote numbers and no counter. The limit on
 * backslash escapes, footnote marks and the URL check have tests of their own. Output is compared
 * as a whole string, so a change in attribute order, quoting or nesting shows up as a failure. No
 * state passes from one case to another, so rows can be added or moved freely.
 */
#include "app/text/markdowninline.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QString>

namespace {

using ks::app::renderMarkdownInline;
using ks::app::safeMarkdownUrl;

// One row of the tables below. The name serves only to identify the row in test output and takes
// no part in the comparison.
struct InlineCase
{
    // A plain pointer is enough because each row passes a string literal, which lives as long as
    // the program.
    const char* name;
    QString input;
    QString expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// InlineCase. Without it the parameter would be listed as a dump of the object's bytes.
void PrintTo(const InlineCase& c, std::ostream* os) { *os << c.name; }

class MarkdownInlineGolden : public testing::TestWithParam<InlineCase>
{
};

// Runs once for each row of both tables. The two instantiations share this suite, so each needs
// its own prefix to keep the generated test names distinct.
TEST_P(MarkdownInlineGolden, RendersExpectedHtml)
{
    const InlineCase& c = GetParam();
    // The empty hash leaves no footnote id with a number, and the null counter means that no
    // references are counted, so these rows see links, emphasis and escapes alone.
    EXPECT_EQ(renderMarkdownInline(c.input, {}, nullptr), c.expected) << c.name;
}

// Backslashes are doubled for C++ first: "a \\*b\\* c" is the Markdown a \*b\* c. Markers pair up
// without nesting. In **a *b* c** no strong pair is found around text that itself holds asterisks,
// so single asterisks pair instead: the second with the third around "a ", the fourth with the
// fifth around " c". The outermost two stay as text. Once a backtick has no partner, the
// backslashes after it stay too. An empty URL, an empty link text or a space in the URL leaves the
// whole construct as text, while an image may have an empty alt.
INSTANTIATE_TEST_SUITE_P(
    MarkdownInlineExamples, MarkdownInlineGolden,
    testing::Values(
        InlineCase{"escaped asterisks are literal", u"a \\*b\\* c"_qs, u"a *b* c"_qs},
        InlineCase{"escaped backslash", u"\\\\"_qs, u"\\"_qs},
        InlineCase{"escaped tag", u"\\<b>"_qs, u"&lt;b&gt;"_qs},
        InlineCase{"raw tag is text", u"<b>"_qs, u"&lt;b&gt;"_qs},
        InlineCase{"backslash before a letter stays", u"\\q"_qs, u"\\q"_qs},
        InlineCase{"trailing backslash stays", u"a\\"_qs, u"a\\"_qs},
        InlineCase{"code span hides emphasis", u"`a*b*c`"_qs, u"<code>a*b*c</code>"_qs},
        InlineCase{"no escapes inside code", u"`\\*`"_qs, u"<code>\\*</code>"_qs},
        InlineCase{"unpaired backtick ends escapes", u"a ` b \\* c"_qs, u"a ` b \\* c"_qs},
        InlineCase{"strong", u"**bold**"_qs, u"<strong>bold</strong>"_qs},
        InlineCase{"emphasis", u"*it*"_qs, u"<em>it</em>"_qs},
        InlineCase{"strikethrough", u"~~gone~~"_qs, u"<del>gone</del>"_qs},
        InlineCase{"markers do not nest", u"**a *b* c**"_qs,
                   u"*<em>a </em>b<em> c</em>*"_qs},
        InlineCase{"triple asterisks", u"***x***"_qs, u"<em><strong>x</strong></em>"_qs},
        InlineCase{"emphasis inside words", u"2*3*4"_qs, u"2<em>3</em>4"_qs},
        InlineCase{"underscores never emphasise", u"snake_case __x__"_qs,
                   u"snake_case __x__"_qs},
        InlineCase{"relative link", u"[home](index.html)"_qs,
                   u"<a href=\"index.html\">home</a>"_qs},
        InlineCase{"tel link", u"[call](tel:123)"_qs, u"<a href=\"tel:123\">call</a>"_qs},
        InlineCase{"scheme in capitals", u"[x](HTTPS:x)"_qs, u"<a href=\"HTTPS:x\">x</a>"_qs},
        InlineCase{"javascript link", u"[x](javascript:void(0))"_qs,
                   u"<a href=\"#\">x</a>"_qs},
        InlineCase{"empty scheme", u"[x](:x)"_qs, u"<a href=\"#\">x</a>"_qs},
        InlineCase{"data image", u"![m](data:image/png,x)"_qs,
                   u"<img src=\"data:image/png,x\" alt=\"m\"/>"_qs},
        InlineCase{"data link refused", u"[m](data:image/png,x)"_qs,
                   u"<a href=\"#\">m</a>"_qs},
        InlineCase{"data image in capitals", u"![m](DATA:IMAGE/png,x)"_qs,
                   u"<img src=\"DATA:IMAGE/png,x\" alt=\"m\"/>"_qs},
        InlineCase{"parenthesised url", u"[a](f(x))"_qs, u"<a href=\"f(x)\">a</a>"_qs},
        InlineCase{"space in url", u"[a](b c)"_qs, u"[a](b c)"_qs},
        InlineCase{"empty url", u"[a]()"_qs, u"[a]()"_qs},
        InlineCase{"empty link text", u"[](b)"_qs, u"[](b)"_qs},
        InlineCase{"image without alt", u"![](pic.png)"_qs,
                   u"<img src=\"pic.png\" alt=\"\"/>"_qs},
        InlineCase{"ampersand in url", u"[a](x?a=1&b=2)"_qs,
                   u"<a href=\"x?a=1&amp;b=2\">a</a>"_qs},
        InlineCase{"control characters removed, tab kept", u"a\u0007b\uFFFFc\td"_qs,
                   u"abc\td"_qs},
        InlineCase{"single quote not escaped", u"it's \"so\""_qs,
                   u"it's &quot;so&quot;"_qs},
        InlineCase{"emphasis inside link text", u"[**a**](b)"_qs,
                   u"<a href=\"b\"><strong>a</strong></a>"_qs},
        InlineCase{"link inside strong", u"**[a](b)**"_qs,
                   u"<strong><a href=\"b\">a</a></strong>"_qs},
        InlineCase{"image inside link", u"[![a](p.png)](x.html)"_qs,
                   u"<a href=\"x.html\"><img src=\"p.png\" alt=\"a\"/></a>"_qs},
        InlineCase{"code inside link text", u"[`a*b`](c)"_qs,
                   u"<a href=\"c\"><code>a*b</code></a>"_qs},
        InlineCase{"escaped bracket is no link", u"\\[a](b)"_qs, u"[a](b)"_qs}));

// Hardening beyond the plain passes: attribute values are shielded from the emphasis passes,
// markup never straddles an element, and escapes cannot smuggle a scheme.
INSTANTIATE_TEST_SUITE_P(
    MarkdownInlineHardening, MarkdownInlineGolden,
    testing::Values(
        InlineCase{"asterisks in url stay", u"[a*b](x*y*z)"_qs,
                   u"<a href=\"x*y*z\">a*b</a>"_qs},
        InlineCase{"asterisks in alt stay", u"![a*b*c](p~~q~~.png)"_qs,
                   u"<img src=\"p~~q~~.png\" alt=\"a*b*c\"/>"_qs},
        InlineCase{"emphasis cannot straddle a link", u"*a [b*](c)"_qs,
                   u"*a <a href=\"c\">b*</a>"_qs},
        InlineCase{"strikethrough cannot straddle emphasis", u"~~a *b~~ c*"_qs,
                   u"~~a <em>b~~ c</em>"_qs},
        InlineCase{"escaped colon", u"[x](javascript\\:alert(1))"_qs,
                   u"<a href=\"#\">x</a>"_qs},
        InlineCase{"escaped letters do not hide the scheme", u"[x](java\\script:alert(1))"_qs,
                   u"<a href=\"#\">x</a>"_qs},
        InlineCase{"vbscript", u"[x](VBScript:msgbox(1))"_qs, u"<a href=\"#\">x</a>"_qs},
        InlineCase{"data html link", u"[x](data:text/html,hi)"_qs, u"<a href=\"#\">x</a>"_qs},
        InlineCase{"data html image", u"![x](data:text/html,hi)"_qs,
                   u"<img src=\"#\" alt=\"x\"/>"_qs},
        InlineCase{"code span in url keeps its backticks", u"[x](`javascript:`)"_qs,
                   u"<a href=\"#\">x</a>"_qs},
        InlineCase{"quote breakout in url", u"[x](a\"onclick=alert(1))"_qs,
                   u"<a href=\"a&quot;onclick=alert(1)\">x</a>"_qs},
        InlineCase{"quote breakout in alt", u"![a\" onerror=\"x](p.png)"_qs,
                   u"<img src=\"p.png\" alt=\"a&quot; onerror=&quot;x\"/>"_qs},
        InlineCase{"escaped quote in url", u"[x](a\\\"b)"_qs,
                   u"<a href=\"a&quot;b\">x</a>"_qs},
        InlineCase{"entity-encoded scheme stays relative", u"[x](javascript&#58;alert(1))"_qs,
                   u"<a href=\"javascript&amp;#58;alert(1)\">x</a>"_qs},
        InlineCase{"private-use characters are text", u"\uE000\\*\uE001\uF8FF"_qs,
                   u"\uE000*\uE001\uF8FF"_qs},
        InlineCase{"control characters cannot forge placeholders",
                   u"\u0001" "0\u0001 \u0000" "0\u0000 \u0002" "0\u0002"_qs, u"0 0 0"_qs}));

// Only the first 6400 escapes in one input are honoured; later backslashes are ordinary text.
// Whoever changes that limit has to change the counts here with it.
TEST(MarkdownInline, EscapeCapLeavesSurplusBackslashes)
{
    // One escape more than the limit. The first 6400 turn into bare asterisks, which must not then
    // pair up as emphasis, and the last keeps its backslash. Its asterisk has no partner left, so
    // it stays text as well.
    const QString input = QStringLiteral("\\*").repeated(6401);
    const QString expected = QString(6400, u'*') + QStringLiteral("\\*");
    EXPECT_EQ(renderMarkdownInline(input, {}, nullptr), expected);

    // Past the cap a backtick after a backslash still opens a code span.
    const QString withCode = QStringLiteral("\\!").repeated(6400) + QStringLiteral("\\`x`");
    // The 6400 escaped exclamation marks use up the limit. Below it, the backslash would make the
    // first backtick literal and no code span would open; here the backslash is printed and `x`
    // becomes code.
    EXPECT_EQ(renderMarkdownInline(withCode, {}, nullptr),
              QString(6400, u'!') + QStringLiteral("\\<code>x</code>"));
}

// A reference becomes a numbered mark only if its id is in the hash; [^b] is not, so it comes out
// unchanged. The visible number and the link target both come from the hash's value, not from the
// id.
TEST(MarkdownInline, FootnoteReferences)
{
    const QHash<QString, int> numbers{{QStringLiteral("a"), 1}};
    const QString input = QStringLiteral("[^a] [^a] [^b]");
    // Filled by the renderer and keyed by footnote number. It starts empty, so the first reference
    // counts as number one.
    QHash<int, int> counts;
    // The count makes element ids unique: the first mark for note 1 is fnref-1 and the second
    // fnref-1-2.
    EXPECT_EQ(renderMarkdownInline(input, numbers, &counts),
              u"<sup class=\"footnote-ref\" id=\"fnref-1\"><a href=\"#fn-1\">1</a></sup> "
              "<sup class=\"footnote-ref\" id=\"fnref-1-2\"><a href=\"#fn-1\">1</a></sup> "
              "[^b]"_qs);
    EXPECT_EQ(counts.value(1), 2);

    // With no counter, repeated references can't be told apart, so both marks carry the id
    // fnref-1.
    EXPECT_EQ(renderMarkdownInline(input, numbers, nullptr),
              u"<sup class=\"footnote-ref\" id=\"fnref-1\"><a href=\"#fn-1\">1</a></sup> "
              "<sup class=\"footnote-ref\" id=\"fnref-1\"><a href=\"#fn-1\">1</a></sup> "
              "[^b]"_qs);

    // An alt text holds text only, never the mark's markup.
    EXPECT_EQ(renderMarkdownInline(QStringLiteral("![x[^a]](p.png)"), numbers, nullptr),
              u"<img src=\"p.png\" alt=\"x1\"/>"_qs);
    // Ids with escaped characters never match a number.
    EXPECT_EQ(renderMarkdownInline(QStringLiteral("[^<]"), {{QStringLiteral("<"), 1}}, nullptr),
              u"[^&lt;]"_qs);
}

TEST(MarkdownInline, SafeUrl)
{
    struct Row
    {
        QString url;
        // Widens the check for data URLs: they pass for an image when the type begins with
        // "image/".
        bool isImage;
        QString expected;
    };
    // The slash counts: "data:image" and "data:imagex/png" are refused even for an image. In the
    // last row, Unicode case folding would turn the long s into "s" and make the scheme read as
    // https, so schemes must not be compared that way.
    const Row rows[] = {
        {u""_qs, false, u""_qs},
        {u"chapter.html#top"_qs, false, u"chapter.html#top"_qs},
        {u"a/b:c"_qs, false, u"a/b:c"_qs},
        {u"?q=a:b"_qs, false, u"?q=a:b"_qs},
        {u"#x:y"_qs, false, u"#x:y"_qs},
        {u"mailto:a@b.c"_qs, false, u"mailto:a@b.c"_qs},
        {u"FTP://host/x"_qs, false, u"FTP://host/x"_qs},
        {u"file:///etc/passwd"_qs, false, u"#"_qs},
        {u"javascript:x"_qs, true, u"#"_qs},
        {u"data:image/svg+xml,x"_qs, true, u"data:image/svg+xml,x"_qs},
        {u"data:image"_qs, true, u"#"_qs},
        {u"data:imagex/png"_qs, true, u"#"_qs},
        {u"http\u017F:x"_qs, false, u"#"_qs}, // a long s is no "s"
    };
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and the streamed URL
    // tells which row it was.
    for (const Row& row : rows)
        EXPECT_EQ(safeMarkdownUrl(row.url, row.isImage), row.expected) << row.url.toStdString();
}

} // namespace

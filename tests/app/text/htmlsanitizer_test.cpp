/*
 * Runs HTML through sanitizeHtml and compares the result with the exact text expected, so quoting,
 * spacing and the order of end tags count as much as which markup survives. One parameterised test
 * body serves the whole table: the instantiation at the end supplies the rows, GetParam hands one
 * to the test, and PrintTo labels it in reports. A new rule therefore needs a new row rather than
 * a new test. The expected text of a row must itself pass through the sanitizer unchanged, because
 * the test feeds the output back in.
 */
#include "app/text/htmlsanitizer.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

struct SanitizeCase
{
    const char* name;
    // Input markup, broken on purpose in some rows. Where a row splits it over several lines, the
    // u prefix and the _qs suffix still apply to the whole, since C++ joins adjacent literals
    // before the QString is made.
    QString html;
    // Output in the form the sanitizer writes. Attribute values come back in double quotes, so
    // class=c is expected as class="c", and a double quote inside a value becomes a reference. A
    // refused attribute goes alone: a link with a javascript address is expected as a bare a
    // element that still holds its text.
    QString expected;
};

// GoogleTest finds this overload through the namespace of SanitizeCase, so the two must stay in
// the same one. Without it a failing row would be reported as a dump of the bytes of the struct.
void PrintTo(const SanitizeCase& c, std::ostream* os) { *os << c.name; }

// Needs no members, as TestWithParam already provides GetParam; the class gives TEST_P and the
// instantiation a common suite name.
class HtmlSanitizer : public testing::TestWithParam<SanitizeCase>
{
};

// Two rows repay tracing by hand. In the misnested one, the end tag of b first closes the i still
// open inside it, and the later end tag of i then matches nothing and vanishes, leaving y outside
// both. In the noscript one, the content ends at the first end tag even though that stands inside
// a quoted title; the img after it is therefore real markup and loses its onerror, and the
// leftover quote and bracket come out as escaped text.
TEST_P(HtmlSanitizer, KeepsOnlyAllowedMarkup)
{
    const SanitizeCase& c = GetParam();
    const QString once = ks::app::sanitizeHtml(c.html);
    // An EXPECT rather than an ASSERT, so the second pass below still runs and reports when the
    // first result is wrong.
    EXPECT_EQ(once, c.expected) << c.name << ": " << once.toStdString();
    // A second pass must change nothing. This catches an ampersand escaped twice, where an
    // existing amp reference would grow with each pass, and output whose remaining pieces read as
    // different markup once something between them was removed.
    EXPECT_EQ(ks::app::sanitizeHtml(once), once) << c.name << ": not stable";
}

// A full document of the kind Qt's rich text classes write, with a script added at its end. The
// head goes with its style sheet, the html and body tags go while the content of the body stays,
// and the script goes with its text. The expected result starts with two line feeds: one follows
// the doctype and the other the body tag, whereas those inside the style sheet are dropped with
// it. The inline styles on the paragraph and the span must keep even their leading space.
const QString kRichTextBody = QStringLiteral(
    "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.0//EN\" "
    "\"http://www.w3.org/TR/REC-html40/strict.dtd\">\n"
    "<html><head><meta name=\"qrichtext\" content=\"1\" /><meta charset=\"utf-8\" />"
    "<style type=\"text/css\">\np, li { white-space: pre-wrap; }\n</style></head>"
    "<body style=\" font-family:'Sans Serif'; font-size:9pt;\">\n"
    "<p style=\" margin-top:0px; -qt-block-indent:0;\">Hello <span style=\" font-weight:700;\">"
    "bold</span> <a href=\"kestrine://object/abc\">Ann</a></p>"
    "<script>alert(1)</script></body></html>");

// Script, svg and math go with their content, whereas form and button lose just their tags, so the
// word go stays. Link schemes are judged after references are decoded and tabs or leading control
// characters are ignored; a PNG data address stays on an image but not on a link. Styles are cut
// by declaration: color:red followed by position:fixed leaves color:red. A url, an expression, an
// import, behavior or -moz-binding costs the whole attribute instead, even next to color:red. An
// unclosed quote in a style swallows the declarations after it, so nothing of that style is kept.
INSTANTIATE_TEST_SUITE_P(
    HtmlSanitizerCases, HtmlSanitizer,
    testing::Values(
        SanitizeCase{"formatting kept", u"<p>Hi <b>there</b><br/></p>"_qs,
                     u"<p>Hi <b>there</b><br/></p>"_qs},
        SanitizeCase{"script dropped with content", u"<script>alert(1)</script><p>x</p>"_qs,
                     u"<p>x</p>"_qs},
        SanitizeCase{"script in capitals", u"<SCRIPT SRC=x></SCRIPT >y"_qs, u"y"_qs},
        SanitizeCase{"raw text ends at its own end tag",
                     u"<textarea><script>x</script></textarea>ok"_qs, u"ok"_qs},
        SanitizeCase{"frames, objects, embeds and styles",
                     u"<iframe src=x></iframe><object data=x><b>in</b></object>"
                     "<embed src=x><style>p{}</style>t"_qs,
                     u"t"_qs},
        SanitizeCase{"svg and math dropped whole",
                     u"<svg><script>alert(1)</script></svg>x<math><mi xlink:href="
                     "\"javascript:alert(1)\">m</mi></math>y"_qs,
                     u"xy"_qs},
        SanitizeCase{"event handlers dropped",
                     u"<div onclick=\"x()\" ONMOUSEOVER=y class=c>d</div>"_qs,
                     u"<div class=\"c\">d</div>"_qs},
        SanitizeCase{"handler on an image", u"<img src=x onerror=alert(1)>"_qs,
                     u"<img src=\"x\">"_qs},
        SanitizeCase{"javascript link", u"<a href=\"javascript:alert(1)\">x</a>"_qs,
                     u"<a>x</a>"_qs},
        SanitizeCase{"encoded scheme letters", u"<a href=\"jav&#x61;script:alert(1)\">x</a>"_qs,
                     u"<a>x</a>"_qs},
        SanitizeCase{"encoded tab inside the scheme",
                     u"<a href=\"java&#9;script:alert(1)\">x</a>"_qs, u"<a>x</a>"_qs},
        SanitizeCase{"named colon", u"<a href=\"javascript&colon;alert(1)\">x</a>"_qs,
                     u"<a>x</a>"_qs},
        SanitizeCase{"numeric colon without semicolon",
                     u"<a href=\"javascript&#58alert(1)\">x</a>"_qs, u"<a>x</a>"_qs},
        SanitizeCase{"unknown reference before the scheme's end",
                     u"<a href=\"javascript&unknown;alert(1)\">x</a>"_qs, u"<a>x</a>"_qs},
        SanitizeCase{"leading space and control", u"<a href=\" \u0001javascript:x\">x</a>"_qs,
                     u"<a>x</a>"_qs},
        SanitizeCase{"vbscript", u"<a href='VBSCRIPT:x'>x</a>"_qs, u"<a>x</a>"_qs},
        SanitizeCase{"data html", u"<a href=\"data:text/html,x\">x</a>"_qs, u"<a>x</a>"_qs},
        SanitizeCase{"data image only as an image",
                     u"<img src=\"data:image/png;base64,AA\"><a href=\"data:image/png,x\">x</a>"_qs,
                     u"<img src=\"data:image/png;base64,AA\"><a>x</a>"_qs},
        SanitizeCase{"safe link kept, quotes normalised",
                     u"<a href=\"http://a.example/?a=1&amp;b=2\" title='t\"q'>x</a>"_qs,
                     u"<a href=\"http://a.example/?a=1&amp;b=2\" title=\"t&quot;q\">x</a>"_qs},
        SanitizeCase{"relative and object links kept",
                     u"<a href=\"#fn-1\">1</a><a href=\"kestrine://object/abc\">o</a>"_qs,
                     u"<a href=\"#fn-1\">1</a><a href=\"kestrine://object/abc\">o</a>"_qs},
        SanitizeCase{"escaped reference is not a scheme",
                     u"<a href=\"javascript&amp;#58;x\">x</a>"_qs,
                     u"<a href=\"javascript&amp;#58;x\">x</a>"_qs},
        SanitizeCase{"dangerous styles dropped",
                     u"<p style=\"color:red\">a</p><p style=\"background:url(javascript:x)\">b</p>"
                     "<p style=\"width:expr/**/ession(x)\">c</p><p style=\"x:\\75rl(y)\">d</p>"_qs,
                     u"<p style=\"color:red\">a</p><p>b</p><p>c</p><p>d</p>"_qs},
        SanitizeCase{"style words that load or run something",
                     u"<p style=\"@import 'http://x/a.css'\">a</p>"
                     "<p style=\"color:red;@im/**/port url(x)\">b</p>"
                     "<p style=\"behavior:url(x.htc)\">c</p>"
                     "<p style=\"color:red; BEHAVIOR : x\">d</p>"
                     "<p style=\"-moz-binding:x\">e</p>"
                     "<p style=\"color:red&#59;behavior&#58;x\">f</p>"_qs,
                     u"<p>a</p><p>b</p><p>c</p><p>d</p><p>e</p><p>f</p>"_qs},
        SanitizeCase{"formatting declarations kept as written",
                     u"<span style=\" font-family:'A;B'; font-size:9pt; color:#123456; "
                     "background-color:yellow; text-decoration: underline; margin-left:2em;"
                     " -qt-list-indent: 1;\">x</span>"_qs,
                     u"<span style=\" font-family:'A;B'; font-size:9pt; color:#123456; "
                     "background-color:yellow; text-decoration: underline; margin-left:2em;"
                     " -qt-list-indent: 1;\">x</span>"_qs},
        SanitizeCase{"a full-page overlay loses everything that places it",
                     u"<div style=\"position:fixed;top:0;left:0;width:100%;height:100%;"
                     "z-index:99999;background-color:white;color:black\">Sign in again</div>"_qs,
                     u"<div style=\"background-color:white;color:black\">Sign in again</div>"_qs},
        SanitizeCase{"placing, hiding and behaviour properties dropped",
                     u"<p style=\"POSITION: absolute\">a</p><p style=\"display:none\">b</p>"
                     "<p style=\"float:left;transform:scale(9)\">c</p>"
                     "<p style=\"pointer-events:none;cursor:wait;opacity:0\">d</p>"
                     "<p style=\"content:'x';visibility:hidden;overflow:hidden\">e</p>"_qs,
                     u"<p>a</p><p>b</p><p>c</p><p>d</p><p>e</p>"_qs},
        // The browser decodes the attribute once: "&amp;#59;" reaches the style as the text
        // "&#59;", whose semicolon still ends a declaration.
        SanitizeCase{"declarations hidden behind references, comments or quotes",
                     u"<p style=\"color:red&#59;position:fixed\">a</p>"
                     "<p style=\"color:red;posi/**/tion:fixed\">b</p>"
                     "<p style=\"font-family:'x;position:fixed\">c</p>"
                     "<p style=\"color:red;z-index&colon;9\">d</p>"
                     "<p style=\"color:blue&amp;#59;position:fixed\">e</p>"_qs,
                     u"<p style=\"color:red\">a</p><p style=\"color:red\">b</p><p>c</p>"
                     "<p style=\"color:red\">d</p>"
                     "<p style=\"color:blue&amp;#59\">e</p>"_qs},
        SanitizeCase{"a style left empty goes",
                     u"<p style=\"\">a</p><p style=\"position:fixed\">b</p>"
                     "<p style=\";;\">c</p>"_qs,
                     u"<p>a</p><p>b</p><p>c</p>"_qs},
        SanitizeCase{"end tags cannot close the frame around",
                     u"</td></tr></table><b>x"_qs, u"<b>x</b>"_qs},
        SanitizeCase{"unclosed elements closed in order", u"<p>a<i>b"_qs,
                     u"<p>a<i>b</i></p>"_qs},
        SanitizeCase{"misnested end tag closes what is inside", u"<b><i>x</b>y</i>"_qs,
                     u"<b><i>x</i></b>y"_qs},
        SanitizeCase{"comments, doctypes and instructions",
                     u"<!--<script>-->x<!DOCTYPE html><?php echo 1; ?>"_qs, u"x"_qs},
        SanitizeCase{"stray angle brackets and ampersands", u"a < b && c > d"_qs,
                     u"a &lt; b &amp;&amp; c &gt; d"_qs},
        SanitizeCase{"references kept, bare ampersands escaped",
                     u"<a href=x>&nbsp;&#8217;&bogus &amp;</a>"_qs,
                     u"<a href=\"x\">&nbsp;&#8217;&amp;bogus &amp;</a>"_qs},
        SanitizeCase{"forms lose their tags, keep their text",
                     u"<form action=x><input value=1><button>go</button></form>"_qs, u"go"_qs},
        SanitizeCase{"unterminated tag dropped", u"<b>cut <i title=\"x"_qs, u"<b>cut </b>"_qs},
        SanitizeCase{"noscript ends at the first end tag",
                     u"<noscript><p title=\"</noscript><img src=x onerror=alert(1)>\">"_qs,
                     u"<img src=\"x\">&quot;&gt;"_qs},
        SanitizeCase{"control characters removed, private use kept",
                     u"<p>a\u0007\uE000\uFFFF</p>"_qs, u"<p>a\uE000</p>"_qs},
        SanitizeCase{"whole document gives its body's content", kRichTextBody,
                     u"\n\n<p style=\" margin-top:0px; -qt-block-indent:0;\">Hello "
                     "<span style=\" font-weight:700;\">bold</span> "
                     "<a href=\"kestrine://object/abc\">Ann</a></p>"_qs}));

} // namespace

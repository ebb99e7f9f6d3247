/*
 * Runs rtfToPlainText on short snippets, one rule of the format each, and then on files saved by
 * several programs. The snippets fix the exact output, including that of broken input, which gives
 * whatever text could be read and no error. The files are checked only for a piece of text that
 * must survive and a piece that must not, such as a font name or leftover control words.
 */
#include "app/formats/rtftext.h"

#include "support/tempproject.h"


#include <gtest/gtest.h>

namespace ks::app {
namespace {

struct RtfCase
{
    const char* name;
    QString rtf;
    QString text;
};

TEST(RtfTextTest, ExtractsPlainText)
{
    const std::vector<RtfCase> cases{
        {"empty input", "", ""},
        {"paragraphs by backslash and line break", "{\\rtf1 One\\\nTwo\\\r\nThree}",
         "One\nTwo\nThree"},
        {"paragraph and line words", "{\\rtf1 A\\par B\\line C\\sect D\\row E\\lbr F}",
         "A\nB\nC\nD\nE\nF"},
        {"source line breaks are no text", "{\\rtf1 Hel\nlo\r\n world}", "Hello world"},
        {"font table dropped, text after it kept",
         "{\\rtf1{\\fonttbl{\\f0 Times;}}Body}", "Body"},
        {"ignorable destination dropped", "{\\rtf1{\\*\\unknown secret}After}", "After"},
        {"twenty header destinations dropped",
         "{\\rtf1{\\colortbl red;}{\\stylesheet s;}{\\info i}{\\listtable l}"
         "{\\generator g}{\\pict p}{\\object o}{\\themedata t}{\\mmathPr m}{\\filetbl f}X}",
         "X"},
        {"field instruction dropped, result kept",
         "{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt Link}}", "Link"},
        {"unicode with no fallback", "\\uc0\\u8220 x", u"\u201Cx"_qs},
        {"unicode skips one fallback by default", "\\u8220 ?x", u"\u201Cx"_qs},
        {"unicode skips a hex fallback whole", "\\u8216\\'91x", u"\u2018x"_qs},
        {"two fallbacks inside a group", "{\\uc2\\u228\\'E8a}b", u"\u00E4b"_qs},
        {"fallback skip stops at a brace", "{\\uc3\\u228}b", u"\u00E4b"_qs},
        {"negative unicode parameter", "\\u-4064?", u"\uF020"_qs},
        {"surrogate pair", "\\u-10179?\\u-9047?", u"\U0001F4A9"_qs},
        {"unicode skip belongs to its group", "{\\uc0 }\\u8220 ?", u"\u201C"_qs},
        {"curly quote hex escapes", "\\'93Hi\\'94", u"\u201CHi\u201D"_qs},
        {"windows-1252 and latin-1 hex escapes", "\\'80\\'85\\'97\\'e9\\'81",
         u"\u20AC\u2026\u2014\u00E9\u0081"_qs},
        {"escaped braces and backslash", "\\{a\\}\\\\", "{a}\\"},
        {"tab word and no-break space", "a\\tab b\\~c", u"a\tb\u00A0c"_qs},
        {"other control symbols dropped", "a\\-b\\_c", "abc"},
        {"formatting words have no effect", "{\\b bold}\\i0 plain", "boldplain"},
        {"space after a word is its delimiter", "\\b  two", " two"},
        {"unmatched closing brace ignored", "a}b", "ab"},
        {"backslash at the very end ends the text", "abc\\", "abc"},
        {"hex escape cut off by the end", "ab\\'9", "ab"},
        {"hex escape with no hex digits appends nothing", "a\\'zzb", "ab"},
        {"unclosed groups are no error", "{\\rtf1{x", "x"},
        {"named punctuation becomes its character",
         "\\ldblquote Hi,\\rdblquote  I\\rquote m \\lquote x\\rquote  a\\endash b\\emdash c "
         "\\bullet  d",
         u"\u201CHi,\u201D I\u2019m \u2018x\u2019 a\u2013b\u2014c \u2022 d"_qs},
        {"named punctuation in a skipped group writes nothing", "{\\*\\x \\emdash}a", "a"},
        {"cells are separated, rows end the line",
         "\\trowd\\cellx100\\cellx200\\pard\\intbl Coronararterie\\cell Calcium-Score\\cell "
         "\\row\\trowd\\cellx100\\cellx200\\pard\\intbl a\\cell b\\cell\\row After",
         "Coronararterie\tCalcium-Score\na\tb\nAfter"},
    };
    for (const RtfCase& c : cases)
        EXPECT_EQ(rtfToPlainText(c.rtf), c.text) << c.name;
}

TEST(RtfTextTest, ReadsFilesWrittenByOtherPrograms)
{
    // One pair of checks for a file; the same path may appear in several rows.
    struct Expected
    {
        const char* path;
        QString contains;
        // Text that would show up if a header group were not dropped, a control word or fallback
        // leaked through, or a cell or apostrophe were lost.
        QString absent;
    };
    const std::vector<Expected> files{
        // Word: headings kept as text, the style sheet and the font table dropped.
        {"rtf/pandoc-heading.rtf", "Heading 1", "Times New Roman"},
        // Word: the info group (author, dates) is dropped.
        {"rtf/pandoc-formatting.rtf", "bold", "\\"},
        {"rtf/pandoc-unicode.rtf", u"\u201C"_qs, "\\u"},
        // TextEdit bullets after \uc0.
        {"rtf/pandoc-list_simple.rtf", u"\u2022"_qs, "listtable"},
        // LibreOffice CJK with "?" fallbacks.
        {"rtf/striprtf-unicode.rtf", u"\u67D4\u9053"_qs, "?"},
        {"rtf/rtfjs-surrogate-pairs.rtf", u"\U0001F4A9"_qs, "Riched20"},
        {"rtf/rtfjs-word2003-sample.rtf", "footnote", "Microsoft Word 11"},
        // Word's named apostrophe and its table cells.
        {"rtf/rtfjs-word2003-sample.rtf", u"Hi! I\u2019m a test file."_qs, "Im a test"},
        {"rtf/rtfjs-word2003-sample.rtf", "Next row\tNext row \tNext row\n", "Next rowNext"},
        {"rtf/rtfjs-word2003-sample.rtf", "Cell 1\tCell 2\nMore in cell 2\tCell 3", "Cell 1Cell"},
    };
    for (const Expected& file : files) {
        const QString rtf = test::fixtureText(file.path);
        // Stops at a fixture that gives no text, so the failure names the file and is not mistaken
        // for a fault in the conversion.
        ASSERT_FALSE(rtf.isEmpty()) << file.path;
        const QString text = rtfToPlainText(rtf);
        // The whole converted text is printed on failure, because the row alone does not show what
        // came out instead.
        EXPECT_TRUE(text.contains(file.contains)) << file.path << ": " << text.toStdString();
        EXPECT_FALSE(text.contains(file.absent)) << file.path << ": " << text.toStdString();
    }
}

} // namespace
} // namespace ks::app

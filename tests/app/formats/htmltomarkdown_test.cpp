#include "app/formats/htmltomarkdown.h"

#include "support/qtprinters.h"
#include "support/tempproject.h"

#include <QTextCursor>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>
#include <QTextListFormat>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct Case
{
    const char* name;
    QString input;
    QString expected;
};

TEST(HtmlToMarkdown, ConvertsBlockByBlock)
{
    const std::vector<Case> cases = {
        {"plain text comes back byte for byte", u"1. Not a list\n\n*as typed*  "_s,
         u"1. Not a list\n\n*as typed*  "_s},
        {"list items stand on consecutive lines",
         u"<ul><li>one</li><li>two</li><li>three</li></ul><p>After.</p>"_s,
         u"- one\n- two\n- three\n\nAfter."_s},
        {"numbered items count from one", u"<ol><li>first</li><li>second</li></ol>"_s,
         u"1. first\n2. second"_s},
        {"a paragraph that looks like a numbered item is escaped",
         u"<p>1984. The year.</p>"_s, u"1984\\. The year."_s},
        {"a heading of level two", u"<h2>  Part Two </h2><p>Text</p>"_s,
         u"## Part Two\n\nText"_s},
        {"an empty paragraph leaves one blank line", u"<p>A</p><p></p><p>B</p>"_s,
         u"A\n\nB"_s},
        {"emphasis and links", u"<p><b>bold</b> and <a href=\"https://x.org\">link</a></p>"_s,
         u"**bold** and [link](https://x.org)"_s},
        {"a table", u"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td><td>d</td></tr>"
                    u"</table>"_s,
         u"| a | b |\n| --- | --- |\n| c | d |"_s},
        {"a picture by its file, with no bracket in its alternative text",
         u"<p>A<img src=\"assets/harbour map.png\" alt=\"[the] bay\" />B</p>"_s,
         u"A![the bay](assets/harbour%20map.png)B"_s},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ks::app::htmlToMarkdown(c.input), c.expected) << c.name;
}

TEST(HtmlToMarkdown, ListsByTheirStyle)
{
    // Blocks of lists as a text document holds them: bullets for a list that names no style
    // (as an imported or scripted body may give).
    const struct
    {
        const char* name;
        QTextListFormat::Style style;
        int indent;
        QString expected;
    } cases[] = {
        {"no style", QTextListFormat::ListStyleUndefined, 1, u"- one\n- two"_s},
        {"disc", QTextListFormat::ListDisc, 1, u"- one\n- two"_s},
        {"square, second level", QTextListFormat::ListSquare, 2, u"    - one\n    - two"_s},
        {"decimal", QTextListFormat::ListDecimal, 1, u"1. one\n2. two"_s},
        {"roman", QTextListFormat::ListUpperRoman, 0, u"1. one\n2. two"_s},
    };
    for (const auto& c : cases) {
        QTextDocument document;
        QTextCursor cursor(&document);
        QTextListFormat format;
        if (c.style != QTextListFormat::ListStyleUndefined)
            format.setStyle(c.style);
        format.setIndent(c.indent);
        cursor.createList(format);
        cursor.insertText(u"one"_s);
        cursor.insertBlock();
        cursor.insertText(u"two"_s);
        ASSERT_NE(document.firstBlock().textList(), nullptr) << c.name;
        ASSERT_EQ(document.firstBlock().textList()->format().style(), c.style) << c.name;
        const QString lines = ks::app::blockToMarkdown(document.firstBlock()) + u"\n"_s
                              + ks::app::blockToMarkdown(document.lastBlock());
        EXPECT_EQ(lines, c.expected) << c.name;
    }
}

// A body comes from a project file anyone may have written: a style sheet it links (here
// one that would make every paragraph bold) is not read, or a link to a device or a pipe
// would exhaust the memory or wait forever.
TEST(HtmlToMarkdown, ReadsNoFileTheBodyLinks)
{
    const ks::test::TempDir dir;
    ASSERT_TRUE(dir.write(u"bold.css"_s, "p { font-weight: bold; }"));
    const QString body = u"<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\""_s
                         + dir.filePath(u"bold.css"_s)
                         + u"\" /></head><body><p>Plain.</p></body></html>"_s;
    EXPECT_EQ(ks::app::htmlToMarkdown(body), u"Plain."_s);
    // The sheet would be read, as a document that loads what it is given reads it.
    QTextDocument loading;
    loading.setHtml(body);
    ASSERT_EQ(loading.firstBlock().charFormat().fontWeight(), QFont::Bold)
        << "the style sheet no longer shows when it is read";
}

} // namespace

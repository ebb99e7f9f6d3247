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

} // namespace
} // namespace ks::app

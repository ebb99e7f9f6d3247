/*
 * Compares the HTML built for laid-out screenplay pages with exact markup, so attribute order and
 * spacing count as much as the text. Pages are built by hand with page() or come from
 * paginateScreenplay, then go to screenplayPagesHtml with a header and a flag that chooses screen
 * or print. The later tests cover the header itself: its colour from a revision value, its label
 * from the title page, and the whole path from script text to pages.
 */
#include "app/formats/screenplayhtml.h"

#include "screenplaytesting.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

using test::el;
using T = ScreenplayElementType;

const QString shellStart = QStringLiteral("<div style=\"font-family:'Courier New',monospace;\">");
const QString shellEnd = QStringLiteral("</div>");
const QString rule =
    QStringLiteral("<div style=\"border-top:1px dashed gray;margin-top:1.6em;\"></div>");

// The label goes in as it is, so a caller must pass text already escaped for HTML, as
// PagesCarryHeaderColourAndSeparators does.
QString headerLine(const QString& label, int number)
{
    return QStringLiteral("<table width=\"100%\" style=\"color:gray;\"><tr><td align=\"left\">")
        + label + QStringLiteral("</td><td align=\"right\">") + QString::number(number)
        + QStringLiteral(".</td></tr></table>");
}

ScreenplayPage page(int number, std::vector<ScreenplayElement> elements,
                    std::vector<bool> revised = {})
{
    ScreenplayPage p;
    p.number = number;
    // A page needs one flag per element: missing flags become false and surplus ones are dropped.
    // The size has to be read before elements is moved from on the next line.
    revised.resize(elements.size(), false);
    p.elements = std::move(elements);
    p.revised = std::move(revised);
    return p;
}

TEST(ScreenplayHtmlTest, EmptyScriptIsOneHeaderLine)
{
    // An empty script still gives one page, numbered 1 and without elements, which is why a header
    // line is expected at all.
    const std::vector<ScreenplayPage> pages = paginateScreenplay({}, 55, {});
    EXPECT_EQ(screenplayPagesHtml(pages, {}, false),
              shellStart + "<div style=\"padding:0.2em 0.5em;\">" + headerLine("", 1) + "</div>"
                  + shellEnd);
}

TEST(ScreenplayHtmlTest, ElementsRenderWithTheirStyles)
{
    struct Case
    {
        const char* name;
        ScreenplayElement element;
        bool revised;
        QString html;
    };
    const QString star =
        QStringLiteral("<span style=\"color:#c00;font-weight:bold;\">&nbsp;*</span>");
    // An unknown type such as 77 still prints its text, with an empty style. Text is escaped and
    // its line breaks become br tags, while %1 must come through unchanged, which it would not if
    // a later arg call ran over the text. A page break gives a bare hr without a star even when
    // flagged as revised.
    const std::vector<Case> cases = {
        {"heading with its scene number", el(T::SceneHeading, "INT. A & B - DAY"), false,
         "<p style=\"margin:1em 0 0.3em 0;font-weight:bold;text-transform:uppercase;\">"
         "<span style=\"color:gray;font-weight:normal;\">1</span>&nbsp;&nbsp;&nbsp;"
         "INT. A &amp; B - DAY</p>"},
        {"action lines and escapes", el(T::Action, "<b>\n\"50%\" %1"), false,
         "<p style=\"margin:0.3em 0;\">&lt;b&gt;<br>&quot;50%&quot; %1</p>"},
        {"revised cue", el(T::Character, "BOB"), true,
         "<p style=\"margin:0.6em 0 0 38%;text-transform:uppercase;\">BOB" + star + "</p>"},
        {"dialogue", el(T::Dialogue, "Hi."), false, "<p style=\"margin:0 22% 0.3em 22%;\">Hi.</p>"},
        {"parenthetical", el(T::Parenthetical, "(beat)"), false,
         "<p style=\"margin:0 30%;font-style:italic;\">(beat)</p>"},
        {"transition", el(T::Transition, "CUT TO:"), false,
         "<p style=\"margin:0.6em 0;text-align:right;text-transform:uppercase;\">CUT TO:</p>"},
        {"centred", el(T::Centered, "END"), false,
         "<p style=\"margin:0.6em 0;text-align:center;\">END</p>"},
        {"section", el(T::Section, "Act"), false,
         "<p style=\"margin:0.6em 0;color:gray;font-weight:bold;\">Act</p>"},
        {"synopsis", el(T::Synopsis, "Sum"), false,
         "<p style=\"margin:0.3em 0;color:gray;font-style:italic;\">Sum</p>"},
        {"page break", el(T::PageBreak, ""), true, "<hr>"},
        {"unknown type", el(static_cast<T>(77), "x"), false, "<p style=\"\">x</p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<ScreenplayPage> pages = {page(1, {c.element}, {c.revised})};
        EXPECT_EQ(screenplayPagesHtml(pages, {}, false),
                  shellStart + "<div style=\"padding:0.2em 0.5em;\">" + headerLine("", 1) + c.html
                      + "</div>" + shellEnd);
    }
}

TEST(ScreenplayHtmlTest, PagesCarryHeaderColourAndSeparators)
{
    // Scene numbers run on from page to page, so the three headings get 1, 2 and 3.
    const std::vector<ScreenplayPage> pages = {
        page(1, {el(T::SceneHeading, "INT. A"), el(T::Action, "a")}),
        page(2, {el(T::SceneHeading, "INT. B")}),
        page(3, {el(T::SceneHeading, "INT. C")}),
    };
    const ScreenplayPageHeader header{QStringLiteral("<Draft & Notes>"),
                                      QStringLiteral("#f7dbe6")};
    const QString label = QStringLiteral("&lt;Draft &amp; Notes&gt;");
    const QString heading = QStringLiteral(
        "<p style=\"margin:1em 0 0.3em 0;font-weight:bold;text-transform:uppercase;\">"
        "<span style=\"color:gray;font-weight:normal;\">%1</span>&nbsp;&nbsp;&nbsp;%2</p>");
    const QString bodies[] = {
        heading.arg(1).arg("INT. A") + "<p style=\"margin:0.3em 0;\">a</p>",
        heading.arg(2).arg("INT. B"),
        heading.arg(3).arg("INT. C"),
    };

    QString screen = shellStart;
    QString print = shellStart;
    // Screen and print differ only between pages: on screen a rule div stands before pages 2 and
    // 3, while in print their own div gets page-break-before. Page 1 gets neither.
    for (int i = 0; i < 3; ++i) {
        const QString content = headerLine(label, i + 1) + bodies[i];
        if (i > 0)
            screen += rule;
        screen += "<div style=\"background-color:#f7dbe6;padding:0.2em 0.5em;\">" + content
            + "</div>";
        print += QStringLiteral("<div style=\"%1background-color:#f7dbe6;padding:0.2em 0.5em;\">")
                     .arg(i > 0 ? "page-break-before:always;" : "")
            + content + "</div>";
    }
    EXPECT_EQ(screenplayPagesHtml(pages, header, false), screen + shellEnd);
    EXPECT_EQ(screenplayPagesHtml(pages, header, true), print + shellEnd);
}

TEST(ScreenplayHtmlTest, ColourTextCannotLeaveItsAttribute)
{
    const std::vector<ScreenplayPage> pages = {page(1, {})};
    // The colour is written into a quoted style attribute, where a raw double quote would end the
    // value and let the rest be read as tags.
    const QString html =
        screenplayPagesHtml(pages, {QString(), QStringLiteral("red\"><script>x</script>")}, false);
    EXPECT_FALSE(html.contains("<script>"));
    EXPECT_TRUE(html.contains("background-color:red&quot;&gt;&lt;script&gt;"));
}

TEST(ScreenplayHtmlTest, RevisionColoursByNameOrNumber)
{
    // Numbers start at 2 and repeat after eight: 10 takes the blue of 2, and 11 the pink of 3. A
    // number below 2 or too large for an integer gives no colour. Otherwise a known name is looked
    // for anywhere in the value, ignoring case, so light blue matches, while 2nd is neither number
    // nor name.
    const std::vector<std::pair<QString, QString>> cases = {
        {"Pink", "#f7dbe6"},        {"3", "#f7dbe6"},          {"11", "#f7dbe6"},
        {"1", ""},                  {"0", ""},                 {"-4", ""},
        {"2nd", ""},                {"", ""},                  {"   ", ""},
        {"2", "#dbe7f3"},           {"9", "#f0e6d2"},          {"10", "#dbe7f3"},
        {"blue revision", "#dbe7f3"}, {"light blue", "#dbe7f3"}, {" YELLOW ", "#f8f2c0"},
        {"Green", "#dcefdc"},       {"Goldenrod", "#f2e2a8"},  {"salmon", "#f8dccd"},
        {"cherry", "#f3ccd6"},      {"buff", "#f0e6d2"},       {"Tan", "#f0e6d2"},
        {"mauve", ""},              {"99999999999999999999", ""},
    };
    for (const auto& [value, color] : cases)
        EXPECT_EQ(revisionPageColor(value), color) << value.toStdString();
}

TEST(ScreenplayHtmlTest, HeaderComesFromTheRevisionEntry)
{
    struct Case
    {
        const char* name;
        ScreenplayTitlePage titlePage;
        QString label;
        QString color;
    };
    // Keys match in any case and values are trimmed. A blank revision does not end the search, so
    // the pink entry after it is used. A value without a known colour still gets its label, and
    // only the colour stays empty.
    const std::vector<Case> cases = {
        {"no title page", {}, "", ""},
        {"named revision", {{"Title", "X"}, {"REVISION", "  Blue Draft "}}, "Rev. Blue Draft",
         "#dbe7f3"},
        {"numbered revision", {{"revision", "4"}}, "Rev. 4", "#f8f2c0"},
        {"revision without a colour", {{"Revision", "final"}}, "Rev. final", ""},
        {"blank revision is skipped", {{"Revision", "  "}, {"revision", "pink"}}, "Rev. pink",
         "#f7dbe6"},
        {"other keys", {{"Draft date", "pink"}}, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ScreenplayPageHeader header = screenplayPageHeader(c.titlePage);
        EXPECT_EQ(header.label, c.label);
        EXPECT_EQ(header.pageColor, c.color);
    }
    // The whole path from a script's title page to its pages.
    const QString script = QStringLiteral("Title: T\nRevision: Pink\n\nINT. A - DAY\n");
    // The same script is parsed twice, once for its elements and once for its title page, and the
    // two results meet only in this call.
    const QString html = screenplayPagesHtml(
        paginateScreenplay(parseFountain(script), 55, {}),
        screenplayPageHeader(parseFountainTitlePage(script)), true);
    EXPECT_TRUE(html.contains("<td align=\"left\">Rev. Pink</td>"));
    EXPECT_TRUE(html.contains("background-color:#f7dbe6;"));
}

} // namespace
} // namespace ks::app

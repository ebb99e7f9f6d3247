/*
 * Builds the HTML for laid-out screenplay pages as one string. The screen and print entry points
 * both go through pagesHtml, which writes a header line for each page and hands its elements to
 * screenplayElementHtml; one scene counter is passed by reference through all pages, so the
 * numbering runs on. The print variant gives a text width, which turns percentage indents into
 * pixels, and drops the page colour. screenplayPageHeader takes the header from the title page and
 * asks revisionPageColor for its colour.
 */
#include "app/formats/screenplayhtml.h"

#include <QRegularExpression>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>

namespace ks::app {
namespace {

using Type = ScreenplayElementType;

struct RevisionColor
{
    QString name;
    QString color;
};

// The order matters twice: revision numbers index into it starting from 2, and a name search
// returns the first entry found, so "pink over blue" gives blue. Names are lower case because the
// value is lower-cased before the search.
const std::array<RevisionColor, 9>& revisionColors()
{
    static const std::array<RevisionColor, 9> colors = {{
        {QStringLiteral("blue"), QStringLiteral("#dbe7f3")},
        {QStringLiteral("pink"), QStringLiteral("#f7dbe6")},
        {QStringLiteral("yellow"), QStringLiteral("#f8f2c0")},
        {QStringLiteral("green"), QStringLiteral("#dcefdc")},
        {QStringLiteral("goldenrod"), QStringLiteral("#f2e2a8")},
        {QStringLiteral("salmon"), QStringLiteral("#f8dccd")},
        {QStringLiteral("cherry"), QStringLiteral("#f3ccd6")},
        {QStringLiteral("buff"), QStringLiteral("#f0e6d2")},
        {QStringLiteral("tan"), QStringLiteral("#f0e6d2")},
    }};
    return colors;
}

// Numbered revisions cycle through the first eight colours; "tan" is only reached by name.
constexpr qint64 numberedColors = 8;

// withResolvedPercentages rewrites every percentage in these strings as a share of the line's
// width, so a percentage may stand here only for a horizontal length.
QString screenplayElementStyle(Type type)
{
    switch (type) {
    case Type::SceneHeading:
        return QStringLiteral("margin:1em 0 0.3em 0;font-weight:bold;text-transform:uppercase;");
    case Type::Action:
        return QStringLiteral("margin:0.3em 0;");
    case Type::Character:
        return QStringLiteral("margin:0.6em 0 0 38%;text-transform:uppercase;");
    case Type::Dialogue:
        return QStringLiteral("margin:0 22% 0.3em 22%;");
    case Type::Parenthetical:
        return QStringLiteral("margin:0 30%;font-style:italic;");
    case Type::Transition:
        return QStringLiteral("margin:0.6em 0;text-align:right;text-transform:uppercase;");
    case Type::Centered:
        return QStringLiteral("margin:0.6em 0;text-align:center;");
    case Type::Section:
        return QStringLiteral("margin:0.6em 0;color:gray;font-weight:bold;");
    case Type::Synopsis:
        return QStringLiteral("margin:0.3em 0;color:gray;font-style:italic;");
    // Not reached from screenplayElementHtml, which returns the rule for a page break before it
    // looks up a style.
    case Type::PageBreak:
        break;
    }
    return QString();
}

// The style with every percentage (of the line's width) made a length in pixels at that
// width.
QString withResolvedPercentages(const QString& style, double textWidth)
{
    // At a width of 500, "margin:0 22% 0.3em 22%;" becomes "margin:0 110.00px 0.3em 110.00px;";
    // lengths in em have no "%" after them and stay.
    static const QRegularExpression percentage(QStringLiteral("(\\d+(?:\\.\\d+)?)%"));
    QString resolved;
    qsizetype done = 0;
    auto matches = percentage.globalMatch(style);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // Copies the text between the previous match and this one; `done` marks the end of what
        // has been handled.
        resolved += QStringView(style).sliced(done, match.capturedStart() - done);
        resolved += QString::number(match.captured(1).toDouble() * textWidth / 100.0, 'f', 2)
            + QStringLiteral("px");
        done = match.capturedEnd();
    }
    resolved += QStringView(style).sliced(done);
    return resolved;
}

// Built by concatenation so that "%" in a script's text is never taken for a placeholder.
// With a text width, the style's percentages are lengths at that width.
QString screenplayElementHtml(const ScreenplayElement& element, int& sceneCounter, bool revised,
                              std::optional<double> textWidth)
{
    if (element.type == Type::PageBreak)
        return QStringLiteral("<hr>");
    // Escaped before the breaks go in, or the <br> tags would be escaped too and show as text.
    QString body = element.text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
    if (element.type == Type::SceneHeading) {
        ++sceneCounter;
        body = QStringLiteral("<span style=\"color:gray;font-weight:normal;\">")
            + QString::number(sceneCounter) + QStringLiteral("</span>&nbsp;&nbsp;&nbsp;") + body;
    }
    if (revised)
        body += QStringLiteral("<span style=\"color:#c00;font-weight:bold;\">&nbsp;*</span>");
    const QString style = textWidth
        ? withResolvedPercentages(screenplayElementStyle(element.type), *textWidth)
        : screenplayElementStyle(element.type);
    return QStringLiteral("<p style=\"") + style + QStringLiteral("\">") + body
        + QStringLiteral("</p>");
}

QString pagesHtml(const std::vector<ScreenplayPage>& pages, const ScreenplayPageHeader& header,
                  bool paged, std::optional<double> textWidth,
                  const QString& fontFamily = QStringLiteral("'Courier New',monospace"))
{
    QString output;
    int sceneCounter = 0;
    const QString label = header.label.toHtmlEscaped();
    const QString background = header.pageColor.isEmpty()
        ? QString()
        : QStringLiteral("background-color:") + header.pageColor.toHtmlEscaped() + u';';
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const ScreenplayPage& page = pages[p];
        QString pageBreak;
        // The first page gets neither a break nor a rule, so nothing stands ahead of it.
        if (p > 0) {
            if (paged)
                pageBreak = QStringLiteral("page-break-before:always;");
            else
                output += QStringLiteral(
                    "<div style=\"border-top:1px dashed gray;margin-top:1.6em;\"></div>");
        }
        QString content = QStringLiteral("<table width=\"100%\" style=\"color:gray;\"><tr>"
                                         "<td align=\"left\">")
            + label + QStringLiteral("</td><td align=\"right\">") + QString::number(page.number)
            + QStringLiteral(".</td></tr></table>");
        for (std::size_t i = 0; i < page.elements.size(); ++i) {
            // A flag list shorter than the elements leaves the rest unstarred.
            const bool revised = i < page.revised.size() && page.revised[i];
            content += screenplayElementHtml(page.elements[i], sceneCounter, revised, textWidth);
        }
        output += QStringLiteral("<div style=\"") + pageBreak + background
            + QStringLiteral("padding:0.2em 0.5em;\">") + content + QStringLiteral("</div>");
    }
    return QStringLiteral("<div style=\"font-family:") + fontFamily + QStringLiteral(";\">")
        + output + QStringLiteral("</div>");
}

} // namespace

ScreenplayPageHeader screenplayPageHeader(const ScreenplayTitlePage& titlePage)
{
    for (const auto& [key, value] : titlePage) {
        if (key.trimmed().compare(QStringLiteral("revision"), Qt::CaseInsensitive) != 0)
            continue;
        const QString trimmed = value.trimmed();
        // A blank entry does not end the search; a later "revision" entry may still supply the
        // header.
        if (trimmed.isEmpty())
            continue;
        // A value without a known colour, such as "final", still gives the label "Rev. final",
        // with an empty colour.
        return ScreenplayPageHeader{QStringLiteral("Rev. ") + trimmed, revisionPageColor(trimmed)};
    }
    return ScreenplayPageHeader{};
}

QString screenplayPagesHtml(const std::vector<ScreenplayPage>& pages,
                            const ScreenplayPageHeader& header, bool paged)
{
    return pagesHtml(pages, header, paged, std::nullopt);
}

QString screenplayPrintHtml(const std::vector<ScreenplayPage>& pages,
                            const ScreenplayPageHeader& header, double textWidth,
                            const QString& family)
{
    // Quoted as a name; a quote or an angle bracket in it could end the attribute.
    QString name = family;
    // A semicolon would end the declaration, a backslash begin a CSS escape and an ampersand an
    // HTML entity, so these go too.
    name.remove(QRegularExpression(QStringLiteral("['\"<>;&\\\\]")));
    // The page colour is the printer's to lay under the whole page: given to the text, the
    // engine paints it line by line, each line over the foot of the one before.
    return pagesHtml(pages, ScreenplayPageHeader{header.label, QString()}, true, textWidth,
                     u'\'' + name + u'\'');
}

QString revisionPageColor(const QString& value)
{
    const QString wanted = value.trimmed().toLower();
    if (wanted.isEmpty())
        return QString();
    // Names come before numbers, so "3rd pink" gets its colour by name.
    for (const RevisionColor& entry : revisionColors()) {
        if (wanted.contains(entry.name))
            return entry.color;
    }
    bool ok = false;
    // The whole value must be a number: "3rd" alone fails and gives no colour.
    const qint64 number = wanted.toLongLong(&ok, 10);
    // Revision 1 has no colour, and a number below 2 would make the index below negative.
    if (!ok || number < 2)
        return QString();
    // 2 gives index 0, blue; 9 gives 7, buff; 10 gives 8 % 8 = 0, blue again.
    return revisionColors()[std::size_t((number - 2) % numberedColors)].color;
}

} // namespace ks::app

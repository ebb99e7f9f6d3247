/*
 * Finds embed markers in a text, resolves their targets to objects and renders those as HTML.
 * findEmbeds gives each marker's decoded target, section and offsets; resolveEmbedTarget matches
 * the target with the titles from embedTitle; renderEmbedHtml picks the function for the object's
 * kind and frames the result. The functions for each kind escape project text as they build their
 * HTML, since the frame takes it as it is. Section lookup, entity summaries and number formatting
 * are shared with the Markdown export. Objects may come from mounted libraries, whose own taxonomy
 * and folder then apply.
 */
#include "app/text/embeds.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/projectfolder.h"
#include "app/text/htmlsanitizer.h"
#include "app/text/markdowninline.h"
#include "core/chart.h"
#include "core/contentobject.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/map.h"
#include "core/media.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/taxonomy.h"

#include <QDir>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QRegularExpressionMatchIterator>
#include <QStringList>

#include <algorithm>

namespace ks::app {

namespace {

using ks::core::ContentId;
using ks::core::ContentObject;
using ks::core::ObjectKind;
using ks::core::Project;


// Text from the project as HTML: "&", "<", ">" and the double quote escaped, and the control
// characters that have no place in an HTML page removed.
QString escapeHtml(const QString& text)
{
    return sanitizeHtmlText(text);
}

// The project that owns the object, or null when there is none. Callers need it because categories
// and asset paths mean something only within their own project.
const Project* projectHolding(const Project& project, const MountedLibraries* libraries,
                              const ContentId& id)
{
    if (libraries)
        return libraries->projectContaining(project, id);
    return project.contains(id) ? &project : nullptr;
}

// The mount path of the library whose project is given, as configured; empty when unknown.
QString libraryMountPath(const MountedLibraries* libraries, const Project* library)
{
    if (!libraries)
        return QString();
    for (const MountedLibrary& mounted : libraries->libraries()) {
        // Compared by address: the pointer has to be the very project the mounted library holds,
        // as projectHolding returns it.
        if (mounted.project.get() == library)
            return mounted.path;
    }
    return QString();
}

// A "<" counts as markup only right before a letter, a slash or an exclamation mark, so "a < b"
// and "<3" do not match.
const QRegularExpression& htmlLookPattern()
{
    static const QRegularExpression pattern(QStringLiteral("<[a-zA-Z/!]"));
    return pattern;
}

// The word boundary keeps "<h10>" from passing as level 1. The lazy middle stops at the first
// closing heading tag, and the dot takes in line breaks, so a heading may span lines.
const QRegularExpression& htmlHeadingPattern()
{
    static const QRegularExpression pattern(
        QStringLiteral("<h([1-6])\\b[^>]*>(.*?)</h[1-6]>"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    return pattern;
}

// Takes the formatting out of a heading's content before it is compared: "<b>Sea</b>" becomes
// "Sea".
const QRegularExpression& htmlTagPattern()
{
    static const QRegularExpression pattern(QStringLiteral("<[^>]*>"));
    return pattern;
}

// Captures the marks and the title without trailing spaces: "## The Sea  " gives "##" and "The
// Sea". Space after the marks is required, so "#tag" is no heading, and neither is a line with
// seven marks.
const QRegularExpression& markdownHeadingPattern()
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(#{1,6})\\s+(.*\\S)\\s*$"));
    return pattern;
}

// A body the rich-text editor wrote: a whole HTML document.
bool isRichTextBody(const QString& body)
{
    return body.trimmed().startsWith(u"<!DOCTYPE", Qt::CaseInsensitive);
}

// Plain or Markdown text is always shown as text, whatever it looks like.
QString plainTextEmbedHtml(const QString& text)
{
    // Escaping comes before the line breaks are replaced; the other way round the inserted tags
    // would be escaped and shown as text.
    return QStringLiteral("<p>") + escapeHtml(text).replace(u'\n', QStringLiteral("<br>"))
        + QStringLiteral("</p>");
}

} // namespace

// At most six significant digits, with an exponent for large numbers: 0.5 stays "0.5" and 1234567
// becomes "1.23457e+06". An index past the end gives "0", so a series may be shorter than the
// category list.
QString formatChartValue(const std::vector<double>& values, std::size_t index)
{
    return index < values.size() ? QString::number(values[index], 'g', 6) : QStringLiteral("0");
}

// The content needs at least one character and cannot hold "]", which is why embedMarker encodes
// that character in titles.
const QRegularExpression& embedMarkerPattern()
{
    static const QRegularExpression pattern(QStringLiteral("!\\[\\[([^\\]]+)\\]\\]"));
    return pattern;
}

std::vector<EmbedRef> findEmbeds(const QString& text)
{
    std::vector<EmbedRef> embeds;
    // Spares texts without markers the pattern search.
    if (!text.contains(u"![["))
        return embeds;
    // Matches come in text order and do not overlap. The export functions slice between them and
    // removeHiddenEmbeds cuts from the back, so both depend on this order.
    QRegularExpressionMatchIterator it = embedMarkerPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString inner = match.captured(1).trimmed();
        EmbedRef embed;
        // Split at the first "#" before decoding, because an encoded one belongs to the title:
        // "Act%231#Intro" gives the target "Act#1" and the section "Intro". Decoding first would
        // cut the title at "Act".
        const qsizetype hash = inner.indexOf(u'#');
        if (hash >= 0) {
            embed.target = decodeEmbedTarget(inner.left(hash).trimmed());
            embed.section = decodeEmbedTarget(inner.mid(hash + 1).trimmed());
        } else {
            embed.target = decodeEmbedTarget(inner);
        }
        // The offsets cover the whole marker with its brackets, in UTF-16 units of the text passed
        // in; they no longer fit once that text is edited.
        embed.start = match.capturedStart(0);
        embed.length = match.capturedLength(0);
        embeds.push_back(std::move(embed));
    }
    return embeds;
}

// The inverse of what findEmbeds reads: the target "Act#1" with the section "Intro" becomes
// "![[Act%231#Intro]]".
QString embedMarker(const QString& target, const QString& section)
{
    QString marker = QStringLiteral("![[") + encodeEmbedTarget(target);
    if (!section.isEmpty())
        marker += u'#' + encodeEmbedTarget(section);
    return marker + QStringLiteral("]]");
}

QString encodeEmbedTarget(const QString& text)
{
    QString encoded = text;
    // The percent sign goes first. Done last, it would also encode the signs the other two steps
    // put in, turning "#" into "%2523".
    encoded.replace(u'%', QStringLiteral("%25"));
    encoded.replace(u'#', QStringLiteral("%23"));
    encoded.replace(u']', QStringLiteral("%5D"));
    return encoded;
}

// Undoes the encoding in reverse, the percent sign last: "%2523" becomes "%23" and stays so, where
// decoding the percent sign first would carry on to "#". Any other percent sign, as in "50% off",
// is left alone.
QString decodeEmbedTarget(const QString& text)
{
    QString decoded = text;
    decoded.replace(QStringLiteral("%5D"), QStringLiteral("]"));
    decoded.replace(QStringLiteral("%23"), QStringLiteral("#"));
    decoded.replace(QStringLiteral("%25"), QStringLiteral("%"));
    return decoded;
}

// Decides which kinds can be embedded, since an object with an empty title is not matched by
// resolveEmbedTarget. A kind added here also needs its case in renderEmbedHtml and
// renderEmbedMarkdown, which otherwise give it no content.
QString embedTitle(const ContentObject* object)
{
    if (!object)
        return QString();
    switch (object->kind()) {
    case ObjectKind::Document: return static_cast<const ks::core::Document*>(object)->title();
    case ObjectKind::Entity: return static_cast<const ks::core::Entity*>(object)->name();
    case ObjectKind::Spreadsheet:
        return static_cast<const ks::core::Spreadsheet*>(object)->title();
    case ObjectKind::Chart: return static_cast<const ks::core::Chart*>(object)->title();
    case ObjectKind::Map: return static_cast<const ks::core::Map*>(object)->title();
    default: return QString();
    }
}

// Walks the objects in the order objectIdsIn lists them and takes the first whose title matches,
// ignoring case. When two objects share a title, the later one cannot be reached by a marker.
ContentId resolveEmbedTarget(const Project* project, const MountedLibraries* libraries,
                             const QString& target)
{
    const QString wanted = target.trimmed();
    // The null id for a null project is what lets the renderers dereference the project once an id
    // has come back.
    if (!project || wanted.isEmpty())
        return ContentId();
    for (const ContentId& id : objectIdsIn(*project, libraries)) {
        const ContentObject* object = findObjectIn(*project, libraries, id);
        const QString title = embedTitle(object);
        if (!title.isEmpty() && title.compare(wanted, Qt::CaseInsensitive) == 0)
            return id;
    }
    return ContentId();
}

QString removeHiddenEmbeds(const Project* project, const QString& text, const QString& audience)
{
    // An empty audience means no filtering.
    if (audience.isEmpty() || !project)
        return text;
    const std::vector<EmbedRef> embeds = findEmbeds(text);
    QString result = text;
    // Back to front, so the offsets of the markers still to be cut stay valid.
    for (auto it = embeds.rbegin(); it != embeds.rend(); ++it) {
        const ContentObject* object =
            project->find(resolveEmbedTarget(project, nullptr, it->target));
        // Markers whose target is not found in the project itself stay in the text, to be resolved
        // or reported when it is rendered.
        if (object && !object->isVisibleTo(audience))
            result.remove(it->start, it->length);
    }
    return result;
}

QString renderEmbedHtml(const Project* project, const MountedLibraries* libraries,
                        const EmbedRef& embed, const ChartPictureProvider& chartPicture)
{
    // A null project yields a null id and so ends in the "Unresolved" branch, before anything
    // below needs the project.
    const ContentId id = resolveEmbedTarget(project, libraries, embed.target);
    const ContentObject* object = id.isNull() ? nullptr : findObjectIn(*project, libraries, id);
    if (!object) {
        return embedFrameHtml(QStringLiteral("<i>Unresolved embed: \u201C")
                              + escapeHtml(embed.target) + QStringLiteral("\u201D.</i>"));
    }

    QString inner;
    switch (object->kind()) {
    case ObjectKind::Entity:
        // With an empty project folder entityPortraitPath returns nothing, so cards inside embeds
        // carry no portrait.
        inner = libraries ? libraryEntityCardHtml(project, libraries, id, QString())
                          : entityCardHtml(project, id);
        break;
    case ObjectKind::Document:
        inner = documentEmbedHtml(*static_cast<const ks::core::Document*>(object), embed.section);
        break;
    case ObjectKind::Spreadsheet:
        inner = spreadsheetEmbedHtml(*static_cast<const ks::core::Spreadsheet*>(object));
        break;
    case ObjectKind::Map:
        inner = mapEmbedHtml(*static_cast<const ks::core::Map*>(object));
        break;
    case ObjectKind::Chart: {
        const auto* chart = static_cast<const ks::core::Chart*>(object);
        // The provider is optional and may return an empty string for a chart it has no picture
        // of; both cases fall back to the table of values.
        const QString picture = chartPicture ? chartPicture(id) : QString();
        inner = picture.isEmpty()
            ? chartEmbedHtml(*chart)
            : QStringLiteral("<img src=\"") + escapeHtml(picture) + QStringLiteral("\" alt=\"")
                + escapeHtml(chart->title()) + QStringLiteral("\">");
        break;
    }
    default:
        break; // no other kind has an embed title, so none resolves
    }
    return embedFrameHtml(inner);
}

// The content is inserted unchanged, so callers must have escaped or sanitized it already.
QString embedFrameHtml(const QString& innerHtml)
{
    return QStringLiteral("<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"6\">"
                          "<tr><td>")
        + innerHtml + QStringLiteral("</td></tr></table>");
}

QString bodyToEmbedHtml(const QString& body)
{
    // A rich-text body is a whole document of someone else's HTML: only its body's content,
    // cleaned, may stand inside a table cell of a page.
    if (htmlLookPattern().match(body).hasMatch())
        return sanitizeHtml(body);
    return plainTextEmbedHtml(body);
}

QString documentEmbedHtml(const ks::core::Document& document, const QString& section)
{
    QString html = QStringLiteral("<b>") + escapeHtml(document.title()) + QStringLiteral("</b>");
    if (!document.synopsis().isEmpty())
        html += QStringLiteral("<br><i>") + escapeHtml(document.synopsis())
            + QStringLiteral("</i>");

    const QString& body = document.body();
    // Judged on the whole body, because a section cut out of it no longer starts with the doctype
    // and would be taken for plain text. In a body that is not rich, typed tags are shown as
    // characters.
    const bool rich = isRichTextBody(body);
    const auto bodyHtml = [rich](const QString& text) {
        return rich ? bodyToEmbedHtml(text) : plainTextEmbedHtml(text);
    };
    if (section.isEmpty())
        return html + QStringLiteral("<br>") + bodyHtml(body);

    // Either kind of heading may mark the section. The text found starts with the heading itself,
    // so empty means there is no such section.
    QString text = htmlSection(body, section);
    if (text.isEmpty())
        text = markdownSection(body, section);
    if (text.isEmpty()) {
        return html + QStringLiteral("<br><i>Section \u201C") + escapeHtml(section)
            + QStringLiteral("\u201D not found.</i>");
    }
    return html + QStringLiteral("<br>") + bodyHtml(text);
}

// Runs from the matching heading to the next one of the same or a higher rank. With h1 Intro, h2
// Aim and h1 Plot, "intro" includes Aim and stops before Plot, while "aim" also ends at Plot. The
// last section takes the rest of the body. Of several headings with the same text, the first is
// used.
QString htmlSection(const QString& body, const QString& section)
{
    qsizetype start = -1;
    int level = 0;
    QRegularExpressionMatchIterator it = htmlHeadingPattern().globalMatch(body);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const int headingLevel = match.captured(1).toInt();
        if (start < 0) {
            const QString text = match.captured(2).remove(htmlTagPattern()).trimmed();
            if (text.compare(section, Qt::CaseInsensitive) == 0) {
                start = match.capturedStart(0);
                level = headingLevel;
            }
        } else if (headingLevel <= level) {
            return body.mid(start, match.capturedStart(0) - start).trimmed();
        }
    }
    return start < 0 ? QString() : body.mid(start).trimmed();
}

// The same rule as htmlSection, applied line by line. With the lines "# Sea", "calm", "## Tides",
// "high", "# Land", the section "sea" starts at 0 and ends at 4, which keeps the first four lines.
QString markdownSection(const QString& body, const QString& section)
{
    const QStringList lines = body.split(u'\n');
    qsizetype start = -1;
    // Stays at the line count when no heading closes the section, so the last one reaches the end
    // of the body.
    qsizetype end = lines.size();
    int level = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = markdownHeadingPattern().match(lines.at(i));
        if (!match.hasMatch())
            continue;
        // The number of "#" marks is the level.
        const int headingLevel = int(match.capturedLength(1));
        if (start < 0) {
            if (match.captured(2).trimmed().compare(section, Qt::CaseInsensitive) == 0) {
                start = i;
                level = headingLevel;
            }
        } else if (headingLevel <= level) {
            end = i;
            break;
        }
    }
    if (start < 0)
        return QString();
    return lines.mid(start, end - start).join(u'\n').trimmed();
}

QString spreadsheetEmbedHtml(const ks::core::Spreadsheet& spreadsheet)
{
    const std::uint32_t rows = std::min(spreadsheet.rowCount(), kShownRows);
    const std::uint32_t columns = std::min(spreadsheet.columnCount(), kShownColumns);
    QString html = QStringLiteral("<b>") + escapeHtml(spreadsheet.title())
        + QStringLiteral("</b><br><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">");
    // All rows are written as plain cells; unlike in the Markdown table, the first one is not set
    // apart as a header.
    for (std::uint32_t row = 0; row < rows; ++row) {
        html += QStringLiteral("<tr>");
        for (std::uint32_t column = 0; column < columns; ++column) {
            html += QStringLiteral("<td>")
                + escapeHtml(spreadsheet.cellText(int(row), int(column))) + QStringLiteral("</td>");
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    // The note appears as soon as either direction was cut, and gives the shown size before the
    // full one, rows first.
    if (spreadsheet.rowCount() > kShownRows || spreadsheet.columnCount() > kShownColumns) {
        html += QStringLiteral("<i>Showing %1\u00D7%2 of %3\u00D7%4 cells.</i>")
                    .arg(rows)
                    .arg(columns)
                    .arg(spreadsheet.rowCount())
                    .arg(spreadsheet.columnCount());
    }
    return html;
}

QString chartEmbedHtml(const ks::core::Chart& chart)
{
    const std::size_t categories = std::min(chart.categories().size(), kShownCategories);
    const std::size_t series = std::min(chart.series().size(), kShownSeries);
    QString html = QStringLiteral("<b>") + escapeHtml(chart.title())
        + QStringLiteral("</b><br><table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                         "<tr><td></td>");
    // The empty corner cell written above stands over the series names, so each category lines up
    // with its column of values.
    for (std::size_t c = 0; c < categories; ++c)
        html += QStringLiteral("<td><b>") + escapeHtml(chart.categories()[c])
            + QStringLiteral("</b></td>");
    html += QStringLiteral("</tr>");
    for (std::size_t s = 0; s < series; ++s) {
        const ks::core::ChartSeries& one = chart.series()[s];
        html += QStringLiteral("<tr><td><b>") + escapeHtml(one.name) + QStringLiteral("</b></td>");
        // Loops over the shown categories, so a series with fewer values still fills its row. The
        // numbers come from formatChartValue and hold no markup characters to escape.
        for (std::size_t c = 0; c < categories; ++c)
            html += QStringLiteral("<td>") + formatChartValue(one.values, c)
                + QStringLiteral("</td>");
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    if (chart.categories().size() > kShownCategories || chart.series().size() > kShownSeries) {
        // Series before categories, as the table has one row per series.
        html += QStringLiteral("<i>Showing %1\u00D7%2 of %3\u00D7%4.</i>")
                    .arg(series)
                    .arg(categories)
                    .arg(chart.series().size())
                    .arg(chart.categories().size());
    }
    return html;
}

QString mapEmbedHtml(const ks::core::Map& map)
{
    QString html = QStringLiteral("<b>") + escapeHtml(map.title()) + QStringLiteral("</b>");
    QStringList labels;
    for (const ks::core::MapRegion& region : map.regions()) {
        // Labels are escaped one by one before they are joined; regions without one are left out,
        // so no empty items appear between the commas.
        if (!region.label.isEmpty())
            labels.append(escapeHtml(region.label));
    }
    if (!labels.isEmpty())
        html += QStringLiteral("<br>Regions: ") + labels.join(QStringLiteral(", "));
    return html;
}

QString entitySummary(const ks::core::Entity& entity)
{
    // The outer loop goes over the keys, so a filled "summary" wins over "description" wherever
    // the two stand among the fields. Field names match in any case, and an empty value is passed
    // over: a blank "Summary" gives way to "Description". The value comes back as stored, and HTML
    // callers have to escape it.
    for (const QStringView key : {QStringView(u"summary"), QStringView(u"description")}) {
        for (const auto& [field, value] : entity.values()) {
            if (!value.isEmpty() && field.toLower() == key)
                return value;
        }
    }
    return QString();
}

// Builds the card from name, category and summary, leaving out a category the taxonomy does not
// know and an empty summary. The taxonomy must be that of the project holding the entity.
QString formatEntityCardHtml(const ks::core::Entity& entity, const ks::core::Taxonomy& taxonomy,
                             const QString& imagePath)
{
    QStringList lines{QStringLiteral("<b>") + escapeHtml(entity.name()) + QStringLiteral("</b>")};
    if (const ks::core::Category* category = taxonomy.find(entity.categoryId()))
        lines.append(escapeHtml(category->name()));
    const QString summary = entitySummary(entity);
    if (!summary.isEmpty())
        lines.append(escapeHtml(summary));
    QString html = lines.join(QStringLiteral("<br>"));
    // The picture is put in front after the lines are joined, so a card without one does not start
    // with a break.
    if (!imagePath.isEmpty()) {
        html = QStringLiteral("<img src=\"") + escapeHtml(imagePath)
            + QStringLiteral("\" width=\"140\"><br>") + html;
    }
    return html;
}

// Looks in the given project alone and adds no portrait; an id that is missing or belongs to
// another kind gives an empty string.
QString entityCardHtml(const Project* project, const ContentId& id)
{
    const auto* entity = project ? project->findAs<ks::core::Entity>(id) : nullptr;
    return entity ? formatEntityCardHtml(*entity, project->taxonomy(), QString()) : QString();
}

QString libraryEntityCardHtml(const Project* project, const MountedLibraries* libraries,
                              const ContentId& id, const QString& projectFolder)
{
    if (!project)
        return QString();
    const ContentObject* object = findObjectIn(*project, libraries, id);
    if (!object || object->kind() != ObjectKind::Entity)
        return QString();
    const auto& entity = *static_cast<const ks::core::Entity*>(object);
    // The entity may live in a library, and its category id is then looked up in that library's
    // taxonomy.
    const Project* holder = projectHolding(*project, libraries, id);
    const ks::core::Taxonomy& taxonomy = (holder ? holder : project)->taxonomy();
    return formatEntityCardHtml(entity, taxonomy,
                                entityPortraitPath(project, libraries, entity, projectFolder));
}

// Considers the first gallery item alone: if that is missing, is no image or has no asset path,
// there is no portrait, even when later items are images. An empty result stands for each of these
// cases, and formatEntityCardHtml then leaves the picture out.
QString entityPortraitPath(const Project* project, const MountedLibraries* libraries,
                           const ks::core::Entity& entity, const QString& projectFolder)
{
    if (!project || projectFolder.isEmpty() || entity.gallery().empty())
        return QString();
    const ContentId mediaId = entity.gallery().front();
    const ContentObject* object = findObjectIn(*project, libraries, mediaId);
    if (!object || object->kind() != ObjectKind::Media)
        return QString();
    const auto& media = *static_cast<const ks::core::Media*>(object);
    if (media.mediaKind() != ks::core::MediaKind::Image || media.assetPath().isEmpty())
        return QString();

    QString base = projectFolder;
    const Project* holder = projectHolding(*project, libraries, mediaId);
    // An asset path is relative to the project that holds the media object, which need not be the
    // one open. For a library the base becomes its mount path, and without a known mount path
    // there is no portrait.
    if (holder && holder != project) {
        const QString mountPath = libraryMountPath(libraries, holder);
        if (mountPath.isEmpty())
            return QString();
        // A relative mount path is taken from the project folder, so "/work/book" with "../lib"
        // gives "/work/book/../lib"; an absolute one is used as it is.
        base = QDir(projectFolder).filePath(mountPath);
    }
    // The asset path is project data: it may only name a file of the folder it belongs to.
    return resolveProjectPath(base, media.assetPath()).value_or(QString());
}

} // namespace ks::app

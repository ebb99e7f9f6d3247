/*
 * Replaces the embed markers of a text for export. The two functions at the end take the markers
 * from findEmbeds in text order, copy or convert the stretches between them and put the rendered
 * object in each marker's place. For Markdown, renderEmbedMarkdown resolves the target and hands
 * the object to the function for its kind; for a website that work is left to renderEmbedHtml. The
 * Markdown functions start with the title in bold and cut tables at the same limits as the HTML
 * embeds, so both outputs show the same part of a sheet or chart.
 */
#include "app/text/embedexport.h"

#include "app/storage/mountedlibraries.h"
#include "app/text/embeds.h"
#include "app/text/markdownhtml.h"
#include "core/chart.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/map.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/taxonomy.h"

#include <algorithm>

namespace ks::app {

namespace {

using ks::core::ContentId;
using ks::core::ContentObject;
using ks::core::ObjectKind;
using ks::core::Project;

} // namespace

QString markdownTableRow(const QStringList& cells)
{
    QString row = QStringLiteral("|");
    // Each cell is a copy, so the caller's list stays as it was. An unescaped bar would open
    // another cell and a line break would end the row early; a carriage return with a line feed
    // becomes two spaces.
    for (QString cell : cells) {
        cell.replace(u'|', QStringLiteral("\\|"));
        cell.replace(u'\n', u' ');
        cell.replace(u'\r', u' ');
        row += u' ' + cell + QStringLiteral(" |");
    }
    return row + u'\n';
}

QString markdownTable(const QStringList& header, const QList<QStringList>& rows)
{
    QString table = markdownTableRow(header);
    // One "---|" per header cell: two headers give "|---|---|".
    table += u'|' + QStringLiteral("---|").repeated(header.size()) + u'\n';
    for (const QStringList& row : rows)
        table += markdownTableRow(row);
    return table;
}

QString documentEmbedMarkdown(const ks::core::Document& document, const QString& section,
                              const EmbedBodyConverter& bodyConverter)
{
    QString markdown = QStringLiteral("**") + document.title() + QStringLiteral("**");
    if (!document.synopsis().isEmpty())
        markdown += QStringLiteral("\n\n*") + document.synopsis() + u'*';
    // Conversion comes before the section is looked up, so headings are sought in the text the
    // export works with, not in the stored one.
    const QString body = bodyConverter ? bodyConverter(document.body()) : document.body();
    if (section.isEmpty()) {
        const QString trimmed = body.trimmed();
        if (!trimmed.isEmpty())
            markdown += QStringLiteral("\n\n") + trimmed;
        return markdown;
    }
    // HTML headings are tried first, then Markdown ones. A section that is found includes its own
    // heading, so an empty result can only mean that it is missing.
    QString text = htmlSection(body, section);
    if (text.isEmpty())
        text = markdownSection(body, section);
    if (text.isEmpty())
        return markdown + QStringLiteral("\n\n*Section \u201C") + section
            + QStringLiteral("\u201D not found.*");
    return markdown + QStringLiteral("\n\n") + text;
}

QString spreadsheetEmbedMarkdown(const ks::core::Spreadsheet& spreadsheet)
{
    QString markdown = QStringLiteral("**") + spreadsheet.title() + QStringLiteral("**");
    const std::uint32_t rows = std::min(spreadsheet.rowCount(), kShownRows);
    const std::uint32_t columns = std::min(spreadsheet.columnCount(), kShownColumns);
    if (rows > 0 && columns > 0) {
        const auto rowTexts = [&](std::uint32_t row) {
            QStringList cells;
            for (std::uint32_t column = 0; column < columns; ++column)
                cells.append(spreadsheet.cellText(int(row), int(column)));
            return cells;
        };
        QList<QStringList> body;
        // Starts at 1 because row 0 is passed as the header below; a sheet with a single row gives
        // a header and no data rows.
        for (std::uint32_t row = 1; row < rows; ++row)
            body.append(rowTexts(row));
        markdown += QStringLiteral("\n\n") + markdownTable(rowTexts(0), body);
    }
    // The note gives rows before columns, and its row count includes the row used as header.
    // Chained arg calls work here because the values put in are numbers, which cannot bring in
    // place markers of their own.
    if (spreadsheet.rowCount() > kShownRows || spreadsheet.columnCount() > kShownColumns) {
        markdown += QStringLiteral("\n\n*Showing %1\u00D7%2 of %3\u00D7%4 cells.*")
                        .arg(rows)
                        .arg(columns)
                        .arg(spreadsheet.rowCount())
                        .arg(spreadsheet.columnCount());
    }
    return markdown;
}

QString chartEmbedMarkdown(const ks::core::Chart& chart)
{
    QString markdown = QStringLiteral("**") + chart.title() + QStringLiteral("**");
    const std::size_t categories = std::min(chart.categories().size(), kShownCategories);
    const std::size_t series = std::min(chart.series().size(), kShownSeries);
    // Either one is enough for a table: series without categories still list their names. The
    // empty first header cell stands above those names.
    if (categories > 0 || series > 0) {
        QStringList header{QString()};
        for (std::size_t c = 0; c < categories; ++c)
            header.append(chart.categories()[c]);
        QList<QStringList> rows;
        for (std::size_t s = 0; s < series; ++s) {
            const ks::core::ChartSeries& one = chart.series()[s];
            QStringList row{one.name};
            // Runs over the categories, not the values, so each row has as many cells as the
            // header; a series that is too short is filled up with "0".
            for (std::size_t c = 0; c < categories; ++c)
                row.append(formatChartValue(one.values, c));
            rows.append(row);
        }
        markdown += QStringLiteral("\n\n") + markdownTable(header, rows);
    }
    if (chart.categories().size() > kShownCategories || chart.series().size() > kShownSeries) {
        // Series come before categories, matching the table's rows and columns.
        markdown += QStringLiteral("\n\n*Showing %1\u00D7%2 of %3\u00D7%4.*")
                        .arg(series)
                        .arg(categories)
                        .arg(chart.series().size())
                        .arg(chart.categories().size());
    }
    return markdown;
}

QString mapEmbedMarkdown(const ks::core::Map& map)
{
    QString markdown = QStringLiteral("**") + map.title() + QStringLiteral("**");
    QStringList labels;
    for (const ks::core::MapRegion& region : map.regions()) {
        if (!region.label.isEmpty())
            labels.append(region.label);
    }
    // A map whose regions all lack a label is shown by its title alone.
    if (!labels.isEmpty())
        markdown += QStringLiteral("\n\nRegions: ") + labels.join(QStringLiteral(", "));
    return markdown;
}

QString entityEmbedMarkdown(const ks::core::Entity& entity, const ks::core::Taxonomy& taxonomy)
{
    QString markdown = QStringLiteral("**") + entity.name() + QStringLiteral("**");
    const ks::core::Category* category = taxonomy.find(entity.categoryId());
    if (category && !category->name().isEmpty())
        markdown += QStringLiteral(" (") + category->name() + u')';
    const QString summary = entitySummary(entity);
    if (!summary.isEmpty())
        markdown += QStringLiteral("\n\n") + summary;
    return markdown;
}

QString renderEmbedMarkdown(const Project* project, const MountedLibraries* libraries,
                            const EmbedRef& embed, const EmbedBodyConverter& bodyConverter)
{
    // A null project gives a null id, so the project is dereferenced below only when there is one.
    const ContentId id = resolveEmbedTarget(project, libraries, embed.target);
    const ContentObject* object = nullptr;
    if (!id.isNull())
        object = libraries ? libraries->findObject(*project, id) : project->find(id);
    if (!object)
        return QStringLiteral("*Unresolved embed: \u201C") + embed.target
            + QStringLiteral("\u201D.*");

    switch (object->kind()) {
    case ObjectKind::Entity: {
        // An entity from a mounted library has its category in that library's taxonomy, so the
        // holder's taxonomy is used, with the project's own as the fallback.
        const Project* holder = libraries ? libraries->projectContaining(*project, id) : nullptr;
        return entityEmbedMarkdown(*static_cast<const ks::core::Entity*>(object),
                                   (holder ? holder : project)->taxonomy());
    }
    case ObjectKind::Document:
        return documentEmbedMarkdown(*static_cast<const ks::core::Document*>(object),
                                     embed.section, bodyConverter);
    case ObjectKind::Spreadsheet:
        return spreadsheetEmbedMarkdown(*static_cast<const ks::core::Spreadsheet*>(object));
    case ObjectKind::Map: return mapEmbedMarkdown(*static_cast<const ks::core::Map*>(object));
    case ObjectKind::Chart: return chartEmbedMarkdown(*static_cast<const ks::core::Chart*>(object));
    default: return QString(); // no other kind has an embed title, so none resolves
    }
}

QString expandEmbedsAsMarkdown(const Project* project, const MountedLibraries* libraries,
                               const QString& text, const EmbedBodyConverter& bodyConverter)
{
    const std::vector<EmbedRef> embeds = findEmbeds(text);
    if (embeds.empty())
        return text;
    QString result;
    qsizetype last = 0;
    // Markers come in rising order without overlap, so no slice has a negative length. In "a
    // ![[X]] b" the marker starts at 2 and is 6 long: "a " is copied, last becomes 8, and " b"
    // follows after the loop.
    for (const EmbedRef& embed : embeds) {
        result += QStringView(text).sliced(last, embed.start - last);
        // The blank lines keep a table or paragraph from running into the text around it. The
        // result is not searched for markers again, so a document that embeds itself is expanded
        // once and the work ends.
        result += QStringLiteral("\n\n")
            + renderEmbedMarkdown(project, libraries, embed, bodyConverter)
            + QStringLiteral("\n\n");
        last = embed.start + embed.length;
    }
    result += QStringView(text).sliced(last);
    return result;
}

QString renderEmbedsForWebsite(const Project* project, const MountedLibraries* libraries,
                               const QString& text, const ChartPictureProvider& chartPicture)
{
    const std::vector<EmbedRef> embeds = findEmbeds(text);
    if (embeds.empty())
        return markdownToHtml(text);
    QString html;
    qsizetype last = 0;
    // The embed's HTML is added after the stretches are converted, so it is not itself read as
    // Markdown.
    for (const EmbedRef& embed : embeds) {
        html += markdownToHtml(text.sliced(last, embed.start - last));
        html += renderEmbedHtml(project, libraries, embed, chartPicture);
        last = embed.start + embed.length;
    }
    html += markdownToHtml(text.sliced(last));
    return html;
}

} // namespace ks::app

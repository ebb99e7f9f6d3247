/*
 * Asks the model for the tables in a text and fits its answer to rectangular sheets. For each
 * element the title is checked first, then the headers are read, and their number fixes the width
 * to which each row is cut or padded. Tables without a title, with a title already used or without
 * headers are dropped. The limits on columns and rows bound what one reply can put into a table.
 */
#include "app/conversion/tablestage.h"

#include "app/conversion/stagereading.h"
#include "app/text/replyjson.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace ks::app {

namespace {

const QString tablesSystem = QStringLiteral(
    "You lift tabular material out of source text: item lists, inventories, rosters, anything "
    "that is really a table. Reply with ONLY a JSON array and nothing else. Each element is an "
    "object with keys \"title\" (a short sheet name), \"headers\" (an array of column labels), "
    "and \"rows\" (an array of arrays of cell values, each row matching the headers). Extract "
    "only tables the text actually contains; prose that is not tabular yields nothing. Never "
    "invent rows.");

} // namespace

AiRequest buildTablesRequest(const QString& source)
{
    return makeStageRequest(tablesSystem, source);
}

QStringList tableHeadersFromJson(const QJsonValue& value)
{
    QStringList headers;
    for (const QJsonValue& cell : value.toArray()) {
        if (headers.size() >= maxProposedColumns)
            break;
        const QString label = jsonScalarText(cell).trimmed();
        if (!label.isEmpty())
            headers.append(label);
    }
    return headers;
}

QStringList tableRowFromJson(const QJsonValue& value, int columns)
{
    QStringList row;
    // Blank cells are kept here, since dropping one would move the cells after it a column to the
    // left. With three columns, "Rope" alone becomes "Rope" and two empty cells, and a fourth cell
    // is cut off.
    for (const QJsonValue& cell : value.toArray()) {
        if (row.size() >= columns)
            break;
        row.append(jsonScalarText(cell).trimmed());
    }
    while (row.size() < columns)
        row.append(QString());
    // An empty list stands for "no row", which the caller can tell from a real row because it asks
    // for at least one column. Cells of a non-scalar type read as empty text and count as blank
    // here.
    if (std::all_of(row.cbegin(), row.cend(), [](const QString& c) { return c.isEmpty(); }))
        return {};
    return row;
}

std::vector<ProposedTable> parseTablesReply(const QString& reply)
{
    std::vector<ProposedTable> tables;
    QSet<QString> taken;
    for (const QJsonValue& element : replyJsonArray(reply)) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        ProposedTable table;
        table.title = memberText(object, QStringLiteral("title"));
        // Only looks the title up instead of calling insertIfNew, because the title may be claimed
        // only once the headers are known to exist.
        if (table.title.isEmpty() || taken.contains(nameKey(table.title)))
            continue;
        table.headers = tableHeadersFromJson(object.value(QStringLiteral("headers")));
        // A table without headers leaves its title free for a later one.
        if (table.headers.isEmpty())
            continue;
        taken.insert(nameKey(table.title));
        const int columns = static_cast<int>(table.headers.size());
        for (const QJsonValue& rowValue : object.value(QStringLiteral("rows")).toArray()) {
            // Blank rows are not stored and so do not count towards the limit.
            if (static_cast<int>(table.rows.size()) >= maxProposedRows)
                break;
            QStringList row = tableRowFromJson(rowValue, columns);
            if (!row.isEmpty())
                table.rows.push_back(std::move(row));
        }
        // A table with headers but no usable rows is still kept, as an empty sheet.
        tables.push_back(std::move(table));
    }
    return tables;
}

} // namespace ks::app

#include "app/storage/spreadsheetfile.h"

#include "app/storage/filerecord.h"
#include "app/storage/objectfiles.h"
#include "app/storage/projectfolder.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>
#include <QUuid>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ks::app {

namespace {

using core::CellFormat;
using core::CellFormatEntry;
using core::Spreadsheet;
using core::SpreadsheetCell;

constexpr double maximumRows = double(kMaxSpreadsheetRows);
constexpr double maximumColumns = double(kMaxSpreadsheetColumns);

// A whole number; nothing for any other value, which then reads like a missing key.
std::optional<double> wholeNumber(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (!std::isfinite(number) || std::trunc(number) != number)
        return std::nullopt;
    return number;
}

int intOr(const QJsonValue& value, int fallback)
{
    const std::optional<double> number = wholeNumber(value);
    if (!number)
        return fallback;
    return int(std::clamp(*number, double(std::numeric_limits<int>::min()),
                          double(std::numeric_limits<int>::max())));
}

std::uint32_t countOr(const QJsonValue& value, double fallback, double maximum)
{
    return std::uint32_t(std::clamp(wholeNumber(value).value_or(fallback), 0.0, maximum));
}

// The position of a cell or format entry; nothing when it lies outside the sheet's limits.
std::optional<core::CellPosition> positionAt(double row, double column)
{
    if (row < 0 || row >= maximumRows || column < 0 || column >= maximumColumns)
        return std::nullopt;
    return core::CellPosition{int(row), int(column)};
}

std::optional<core::CellPosition> positionOf(const QJsonObject& entry)
{
    return positionAt(wholeNumber(entry.value(QStringLiteral("row"))).value_or(0),
                      wholeNumber(entry.value(QStringLiteral("column"))).value_or(0));
}

// Plays a sequence of single-cell sets (an empty payload removes, a repeated position
// overwrites in its storage place) in linear time, so that a large or hostile file does not
// make loading quadratic. The survivors come out in the order the sheet's own setter would
// have stored them.
template <typename Payload>
class SingleCellReplay
{
public:
    // Room for that many sets, so that a sheet of millions of cells is not grown step by step;
    // no more than a file of ours can hold, since sets that remove take no room at all.
    void reserve(std::size_t count)
    {
        constexpr std::size_t mostCellsOfAFile = std::size_t(1) << 24;
        count = std::min(count, mostCellsOfAFile);
        slots_.reserve(count);
        live_.reserve(count);
    }

    void set(core::CellPosition position, Payload payload, bool removes)
    {
        const std::uint64_t key = Spreadsheet::positionKey(position.row, position.column);
        const auto found = live_.find(key);
        if (removes) {
            if (found != live_.end()) {
                slots_[found->second].live = false;
                live_.erase(found);
            }
        } else if (found != live_.end()) {
            slots_[found->second].payload = std::move(payload);
        } else {
            live_.emplace(key, slots_.size());
            slots_.push_back({position, std::move(payload), true});
        }
    }

    template <typename Entry>
    std::vector<Entry> entries() &&
    {
        std::vector<Entry> result;
        result.reserve(live_.size());
        for (Slot& slot : slots_)
            if (slot.live)
                result.push_back({slot.position.row, slot.position.column,
                                  std::move(slot.payload)});
        return result;
    }

private:
    struct Slot
    {
        core::CellPosition position;
        Payload payload;
        bool live;
    };
    std::vector<Slot> slots_;
    std::unordered_map<std::uint64_t, std::size_t> live_;
};

core::SpreadsheetSizeMap sizesFromJson(const QJsonValue& value)
{
    core::SpreadsheetSizeMap sizes;
    for (const QJsonValue element : value.toArray()) {
        const QJsonObject entry = element.toObject();
        sizes[intOr(entry.value(QStringLiteral("index")), 0)]
            = intOr(entry.value(QStringLiteral("size")), 0);
    }
    return sizes;
}

QJsonArray sizesToJson(const core::SpreadsheetSizeMap& sizes)
{
    QJsonArray array;
    for (const auto& [index, size] : sizes)
        array.append(QJsonObject{{QStringLiteral("index"), index}, {QStringLiteral("size"), size}});
    return array;
}

QJsonArray cellObjects(const std::vector<SpreadsheetCell>& cells)
{
    QJsonArray array;
    for (const SpreadsheetCell& cell : cells)
        array.append(QJsonObject{{QStringLiteral("row"), cell.row},
                                 {QStringLiteral("column"), cell.column},
                                 {QStringLiteral("text"), cell.text}});
    return array;
}

// The cells in the form they are stored in: one object each below kCellRunsFrom, else runs.
void insertCells(const std::vector<SpreadsheetCell>& cells, QJsonObject& json)
{
    if (cells.size() < kCellRunsFrom) {
        json.insert(QStringLiteral("cells"), cellObjects(cells));
        return;
    }
    // A run takes the cells that follow each other in storage order along one row, so that
    // reading the runs back gives the very same order.
    QJsonArray runs;
    QJsonArray run;
    int runRow = 0;
    int nextColumn = 0;
    for (const SpreadsheetCell& cell : cells) {
        if (run.isEmpty() || cell.row != runRow || cell.column != nextColumn) {
            if (!run.isEmpty())
                runs.append(run);
            run = QJsonArray{cell.row, cell.column};
            runRow = cell.row;
        }
        run.append(cell.text);
        nextColumn = cell.column + 1;
    }
    if (!run.isEmpty())
        runs.append(run);
    json.insert(QStringLiteral("cellRuns"), runs);
}

} // namespace

std::unique_ptr<Spreadsheet> spreadsheetFromJson(core::ContentId id, const QJsonObject& json)
{
    auto sheet = std::make_unique<Spreadsheet>(id, json.value(QStringLiteral("title")).toString());
    sheet->setRowCount(countOr(json.value(QStringLiteral("rowCount")), 100, maximumRows));
    sheet->setColumnCount(
        countOr(json.value(QStringLiteral("columnCount")), 26, maximumColumns));

    SingleCellReplay<QString> cells;
    const QJsonArray cellObjects = json.value(QStringLiteral("cells")).toArray();
    const QJsonArray cellRuns = json.value(QStringLiteral("cellRuns")).toArray();
    std::size_t cellCount = std::size_t(cellObjects.size());
    for (const QJsonValue element : cellRuns)
        cellCount += std::size_t(std::max<qsizetype>(0, element.toArray().size() - 2));
    cells.reserve(cellCount);
    for (const QJsonValue element : cellObjects) {
        const QJsonObject entry = element.toObject();
        if (const std::optional<core::CellPosition> position = positionOf(entry)) {
            QString text = entry.value(QStringLiteral("text")).toString();
            const bool removes = text.isEmpty();
            cells.set(*position, std::move(text), removes);
        }
    }
    // Each run: [row, first column, text, text, ...], the texts of the cells side by side,
    // played as single-cell sets in that order after "cells". A run whose row or column is no
    // whole number is skipped; a text that is no string reads as empty (and removes).
    for (const QJsonValue element : cellRuns) {
        const QJsonArray run = element.toArray();
        const std::optional<double> row = wholeNumber(run.at(0));
        const std::optional<double> column = wholeNumber(run.at(1));
        if (!row || !column)
            continue;
        for (qsizetype i = 2; i < run.size(); ++i) {
            if (const auto position = positionAt(*row, *column + double(i - 2))) {
                QString text = run.at(i).toString();
                const bool removes = text.isEmpty();
                cells.set(*position, std::move(text), removes);
            }
        }
    }
    sheet->setCells(std::move(cells).entries<SpreadsheetCell>());

    SingleCellReplay<CellFormat> formats;
    for (const QJsonValue element : json.value(QStringLiteral("formats")).toArray()) {
        const QJsonObject entry = element.toObject();
        if (const std::optional<core::CellPosition> position = positionOf(entry)) {
            CellFormat format = cellFormatFromJson(entry);
            const bool removes = format.isDefault();
            formats.set(*position, std::move(format), removes);
        }
    }
    sheet->setCellFormats(std::move(formats).entries<CellFormatEntry>());

    sheet->setColumnWidths(sizesFromJson(json.value(QStringLiteral("columnWidths"))));
    sheet->setRowHeights(sizesFromJson(json.value(QStringLiteral("rowHeights"))));
    sheet->setLinkedCategoryId(
        QUuid::fromString(json.value(QStringLiteral("linkedCategoryId")).toString()));
    return sheet;
}

void spreadsheetToJson(const Spreadsheet& sheet, QJsonObject& json)
{
    json.insert(QStringLiteral("title"), sheet.title());
    json.insert(QStringLiteral("rowCount"), qint64(sheet.rowCount()));
    json.insert(QStringLiteral("columnCount"), qint64(sheet.columnCount()));

    insertCells(sheet.cells(), json);

    QJsonArray formats;
    for (const CellFormatEntry& entry : sheet.formats()) {
        QJsonObject object = cellFormatToJson(entry.format);
        object.insert(QStringLiteral("row"), entry.row);
        object.insert(QStringLiteral("column"), entry.column);
        formats.append(object);
    }
    json.insert(QStringLiteral("formats"), formats);

    json.insert(QStringLiteral("columnWidths"), sizesToJson(sheet.columnWidths()));
    json.insert(QStringLiteral("rowHeights"), sizesToJson(sheet.rowHeights()));
    const QUuid& category = sheet.linkedCategoryId();
    json.insert(QStringLiteral("linkedCategoryId"),
                category.isNull() ? QString() : category.toString(QUuid::WithoutBraces));
}

QJsonObject spreadsheetJsonWithCellObjects(const QJsonObject& json)
{
    if (!json.contains(QStringLiteral("cellRuns")))
        return json;
    // The cells as a load reads them: runs played after the cell objects, empty texts removed.
    const auto sheet = spreadsheetFromJson(core::ContentId(), json);
    QJsonObject objects = json;
    objects.remove(QStringLiteral("cellRuns"));
    objects.insert(QStringLiteral("cells"), cellObjects(sheet->cells()));
    return objects;
}

QJsonObject spreadsheetJsonAsStored(const QJsonObject& json)
{
    const qsizetype count = json.value(QStringLiteral("cells")).toArray().size()
                            + json.value(QStringLiteral("cellRuns")).toArray().size();
    if (count < qsizetype(kCellRunsFrom) && !json.contains(QStringLiteral("cellRuns")))
        return json;
    const auto sheet = spreadsheetFromJson(core::ContentId(), json);
    QJsonObject stored = json;
    stored.remove(QStringLiteral("cells"));
    stored.remove(QStringLiteral("cellRuns"));
    insertCells(sheet->cells(), stored);
    return stored;
}

CellFormat cellFormatFromJson(const QJsonObject& json)
{
    CellFormat format;
    format.bold = json.value(QStringLiteral("bold")).toBool(false);
    format.italic = json.value(QStringLiteral("italic")).toBool(false);
    format.underline = json.value(QStringLiteral("underline")).toBool(false);
    format.strikeOut = json.value(QStringLiteral("strikeOut")).toBool(false);
    format.fontFamily = json.value(QStringLiteral("fontFamily")).toString();
    format.fontPointSize = intOr(json.value(QStringLiteral("fontPointSize")), 0);
    format.textColor = json.value(QStringLiteral("textColor")).toString();
    format.backgroundColor = json.value(QStringLiteral("backgroundColor")).toString();
    format.alignment = core::cellAlignmentFromString(
        json.value(QStringLiteral("alignment")).toString(), core::CellAlignment::Default);
    format.numberFormat = core::cellNumberFormatFromString(
        json.value(QStringLiteral("numberFormat")).toString(), core::CellNumberFormat::General);
    format.decimalPlaces = intOr(json.value(QStringLiteral("decimalPlaces")), 2);
    return format;
}

QJsonObject cellFormatToJson(const CellFormat& format)
{
    return QJsonObject{
        {QStringLiteral("bold"), format.bold},
        {QStringLiteral("italic"), format.italic},
        {QStringLiteral("underline"), format.underline},
        {QStringLiteral("strikeOut"), format.strikeOut},
        {QStringLiteral("fontFamily"), format.fontFamily},
        {QStringLiteral("fontPointSize"), format.fontPointSize},
        {QStringLiteral("textColor"), format.textColor},
        {QStringLiteral("backgroundColor"), format.backgroundColor},
        {QStringLiteral("alignment"), core::cellAlignmentToString(format.alignment)},
        {QStringLiteral("numberFormat"), core::cellNumberFormatToString(format.numberFormat)},
        {QStringLiteral("decimalPlaces"), format.decimalPlaces},
    };
}

std::optional<QString> spreadsheetSizeProblem(std::int64_t rows, std::int64_t columns,
                                              const QString& needs)
{
    if (rows <= kMaxSpreadsheetRows && columns <= kMaxSpreadsheetColumns)
        return std::nullopt;
    // Shown by the window in its language; the server has no translator and keeps English.
    return QCoreApplication::translate("ks::app::SpreadsheetLimits",
                                       "A spreadsheet holds at most %1 rows and %2 columns; ")
               .arg(QString::number(kMaxSpreadsheetRows), QString::number(kMaxSpreadsheetColumns))
           + needs.arg(QString::number(rows), QString::number(columns));
}

namespace {

// The most bytes a text takes in a JSON file, quotes included: a character below U+0080 one
// byte (two escaped, six as a code unit in hexadecimal), others two or three in UTF-8, a
// surrogate at most six.
qint64 jsonTextBound(const QString& text)
{
    qint64 bytes = 2;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20)
            bytes += 6;
        else if (u == u'"' || u == u'\\')
            bytes += 2;
        else if (u < 0x80)
            bytes += 1;
        else if (u < 0x800)
            bytes += 2;
        else if (c.isSurrogate())
            bytes += 6;
        else
            bytes += 3;
    }
    return bytes;
}

// More than the sheet's file can take, found without writing it: its texts as JSON at most
// takes them, and at most so much for the lines and keys around each cell, run, format and
// size entry. Far less work than writing the file, so that a large sheet is measured at once.
qint64 fileSizeBound(const core::Spreadsheet& sheet)
{
    qint64 bound = 4096 + jsonTextBound(sheet.title());
    for (const QString& tag : sheet.tags())
        bound += 32 + jsonTextBound(tag);
    for (const QString& audience : sheet.visibleTo())
        bound += 32 + jsonTextBound(audience);
    if (sheet.cells().size() < kCellRunsFrom) {
        for (const SpreadsheetCell& cell : sheet.cells())
            bound += 128 + jsonTextBound(cell.text);
    } else {
        // A text on a line of its own, and a run's brackets, row and column besides.
        int runRow = -1;
        int nextColumn = -1;
        for (const SpreadsheetCell& cell : sheet.cells()) {
            if (cell.row != runRow || cell.column != nextColumn)
                bound += 64;
            runRow = cell.row;
            nextColumn = cell.column + 1;
            bound += 16 + jsonTextBound(cell.text);
        }
    }
    for (const CellFormatEntry& entry : sheet.formats())
        bound += 640 + jsonTextBound(entry.format.fontFamily)
                 + jsonTextBound(entry.format.textColor)
                 + jsonTextBound(entry.format.backgroundColor);
    bound += 96 * qint64(sheet.columnWidths().size() + sheet.rowHeights().size());
    return bound;
}

} // namespace

std::optional<QString> spreadsheetFileProblem(const core::Spreadsheet& sheet)
{
    // Most sheets are far below the limit: they are not written out to be measured.
    if (fileSizeBound(sheet) <= ProjectFileRecord::maxReadSize())
        return std::nullopt;
    const qsizetype size = objectFileBytes(sheet).size();
    if (size <= ProjectFileRecord::maxReadSize())
        return std::nullopt;
    return QCoreApplication::translate(
               "ks::app::SpreadsheetLimits",
               "The spreadsheet would take a file of %1, larger than the %2 a project file may "
               "be, and could not be opened again. Split it into smaller sheets.")
        .arg(fileSizeText(size), fileSizeText(ProjectFileRecord::maxReadSize()));
}

} // namespace ks::app

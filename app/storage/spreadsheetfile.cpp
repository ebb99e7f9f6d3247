#include "app/storage/spreadsheetfile.h"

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

constexpr double maximumRows = 1048576;
constexpr double maximumColumns = 16384;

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
std::optional<core::CellPosition> positionOf(const QJsonObject& entry)
{
    const double row = wholeNumber(entry.value(QStringLiteral("row"))).value_or(0);
    const double column = wholeNumber(entry.value(QStringLiteral("column"))).value_or(0);
    if (row < 0 || row >= maximumRows || column < 0 || column >= maximumColumns)
        return std::nullopt;
    return core::CellPosition{int(row), int(column)};
}

// Plays a sequence of single-cell sets (an empty payload removes, a repeated position
// overwrites in its storage place) in linear time, so that a large or hostile file does not
// make loading quadratic. The survivors come out in the order the sheet's own setter would
// have stored them.
template <typename Payload>
class SingleCellReplay
{
public:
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

} // namespace

std::unique_ptr<Spreadsheet> spreadsheetFromJson(core::ContentId id, const QJsonObject& json)
{
    auto sheet = std::make_unique<Spreadsheet>(id, json.value(QStringLiteral("title")).toString());
    sheet->setRowCount(countOr(json.value(QStringLiteral("rowCount")), 100, maximumRows));
    sheet->setColumnCount(
        countOr(json.value(QStringLiteral("columnCount")), 26, maximumColumns));

    SingleCellReplay<QString> cells;
    for (const QJsonValue element : json.value(QStringLiteral("cells")).toArray()) {
        const QJsonObject entry = element.toObject();
        if (const std::optional<core::CellPosition> position = positionOf(entry)) {
            QString text = entry.value(QStringLiteral("text")).toString();
            const bool removes = text.isEmpty();
            cells.set(*position, std::move(text), removes);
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

    QJsonArray cells;
    for (const SpreadsheetCell& cell : sheet.cells())
        cells.append(QJsonObject{{QStringLiteral("row"), cell.row},
                                 {QStringLiteral("column"), cell.column},
                                 {QStringLiteral("text"), cell.text}});
    json.insert(QStringLiteral("cells"), cells);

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

} // namespace ks::app

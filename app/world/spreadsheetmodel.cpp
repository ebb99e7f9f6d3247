/*
 * Serves one spreadsheet to Qt's item views and turns cell edits into undoable commands. Reads go
 * through sheet(), which finds the spreadsheet anew from the workspace and the id set by refresh;
 * without one, the counts are 0 and data returns nothing. For display, a cell is first evaluated
 * and then passed through formatCellNumber, while editing works on the raw text. setData pushes a
 * command to the workspace's undo stack and then reports the whole grid as changed.
 */
#include "app/world/spreadsheetmodel.h"

#include "app/storage/workspace.h"
#include "core/a1reference.h"
#include "core/formula.h"
#include "core/project.h"
#include "core/spreadsheet.h"
#include "core/spreadsheetcommands.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <optional>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

// Upper bound for the decimals in formatCellNumber: a format asking for 40 places gets 15, a
// negative one gets 0.
constexpr int maximumDecimals = 15;

// QString::toDouble reads the C locale and accepts surrounding white space.
std::optional<double> readNumber(const QString& text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// Qt's models count in int; without the cap a count above INT_MAX could come out negative.
int boundedCount(std::uint32_t count)
{
    return int(std::min<std::uint32_t>(count, INT_MAX));
}

} // namespace

// Works on evaluated text, so a number is parsed and printed again. With one decimal place "0.256"
// becomes "25.6%" as a percentage; with two, "1234.5" becomes "$1234.50" as currency, without
// group separators.
QString formatCellNumber(const QString& text, const core::CellFormat& format)
{
    if (format.numberFormat == core::CellNumberFormat::General)
        return text;
    const std::optional<double> value = readNumber(text);
    if (!value)
        return text;
    const int decimals = std::clamp(format.decimalPlaces, 0, maximumDecimals);
    switch (format.numberFormat) {
    case core::CellNumberFormat::Number:
        return QString::number(*value, 'f', decimals);
    case core::CellNumberFormat::Currency:
        return u'$' + QString::number(*value, 'f', decimals);
    case core::CellNumberFormat::Percent:
        return QString::number(*value * 100.0, 'f', decimals) + u'%';
    case core::CellNumberFormat::Scientific:
        return QString::number(*value, 'e', decimals);
    default:
        return text;
    }
}

SpreadsheetModel::SpreadsheetModel(QObject* parent) : QAbstractTableModel(parent) {}

void SpreadsheetModel::refresh(Workspace* workspace, const core::ContentId& sheetId)
{
    // Both members change between the begin and end calls, so views drop their old indexes and ask
    // for the counts again. In this class the reset is the only notice of a changed row or column
    // count.
    beginResetModel();
    workspace_ = workspace;
    sheetId_ = sheetId;
    endResetModel();
}

// Null without a workspace, an open project or a spreadsheet of that id. Callers must test the
// result and should not keep it beyond the call.
core::Spreadsheet* SpreadsheetModel::sheet() const
{
    if (!workspace_ || !workspace_->project())
        return nullptr;
    return workspace_->project()->findAs<core::Spreadsheet>(sheetId_);
}

int SpreadsheetModel::rowCount(const QModelIndex& parent) const
{
    const core::Spreadsheet* current = sheet();
    // A valid parent means a cell, and cells of a flat table have no children, so the answer must
    // be 0 there.
    return parent.isValid() || !current ? 0 : boundedCount(current->rowCount());
}

int SpreadsheetModel::columnCount(const QModelIndex& parent) const
{
    const core::Spreadsheet* current = sheet();
    return parent.isValid() || !current ? 0 : boundedCount(current->columnCount());
}

QVariant SpreadsheetModel::data(const QModelIndex& index, int role) const
{
    const core::Spreadsheet* current = sheet();
    if (!current || !index.isValid())
        return {};
    const int row = index.row();
    const int column = index.column();
    switch (role) {
    case Qt::EditRole:
        return current->cellText(row, column);
    case CellFormatRole:
        return QVariant::fromValue(current->cellFormat(row, column));
    case Qt::DisplayRole:
        return formatCellNumber(core::evaluateCell(*current, row, column),
                                current->cellFormat(row, column));
    case Qt::TextAlignmentRole: {
        const core::CellFormat format = current->cellFormat(row, column);
        Qt::Alignment horizontal;
        switch (format.alignment) {
        case core::CellAlignment::Left:
            horizontal = Qt::AlignLeft;
            break;
        case core::CellAlignment::Center:
            horizontal = Qt::AlignHCenter;
            break;
        case core::CellAlignment::Right:
            horizontal = Qt::AlignRight;
            break;
        default:
            // Judged on the evaluated text: a formatted "$5.00" is still a number.
            horizontal = readNumber(core::evaluateCell(*current, row, column)) ? Qt::AlignRight
                                                                                : Qt::AlignLeft;
            break;
        }
        // The horizontal flag says nothing about the vertical placement, so centring is added; the
        // combined flags travel in the variant as an int.
        return int(horizontal | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

bool SpreadsheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    core::Spreadsheet* current = sheet();
    if (role != Qt::EditRole || !current || !index.isValid())
        return false;
    const QString text = value.toString();
    // Compared with the raw text, not the displayed one, so closing an editor without a change
    // adds no undo step.
    if (text == current->cellText(index.row(), index.column()))
        return false;
    // The push comes before the counts are read and the signal is sent, so views that react to the
    // signal query the sheet after the edit.
    workspace_->undoStack().push(std::make_unique<core::SetSpreadsheetCellCommand>(
        current, index.row(), index.column(), text));
    // A formula anywhere may depend on this cell, so every shown value may have changed.
    const int rows = rowCount();
    const int columns = columnCount();
    // An empty grid has no last cell; rows - 1 or columns - 1 would be -1 and give an invalid
    // index.
    if (rows > 0 && columns > 0)
        Q_EMIT dataChanged(this->index(0, 0), this->index(rows - 1, columns - 1));
    return true;
}

// Sections count from 0 but rows are labelled from 1, so section 4 reads "5".
QVariant SpreadsheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return core::columnLetters(section);
    return section + 1;
}

Qt::ItemFlags SpreadsheetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

} // namespace ks::app

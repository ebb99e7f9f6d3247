#pragma once
// The table model behind the spreadsheet grid. It shows one spreadsheet of the workspace:
// display texts with formulas evaluated and number formats applied, raw texts for editing,
// alignment, and the cell format for the item delegate. An edit becomes one "Edit cell"
// command on the workspace's undo stack. The model keeps no copy of the sheet: every call
// looks the sheet up again, so an id that no longer names a spreadsheet empties it.

#include "core/cellformat.h"
#include "core/id.h"

#include <QAbstractTableModel>
#include <QModelIndex>
#include <QString>
#include <QVariant>

namespace ks::core {
class Spreadsheet;
}

namespace ks::app {

class Workspace;

// The text shown for a display text under a number format: unchanged for the general
// format and for a text that does not read as a number; otherwise fixed notation, "$" and
// fixed notation, percent (value x 100) or exponent notation, with the format's decimal
// places bounded to 0..15. C locale both ways.
QString formatCellNumber(const QString& text, const core::CellFormat& format);

class SpreadsheetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The cell's core::CellFormat, for the delegate that paints fonts and colours.
    static constexpr int CellFormatRole = Qt::UserRole + 1;

    explicit SpreadsheetModel(QObject* parent = nullptr);

    // Inside one reset: the workspace (not owned, may be null) and the sheet to show.
    void refresh(Workspace* workspace, const core::ContentId& sheetId);
    const core::ContentId& sheetId() const { return sheetId_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    // Edit role only; true when a command was pushed (never for an unchanged text).
    bool setData(const QModelIndex& index, const QVariant& value,
                 int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    core::Spreadsheet* sheet() const;

    Workspace* workspace_ = nullptr;
    core::ContentId sheetId_;
};

} // namespace ks::app

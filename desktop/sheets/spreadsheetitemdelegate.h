#pragma once
// Draws a spreadsheet cell's font and colours; the model already supplies the displayed
// text and its alignment. Editing uses the base delegate's line edit on the raw text.

#include <QStyledItemDelegate>

namespace ks::desktop {

class SpreadsheetItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit SpreadsheetItemDelegate(QObject* parent = nullptr);

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace ks::desktop

/*
 * Lays a cell's own format over the paint options the base delegate has filled in, so a field the
 * format leaves unset keeps the look the view would give it anyway.
 */
#include "desktop/sheets/spreadsheetitemdelegate.h"

#include "app/world/spreadsheetmodel.h"
#include "core/cellformat.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPalette>
#include <QStyleOptionViewItem>

namespace ks::desktop {

SpreadsheetItemDelegate::SpreadsheetItemDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

void SpreadsheetItemDelegate::initStyleOption(QStyleOptionViewItem* option,
                                              const QModelIndex& index) const
{
    // Has to run first: the base call writes the option's background and may write its font and
    // palette, which would undo anything set earlier.
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant value = index.data(app::SpreadsheetModel::CellFormatRole);
    if (!value.canConvert<core::CellFormat>())
        return;
    const auto format = value.value<core::CellFormat>();
    if (format.bold || format.italic || format.underline || format.strikeOut
        || !format.fontFamily.isEmpty() || format.fontPointSize >= 1) {
        QFont font = option->font;
        // One set attribute is enough to write all four switches, so a cell with only a font
        // family gets normal weight even where the view's own font is bold.
        font.setWeight(format.bold ? QFont::Bold : QFont::Normal);
        font.setStyle(format.italic ? QFont::StyleItalic : QFont::StyleNormal);
        font.setUnderline(format.underline);
        font.setStrikeOut(format.strikeOut);
        if (!format.fontFamily.isEmpty())
            font.setFamily(format.fontFamily);
        if (format.fontPointSize > 0)
            font.setPointSize(format.fontPointSize);
        option->font = font;
    }
    if (!format.textColor.isEmpty())
        option->palette.setBrush(QPalette::All, QPalette::Text, QColor(format.textColor));
    if (!format.backgroundColor.isEmpty())
        option->backgroundBrush = QBrush(QColor(format.backgroundColor));
}

} // namespace ks::desktop

/*
 * Empties layouts item by item, going down into nested layouts; each layout item is deleted at
 * once, its widget only through deleteLater().
 */
#include "desktop/frame/layoutemptying.h"

#include <QFormLayout>
#include <QLayout>
#include <QWidget>

namespace ks::desktop {

namespace {

void dropLater(QLayoutItem* item)
{
    if (!item)
        return;
    if (QWidget* widget = item->widget()) {
        widget->hide();
        widget->deleteLater();
    } else if (QLayout* layout = item->layout()) {
        emptyLayoutLater(layout);
    }
    // A nested layout is its own item, so this deletes the layout just emptied.
    delete item;
}

} // namespace

void emptyLayoutLater(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0))
        dropLater(item);
}

void emptyFormLater(QFormLayout* form)
{
    while (form->rowCount() > 0) {
        const QFormLayout::TakeRowResult row = form->takeRow(0);
        dropLater(row.labelItem);
        dropLater(row.fieldItem);
    }
}

} // namespace ks::desktop

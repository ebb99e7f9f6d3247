/*
 * Empties a layout but leaves its widgets alive until the event loop, so their own signal handlers
 * may call it.
 */
#include "desktop/boards/layoutemptying.h"

#include <QLayout>
#include <QWidget>

namespace ks::desktop {

void emptyLayoutLater(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace ks::desktop

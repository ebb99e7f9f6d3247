/*
 * Rebuilds a list widget from scratch: the current item's id is saved before clearing, the objects
 * are sorted and added, and the row holding that id is made current again.
 */
#include "desktop/codex/titledobjectlist.h"

#include <QListWidget>

#include <algorithm>

namespace ks::desktop {

void refillTitledObjectList(QListWidget* list, std::vector<TitledObject> objects)
{
    const bool wasBlocked = list->blockSignals(true);
    const QString remembered =
        list->currentItem() ? list->currentItem()->data(Qt::UserRole).toString() : QString();
    list->clear();
    std::sort(objects.begin(), objects.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a.title, b.title) < 0;
    });
    int restore = -1;
    for (const TitledObject& object : objects) {
        auto* item = new QListWidgetItem(object.title);
        item->setData(Qt::UserRole, object.id.toString());
        list->addItem(item);
        if (object.id.toString() == remembered)
            restore = list->count() - 1;
    }
    if (restore < 0 && list->count() > 0)
        restore = 0;
    // Stays -1 when there are no objects, which leaves the list without a current item.
    list->setCurrentRow(restore);
    list->blockSignals(wasBlocked);
}

} // namespace ks::desktop

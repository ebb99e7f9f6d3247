#include "desktop/analysis/savewidgetimage.h"

#include <QFileDialog>
#include <QPixmap>
#include <QWidget>

namespace ks::desktop {

void saveWidgetImage(QWidget* widget, const QString& suggestedName)
{
    const QString path = QFileDialog::getSaveFileName(widget, QStringLiteral("Save as Image"),
                                                      suggestedName,
                                                      QStringLiteral("PNG Image (*.png)"));
    if (!path.isEmpty())
        saveWidgetImageTo(widget, path);
}

bool saveWidgetImageTo(QWidget* widget, const QString& path)
{
    return widget->grab(widget->rect()).save(path);
}

} // namespace ks::desktop

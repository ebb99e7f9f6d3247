#include "desktop/frame/keyboardplace.h"

#include <QApplication>
#include <QWidget>

namespace ks::desktop {

QWidget* keyboardPlace(const QWidget* widget)
{
    if (!widget)
        return nullptr;
    const QWidget* window = widget->window();
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == window)
        return focus;
    // The window remembers the widget that had the keyboard when it lost it.
    return window->focusWidget();
}

bool belongsTo(const QWidget* widget, const QWidget* window)
{
    for (; widget; widget = widget->parentWidget())
        if (widget == window)
            return true;
    return false;
}

} // namespace ks::desktop

#pragma once
// Where a menu that a click opens goes once the click is over.

#include <QPoint>

namespace ks::desktop {

// Just beside the pointer (a pixel right of and below it), not under it. A menu mapped
// under the pointer after the button is up makes an X11 window manager that focuses what the
// pointer is over take the focus from the window as the pointer passes into the menu: the
// program turns inactive and the menu is closed before it is seen. A menu opened while the
// button is held is not affected.
QPoint besidePointer(const QPoint& globalPosition);

} // namespace ks::desktop

#pragma once
// The program's widget style: Fusion, with the few standard pictures it draws in fixed
// colours replaced by painted ones that follow the theme's palette, and drop-down lists that
// open below their boxes rather than over them.

class QStyle;

namespace ks::desktop {

// A new style over Fusion; the caller (the application, through setStyle) owns it.
QStyle* createWidgetStyle();

} // namespace ks::desktop

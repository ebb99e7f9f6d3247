#pragma once
// Where the keyboard is in a window, also while the window does not have it.

class QWidget;

namespace ks::desktop {

// The widget of the given widget's window that has the keyboard; while a dialog, a pop-up or
// another program has it, the widget the window gives it back to when it is active again.
// Null when that is none.
QWidget* keyboardPlace(const QWidget* widget);

// Whether the widget is the window or inside it, floating docks included (the widget's own
// window() stops at a floating dock).
bool belongsTo(const QWidget* widget, const QWidget* window);

} // namespace ks::desktop

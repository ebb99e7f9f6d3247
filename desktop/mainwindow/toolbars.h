#pragma once
// Small pieces every tool bar of the main window is made of: the text-only panel tool bar,
// the dock content with a tool bar above a view, the drop-down button, and the registration
// that lets the user hide buttons in the preferences.

#include <QString>

class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

namespace ks::desktop {

class ToolbarRegistry;

// A tool bar whose buttons show their text only.
QToolBar* makeTextToolBar();
// A dock's content: the top widget over the main one (which takes the rest), and an
// optional bottom widget, without margins.
QWidget* stackInDock(QWidget* top, QWidget* main, QWidget* bottom = nullptr);
// The drop-down button of every tool bar: an instantly popping tool button with the text and
// an empty menu, which belongs to the button.
QToolButton* makeDropDownButton(const QString& text);
// A drop-down button added to the tool bar, whose tool-bar entry carries the text too (so
// the tool-bar registry lists it). Returns the menu; the button, when asked for, through
// button.
QMenu* addMenuButton(QToolBar* toolBar, const QString& text, QToolButton** button = nullptr);
// A tool bar outside a main window lists the entries that do not fit in the menu of its "»"
// button, but leaves out every entry that is a widget. From now on that menu lists every
// hidden entry in the bar's order: a button as its action, a drop-down as its own menu and a
// box as a menu of its items.
void listEveryHiddenEntryInOverflow(QToolBar* toolBar);
// A click in the tool bar leaves the keyboard where the writer was typing: a box that needs no
// typing opens its list without taking the keyboard, and one that takes it to have a value
// typed (the font size) gives it back once the value is chosen or the box is left with
// Escape. Buttons take it from a click as little as the bar itself does.
void keepKeyboardOffToolBar(QToolBar* toolBar);
// Keeps the keyboard off the tool bar (above), gives it the panel tool-bar style and the
// complete overflow menu, and files its named buttons ("a0", "a1", ...) under the tool bar's
// id, so the preferences can hide them. A null registry files nothing.
void registerToolBar(ToolbarRegistry* registry, QToolBar* toolBar, const QString& toolbarId,
                     const QString& label);

} // namespace ks::desktop

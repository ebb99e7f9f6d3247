#pragma once
// The real modal answers behind the boards' replaceable hooks: a yes/no question, a line of
// text and a context menu.

#include <QString>

#include <optional>

class QMenu;
class QPoint;
class QWidget;

namespace ks::desktop {

// True when the user answered Yes.
bool askYesOrNo(QWidget* parent, const QString& title, const QString& text);

// One line of text starting from the preset; no value when cancelled.
std::optional<QString> askTextLine(QWidget* parent, const QString& title, const QString& label,
                                   const QString& preset = QString());

// Runs the menu just beside the global position and returns when it closes.
void execMenuAt(QMenu& menu, const QPoint& globalPosition);

} // namespace ks::desktop

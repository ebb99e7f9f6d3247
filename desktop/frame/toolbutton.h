#pragma once
// The flat text tool button the panels put in their button rows.

class QString;
class QToolButton;
class QWidget;

namespace ks::desktop::ui {

/// An auto-raised tool button showing the text (a word or a glyph), with the tool tip.
QToolButton* textToolButton(QWidget* parent, const QString& text, const QString& toolTip);

} // namespace ks::desktop::ui

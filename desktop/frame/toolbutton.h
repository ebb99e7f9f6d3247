#pragma once
// The flat tool buttons the panels put in their button rows.

class QString;
class QToolButton;
class QWidget;

namespace ks::desktop::ui {

/// An auto-raised tool button showing the text (a word or a glyph), with the tool tip.
QToolButton* textToolButton(QWidget* parent, const QString& text, const QString& toolTip);

/// An auto-raised tool button that shows only the built-in glyph (see icons.h); the tool tip
/// names what it does.
QToolButton* iconToolButton(QWidget* parent, int glyph, const QString& toolTip);

} // namespace ks::desktop::ui

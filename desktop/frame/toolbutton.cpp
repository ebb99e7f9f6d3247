/*
 * Both helpers build a flat QToolButton and return it without connecting anything; the parent
 * passed in owns it, so a caller connects the click itself, and one that passes no parent must
 * take ownership.
 */
#include "desktop/frame/toolbutton.h"

#include "desktop/frame/icons.h"

#include <QString>
#include <QToolButton>

namespace ks::desktop::ui {

QToolButton* textToolButton(QWidget* parent, const QString& text, const QString& toolTip)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setText(text);
    button->setToolTip(toolTip);
    return button;
}

QToolButton* iconToolButton(QWidget* parent, int glyph, const QString& toolTip)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(icon(glyph));
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setToolTip(toolTip);
    return button;
}

} // namespace ks::desktop::ui

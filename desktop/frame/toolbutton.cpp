#include "desktop/frame/toolbutton.h"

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

} // namespace ks::desktop::ui

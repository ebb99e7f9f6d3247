#include "desktop/frame/widgetstyle.h"

#include "desktop/frame/icons.h"

#include <QProxyStyle>
#include <QStyleFactory>

namespace ks::desktop {

namespace {

class WidgetStyle : public QProxyStyle
{
public:
    WidgetStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override
    {
        // Fusion's overflow arrows are dark grey pictures, close to invisible on a dark
        // tool bar.
        switch (icon) {
        case SP_ToolBarHorizontalExtensionButton:
            return ui::overflowIcon(Qt::Horizontal);
        case SP_ToolBarVerticalExtensionButton:
            return ui::overflowIcon(Qt::Vertical);
        default:
            return QProxyStyle::standardIcon(icon, option, widget);
        }
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override
    {
        // A drop-down box's list drops below the box (or above it, near the screen's edge)
        // instead of lying over it with the current entry under the pointer. Mapped under the
        // pointer once a quick click is over, the list makes an X11 window manager that
        // focuses what the pointer is over take the focus from the window: the program turns
        // inactive, and the list is closed before it is seen.
        if (hint == SH_ComboBox_Popup)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

QStyle* createWidgetStyle()
{
    return new WidgetStyle;
}

} // namespace ks::desktop

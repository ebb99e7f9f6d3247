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
};

} // namespace

QStyle* createWidgetStyle()
{
    return new WidgetStyle;
}

} // namespace ks::desktop

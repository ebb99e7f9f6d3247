#include "desktop/frame/widgetstyle.h"

#include "app/frame/theme.h"
#include "desktop/frame/icons.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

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

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override
    {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        // Fusion rims a check box or a radio button in a shade of the window colour a little
        // darker than the window: on a dark window an empty box, in a dialog or beside a menu
        // entry, cannot be told from the window. The rim is drawn again in a shade that can.
        if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton)
            return;
        const QColor window = option->palette.window().color();
        const QColor rim =
            app::readableAgainst(window.darker(140), window, app::visibleMarkContrast);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, element == PE_IndicatorRadioButton);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(rim, 1));
        const QRectF rect = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        if (element == PE_IndicatorCheckBox)
            painter->drawRect(rect);
        else
            painter->drawEllipse(rect);
        painter->restore();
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

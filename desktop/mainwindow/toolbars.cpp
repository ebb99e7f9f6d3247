#include "desktop/mainwindow/toolbars.h"

#include "app/frame/toolbarregistry.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>

namespace ks::desktop {

namespace {

constexpr char panelToolbarStyle[] =
    "QToolBar { background: palette(alternate-base); border: none; border-bottom: 1px solid "
    "palette(mid); spacing: 2px; padding: 2px 4px; } QToolBar::separator { background: "
    "palette(mid); width: 1px; margin: 4px 6px; }";

} // namespace

QToolBar* makeTextToolBar()
{
    auto* toolBar = new QToolBar;
    toolBar->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return toolBar;
}

QWidget* stackInDock(QWidget* top, QWidget* main, QWidget* bottom)
{
    auto* container = new QWidget;
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(top, 0);
    layout->addWidget(main, 1);
    if (bottom)
        layout->addWidget(bottom, 0);
    return container;
}

QToolButton* makeDropDownButton(const QString& text)
{
    auto* button = new QToolButton;
    button->setText(text);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setMenu(new QMenu(button));
    return button;
}

QMenu* addMenuButton(QToolBar* toolBar, const QString& text, QToolButton** button)
{
    QToolButton* toolButton = makeDropDownButton(text);
    toolBar->addWidget(toolButton)->setText(text);
    if (button)
        *button = toolButton;
    return toolButton->menu();
}

void registerToolBar(ToolbarRegistry* registry, QToolBar* toolBar, const QString& toolbarId,
                     const QString& label)
{
    if (!registry || !toolBar)
        return;
    toolBar->setStyleSheet(QString::fromLatin1(panelToolbarStyle));
    registerToolbarButtons(*registry, toolbarId, label, toolBar->actions());
}

} // namespace ks::desktop

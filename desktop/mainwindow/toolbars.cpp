#include "desktop/mainwindow/toolbars.h"

#include "app/frame/toolbarregistry.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QWidgetAction>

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
    // The title names the menu where it is a submenu (a tool bar's overflow).
    button->setMenu(new QMenu(text, button));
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

namespace {

// A box's items as a menu: choosing one chooses it in the box, with the signals a choice
// made there sends.
void addBoxAsMenu(QMenu* overflow, const QString& title, QComboBox* box)
{
    QMenu* menu = overflow->addMenu(title);
    for (int i = 0; i < box->count(); ++i) {
        QAction* item = menu->addAction(box->itemText(i));
        item->setCheckable(true);
        item->setChecked(i == box->currentIndex());
        QObject::connect(item, &QAction::triggered, box, [box, i] {
            box->setCurrentIndex(i);
            Q_EMIT box->activated(i);
            Q_EMIT box->textActivated(box->itemText(i));
        });
    }
}

void fillOverflow(QToolBar* toolBar, QMenu* overflow)
{
    overflow->clear();
    for (QAction* action : toolBar->actions()) {
        QWidget* shown = toolBar->widgetForAction(action);
        if (!action->isVisible() || !shown || !shown->isHidden())
            continue;
        if (action->isSeparator()) {
            overflow->addSeparator(); // QMenu collapses repeated and trailing separators
            continue;
        }
        auto* widgetAction = qobject_cast<QWidgetAction*>(action);
        if (!widgetAction) {
            overflow->addAction(action);
            continue;
        }
        QWidget* widget = widgetAction->defaultWidget();
        if (auto* dropDown = qobject_cast<QToolButton*>(widget); dropDown && dropDown->menu()) {
            // Listed by its title, which a menu made without one takes from its button.
            if (dropDown->menu()->title().isEmpty())
                dropDown->menu()->setTitle(dropDown->text());
            overflow->addMenu(dropDown->menu());
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            addBoxAsMenu(overflow, box->toolTip().isEmpty() ? action->text() : box->toolTip(),
                         box);
        }
    }
}

// Fills the menu as its button is pressed: a menu that is still empty then (only widgets are
// hidden) would not open at all.
class OverflowFiller : public QObject
{
public:
    OverflowFiller(QToolBar* toolBar, QToolButton* extension)
        : QObject(toolBar), toolBar_(toolBar), extension_(extension)
    {
        extension->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const bool opens =
            event->type() == QEvent::MouseButtonPress
            || (event->type() == QEvent::KeyPress
                && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space);
        // The button also sees events while it is being destroyed, when it is no longer a
        // QToolButton: compare it as an object and cast only what opens the menu.
        if (!opens || watched != extension_ || !toolBar_)
            return false;
        if (auto* button = qobject_cast<QToolButton*>(watched); button && button->menu())
            fillOverflow(toolBar_, button->menu());
        return false;
    }

private:
    QPointer<QToolBar> toolBar_;
    QPointer<QObject> extension_;
};

// Gives the keyboard back to where the writer was typing once a box of the tool bar that took
// it (an editable one, to type a value into) has its value, or is left with Escape.
class KeyboardReturn : public QObject
{
public:
    explicit KeyboardReturn(QToolBar* toolBar) : QObject(toolBar), toolBar_(toolBar)
    {
        connect(qApp, &QApplication::focusChanged, this,
                [this](QWidget* old, QWidget* now) { noteFocus(old, now); });
    }

    void watch(QComboBox* box)
    {
        connect(box, &QComboBox::textActivated, this, [this] { giveBack(); });
        if (box->lineEdit())
            box->lineEdit()->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            giveBack();
        return false;
    }

private:
    void noteFocus(QWidget* old, QWidget* now)
    {
        if (!toolBar_ || !now || !toolBar_->isAncestorOf(now))
            return;
        if (old && old != toolBar_ && !toolBar_->isAncestorOf(old))
            before_ = old;
    }

    void giveBack()
    {
        QWidget* focus = QApplication::focusWidget();
        if (!toolBar_ || !focus || !toolBar_->isAncestorOf(focus))
            return;
        if (before_ && before_->isVisible() && before_->isEnabled())
            before_->setFocus(Qt::OtherFocusReason);
    }

    QPointer<QToolBar> toolBar_;
    QPointer<QWidget> before_;
};

} // namespace

void keepKeyboardOffToolBar(QToolBar* toolBar)
{
    auto* keyboardReturn = new KeyboardReturn(toolBar);
    for (QComboBox* box : toolBar->findChildren<QComboBox*>()) {
        if (box->isEditable())
            keyboardReturn->watch(box);
        else
            // A click opens the list without taking the keyboard, which the choice then
            // leaves where it was: kept by the box, the writer's next letters would choose
            // another entry, and format the text with it.
            box->setFocusPolicy(Qt::TabFocus);
    }
}

void listEveryHiddenEntryInOverflow(QToolBar* toolBar)
{
    // Qt's own button; its menu exists while the tool bar is outside a main window.
    auto* extension = toolBar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button"));
    if (!extension || !extension->menu())
        return;
    extension->menu()->setSeparatorsCollapsible(true);
    new OverflowFiller(toolBar, extension);
}

void registerToolBar(ToolbarRegistry* registry, QToolBar* toolBar, const QString& toolbarId,
                     const QString& label)
{
    if (!toolBar)
        return;
    keepKeyboardOffToolBar(toolBar);
    if (!registry)
        return;
    toolBar->setStyleSheet(QString::fromLatin1(panelToolbarStyle));
    listEveryHiddenEntryInOverflow(toolBar);
    registerToolbarButtons(*registry, toolbarId, label, toolBar->actions());
}

} // namespace ks::desktop

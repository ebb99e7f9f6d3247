#include "desktop/mainwindow/dockmanager.h"

#include "app/storage/settings.h"

#include <QAbstractButton>
#include <QAction>
#include <QChildEvent>
#include <QDockWidget>
#include <QEvent>
#include <QScrollArea>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMainWindow>
#include <QTabBar>

#include <memory>

namespace ks::desktop {

namespace {

Qt::DockWidgetArea qtArea(DockArea area)
{
    switch (area) {
    case DockArea::Left:
        return Qt::LeftDockWidgetArea;
    case DockArea::Right:
        return Qt::RightDockWidgetArea;
    case DockArea::Bottom:
    case DockArea::Center:
        break;
    }
    return Qt::BottomDockWidgetArea;
}

// Dock tabs keep their whole titles and scroll when there are more than fit: a tab cut down
// to one or two letters cannot be told from its neighbours.
void keepTabTitlesWhole(QTabBar* tabBar)
{
    tabBar->setElideMode(Qt::ElideNone);
    tabBar->setUsesScrollButtons(true);
}

// Where the keyboard goes when the writer chooses a panel: the panel's own focus proxy, the
// panel itself when it is a view that takes the keyboard, else its first widget that Tab
// would reach and that holds what the panel is about (a list, a tree, a text, a field)
// rather than a button of its tool bar, else its first button. A panel with nothing to type
// into or move through (figures to read) gives it to the scroll area it sits in, whose arrow
// keys scroll it.
QWidget* keyboardEntry(QDockWidget* dock)
{
    QWidget* content = dock->widget();
    auto* scroll = qobject_cast<QScrollArea*>(content);
    if (scroll && scroll->widget())
        content = scroll->widget();
    if (!content)
        return nullptr;
    const auto takesKeys = [dock](QWidget* widget) {
        return (widget->focusPolicy() & Qt::TabFocus) && widget->isEnabled()
               && widget->isVisibleTo(dock);
    };
    if (QWidget* proxy = content->focusProxy())
        return proxy;
    if (takesKeys(content))
        return content;
    QWidget* firstButton = nullptr;
    for (QWidget* widget = content->nextInFocusChain(); widget && widget != content;
         widget = widget->nextInFocusChain()) {
        if (!content->isAncestorOf(widget) || !takesKeys(widget))
            continue;
        if (!qobject_cast<QAbstractButton*>(widget))
            return widget;
        if (!firstButton)
            firstButton = widget;
    }
    if (firstButton)
        return firstButton;
    return scroll;
}

} // namespace

DockManager::DockManager(QMainWindow* window) : QObject(window), window_(window)
{
    window_->setDockNestingEnabled(true);
    window_->setDockOptions(QMainWindow::AllowTabbedDocks | QMainWindow::AllowNestedDocks
                            | QMainWindow::AnimatedDocks);
    // The side areas run the full height, so the editor and the bottom area sit between them.
    window_->setCorner(Qt::TopLeftCorner, Qt::LeftDockWidgetArea);
    window_->setCorner(Qt::BottomLeftCorner, Qt::LeftDockWidgetArea);
    window_->setCorner(Qt::TopRightCorner, Qt::RightDockWidgetArea);
    window_->setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    // The window makes the tab bars of tabbed docks itself, whenever docks are tabified.
    window_->installEventFilter(this);
}

bool DockManager::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window_ && event->type() == QEvent::ChildPolished) {
        if (auto* tabBar = qobject_cast<QTabBar*>(static_cast<QChildEvent*>(event)->child()))
            keepTabTitlesWhole(tabBar);
    }
    return QObject::eventFilter(watched, event);
}

QDockWidget* DockManager::createDock(const QString& objectName, const QString& title,
                                     QWidget* content)
{
    auto* dock = new QDockWidget(title, window_);
    dock->setObjectName(objectName);
    // A tall panel scrolls instead of forcing its height onto the whole window; views that
    // scroll by themselves go in as they are.
    if (content && !qobject_cast<QAbstractScrollArea*>(content)) {
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        // A click on what takes no keyboard in the dock (a tool-bar button, a label, a gap)
        // would hand the keyboard to the first ancestor that takes a click: the scroll area,
        // where the writer's next keys would go nowhere. The keyboard stays where it was;
        // Tab still reaches the area, to scroll it with the arrow keys.
        scroll->setFocusPolicy(Qt::TabFocus);
        scroll->setWidget(content);
        dock->setWidget(scroll);
    } else {
        dock->setWidget(content);
    }
    dock->setAccessibleName(title);
    if (content)
        content->setAccessibleName(title);
    QAction* toggle = dock->toggleViewAction();
    toggle->setText(title);
    // From the Windows menu, a panel that lies behind another in its tab group comes to the
    // front instead of closing: the writer chose it to see it. Whether it was in sight is
    // taken as the entry is chosen, before the dock answers by hiding itself.
    auto inSight = std::make_shared<bool>(false);
    connect(toggle, &QAction::toggled, dock,
            [dock, inSight] { *inSight = !dock->visibleRegion().isEmpty(); });
    // The panel chosen also takes the keyboard, as a dialog chosen does: a writer without a
    // mouse reaches it from the menu or its shortcut. Nothing else moves the keyboard there.
    connect(toggle, &QAction::triggered, dock, [this, dock, inSight](bool shown) {
        if (!shown && *inSight)
            return;
        dock->show();
        dock->raise();
        if (dock->isFloating())
            dock->activateWindow();
        Q_EMIT dockChosen(dock);
        if (QWidget* entry = keyboardEntry(dock))
            entry->setFocus(Qt::ShortcutFocusReason);
    });
    docks_.insert(objectName, dock);
    return dock;
}

void DockManager::addDock(DockArea area, QDockWidget* dock, QDockWidget* tabPartner)
{
    if (area == DockArea::Center) {
        // The centre is the window's central widget: it takes whatever room the side and
        // bottom areas leave. It can be closed and reopened, but not dragged into an area.
        centralDock_ = dock;
        dock->setFeatures(QDockWidget::DockWidgetClosable);
        window_->setCentralWidget(dock);
        return;
    }
    if (tabPartner) {
        window_->tabifyDockWidget(tabPartner, dock);
    } else {
        window_->addDockWidget(qtArea(area), dock);
    }
    for (QTabBar* tabBar : window_->findChildren<QTabBar*>(Qt::FindDirectChildrenOnly))
        keepTabTitlesWhole(tabBar);
}

QDockWidget* DockManager::findDock(const QString& objectName) const
{
    return docks_.value(objectName, nullptr);
}

void DockManager::raiseDock(const QString& objectName)
{
    if (QDockWidget* dock = findDock(objectName)) {
        dock->show();
        dock->raise();
    }
}

void DockManager::showAll()
{
    for (QDockWidget* dock : docks_)
        dock->show();
}

QByteArray DockManager::saveState(int version) const
{
    return window_->saveState(version);
}

bool DockManager::restoreState(const QByteArray& state, int version)
{
    if (state.isEmpty())
        return false;
    const bool restored = window_->restoreState(state, version);
    // A layout saved when the editor was still a dock of its own would move it into an area.
    if (centralDock_ && window_->dockWidgetArea(centralDock_) != Qt::NoDockWidgetArea) {
        window_->removeDockWidget(centralDock_);
        if (window_->centralWidget() == centralDock_)
            window_->takeCentralWidget();
        window_->setCentralWidget(centralDock_);
        centralDock_->show();
    }
    return restored;
}

void DockManager::addPerspective(const QString& name)
{
    if (name.trimmed().isEmpty())
        return;
    perspectives_.insert(name, saveState(0));
    Q_EMIT perspectiveListChanged();
}

bool DockManager::openPerspective(const QString& name)
{
    const auto it = perspectives_.constFind(name);
    return it != perspectives_.cend() && restoreState(*it, 0);
}

void DockManager::removePerspective(const QString& name)
{
    if (perspectives_.remove(name) > 0)
        Q_EMIT perspectiveListChanged();
}

void DockManager::loadPerspectives(const app::Settings& settings)
{
    perspectives_.clear();
    const QString stored = settings.value(QString::fromLatin1(perspectivesKey)).value_or(QString());
    const QJsonObject object = QJsonDocument::fromJson(stored.toUtf8()).object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QByteArray state = QByteArray::fromBase64(it.value().toString().toLatin1());
        if (!it.key().trimmed().isEmpty() && !state.isEmpty())
            perspectives_.insert(it.key(), state);
    }
    Q_EMIT perspectiveListChanged();
}

void DockManager::savePerspectives(app::Settings& settings) const
{
    QJsonObject object;
    for (auto it = perspectives_.cbegin(); it != perspectives_.cend(); ++it)
        object.insert(it.key(), QString::fromLatin1(it.value().toBase64()));
    settings.setValue(QString::fromLatin1(perspectivesKey),
                      QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact)));
}

} // namespace ks::desktop

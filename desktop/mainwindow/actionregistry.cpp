/*
 * Files actions under ids and builds menus and tool bars from lists of those ids. Both factory
 * methods pass through add(), the one place that changes the map and the ordered id list, which
 * keeps the two in step. fill() resolves its ids at the moment of the call, so an action must be
 * filed before a list naming it is used. Errors meet in fail().
 */
#include "desktop/mainwindow/actionregistry.h"

#include "desktop/mainwindow/toolbars.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QWidgetAction>

#include <utility>

using namespace Qt::StringLiterals;

namespace ks::desktop {

ActionRegistry::ActionRegistry(QObject* owner, FailureHandler onFailure)
    : owner_(owner), onFailure_(std::move(onFailure))
{
}

// Returns only when a handler is set, since qFatal ends the program. Code after a call must
// therefore still cope with the failed case.
void ActionRegistry::fail(const QString& message) const
{
    if (onFailure_) {
        onFailure_(message);
        return;
    }
    qFatal("Action registry: %s", qUtf8Printable(message));
}

QAction* ActionRegistry::create(const QString& id, const QString& text, const QString& toolTip)
{
    auto* action = new QAction(text, owner_);
    if (!toolTip.isEmpty())
        action->setToolTip(toolTip);
    // After a failure the action stays unfiled, so the caller's wiring touches no other.
    add(id, action);
    return action;
}

// All checks come before the first change, so a refused action keeps its object name and the
// registry stays as it was.
bool ActionRegistry::add(const QString& id, QAction* action)
{
    if (!action) {
        fail(u"no action given for \"%1\""_s.arg(id));
        return false;
    }
    // fill() would read an action named like the separator as a separator and could never place
    // it.
    if (id.isEmpty() || id == QLatin1String(separator)) {
        fail(u"\"%1\" cannot name an action"_s.arg(id));
        return false;
    }
    if (actions_.contains(id)) {
        fail(u"the id \"%1\" is registered twice"_s.arg(id));
        return false;
    }
    action->setObjectName(id);
    actions_.insert(id, action);
    ids_.append(id);
    return true;
}

QMenu* ActionRegistry::createMenuButton(const QString& id, const QString& text)
{
    QToolButton* button = makeDropDownButton(text);
    QMenu* menu = button->menu();
    auto* action = new QWidgetAction(owner_);
    action->setText(text);
    // The widget action takes ownership of the button, so the returned menu lives no longer than
    // the action.
    action->setDefaultWidget(button);
    add(id, action);
    return menu;
}

QAction* ActionRegistry::require(const QString& id) const
{
    QAction* found = action(id);
    if (!found)
        fail(u"no action is registered as \"%1\""_s.arg(id));
    return found;
}

void ActionRegistry::fill(QWidget* menuOrToolBar, const QStringList& ids) const
{
    auto* menu = qobject_cast<QMenu*>(menuOrToolBar);
    auto* toolBar = qobject_cast<QToolBar*>(menuOrToolBar);
    for (const QString& id : ids) {
        if (id == QLatin1String(separator)) {
            if (menu)
                menu->addSeparator();
            else if (toolBar)
                toolBar->addSeparator();
            continue;
        }
        if (QAction* action = require(id))
            menuOrToolBar->addAction(action);
    }
}

} // namespace ks::desktop

#pragma once
// Every action of the main window under one id ("file.save"): menus, tool bars and the
// shortcut registry all take their actions from here, so each action exists once. An id
// taken twice and a menu that names an unknown id are programming errors, reported the
// first time the window is built rather than leaving a silent gap or a replaced action.

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QObject;
class QWidget;

namespace ks::desktop {

class ActionRegistry
{
public:
    // The entry of a menu or tool bar list that stands for a separator.
    static constexpr char separator[] = "-";

    using FailureHandler = std::function<void(const QString& message)>;

    // Actions made here are children of the owner. A programming error goes to the handler;
    // without one it stops the program with the message.
    explicit ActionRegistry(QObject* owner, FailureHandler onFailure = {});
    ActionRegistry(const ActionRegistry&) = delete;
    ActionRegistry& operator=(const ActionRegistry&) = delete;

    // A new action with the text and tool tip, filed under the id. When the id is taken the
    // failure is reported and the new action returned unfiled, so no other action is touched.
    QAction* create(const QString& id, const QString& text, const QString& toolTip = {});
    // Files an action made elsewhere (a dock's toggle, a submenu's own action). False, and a
    // failure, when the id is taken or the action null; the action first filed stays.
    bool add(const QString& id, QAction* action);
    // A tool-bar drop-down: an instantly popping tool button with an empty menu, filed as a
    // widget action that carries the text (so the tool-bar registry lists it). Returns the
    // menu, which belongs to the button.
    QMenu* createMenuButton(const QString& id, const QString& text);

    // Null for an unknown id.
    QAction* action(const QString& id) const { return actions_.value(id, nullptr); }
    // The action, or a failure and null for an unknown id.
    QAction* require(const QString& id) const;
    bool contains(const QString& id) const { return actions_.contains(id); }
    // In the order of registration.
    const QStringList& ids() const { return ids_; }

    // Appends the actions to a menu or tool bar in list order; separator marks a separator.
    // An unknown id is a failure and is skipped.
    void fill(QWidget* menuOrToolBar, const QStringList& ids) const;

private:
    void fail(const QString& message) const;

    QObject* owner_;
    FailureHandler onFailure_;
    QHash<QString, QAction*> actions_;
    QStringList ids_;
};

} // namespace ks::desktop

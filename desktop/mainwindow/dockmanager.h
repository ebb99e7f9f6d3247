#pragma once
// The window's docking layer: named docks over QMainWindow/QDockWidget, tabbed areas, the
// saved layout, and named perspectives (saved layouts the user can switch between) kept in
// the settings store.

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QDockWidget;
class QMainWindow;
class QWidget;

namespace ks::app {
class Settings;
}

namespace ks::desktop {

enum class DockArea { Center, Left, Right, Bottom };

/// Holds every dock of one main window. A dock's object name is its untranslated English
/// title and the key under which layouts and perspectives are saved, so a layout saved under
/// one interface language restores under another.
class DockManager : public QObject
{
    Q_OBJECT

public:
    // The settings key holding the perspectives: a JSON object of name -> Base64 state.
    static constexpr char perspectivesKey[] = "window/perspectives";

    explicit DockManager(QMainWindow* window);

    // Creates a dock named objectName, titled title, holding content (which it adopts). It
    // is not placed yet.
    QDockWidget* createDock(const QString& objectName, const QString& title, QWidget* content);
    // Places the dock in the area; with a tab partner the dock becomes a further tab of the
    // partner's area instead. The centre holds one dock, the window's central widget, which
    // stays there whatever layout is restored.
    void addDock(DockArea area, QDockWidget* dock, QDockWidget* tabPartner = nullptr);

    QDockWidget* findDock(const QString& objectName) const;
    // Opens the dock and brings it to the front of its tab area; an unknown name does
    // nothing.
    void raiseDock(const QString& objectName);
    // Keyed by object name, in ascending key order.
    const QMap<QString, QDockWidget*>& dockWidgetsMap() const { return docks_; }
    void showAll();

    QByteArray saveState(int version = 0) const;
    // False, changing nothing visible, when the state is not a layout of this version.
    bool restoreState(const QByteArray& state, int version = 0);

    // Perspectives, sorted by name.
    QStringList perspectiveNames() const { return perspectives_.keys(); }
    void addPerspective(const QString& name);
    bool openPerspective(const QString& name);
    void removePerspective(const QString& name);
    // Replaces the perspectives by those stored in the settings; unreadable entries are
    // skipped.
    void loadPerspectives(const app::Settings& settings);
    void savePerspectives(app::Settings& settings) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    // After the list of perspective names changed (loaded, added or removed); the receiver
    // rebuilds what lists them.
    void perspectiveListChanged();
    // The writer chose the dock from the Windows menu: it is in sight and about to take the
    // keyboard. What it shows must be current by then (a receiver brings it up to date),
    // or the keyboard lands in fields that are filled again under it.
    void dockChosen(QDockWidget* dock);

private:
    QMainWindow* window_;
    QDockWidget* centralDock_ = nullptr;
    QMap<QString, QDockWidget*> docks_;
    QMap<QString, QByteArray> perspectives_;
};

} // namespace ks::desktop

#pragma once
// Every button of the main window's toolbars and whether the user wants it shown. The
// choice is kept under "toolbars/" + toolbar id + "/" + action id ("1" shown, "0" hidden)
// and applied to the action at registration, when it changes and on reset. A hidden
// action stays usable from the menus and by its shortcut.

#include <QAction>
#include <QList>
#include <QPointer>
#include <QString>

#include <vector>

namespace ks::app {

class Settings;

QString toolbarVisibilityKey(const QString& toolbarId, const QString& actionId);
// No stored value gives the default; exactly "0" hides; any other text shows.
bool isToolbarButtonVisible(const Settings& settings, const QString& toolbarId,
                            const QString& actionId, bool defaultVisible);
void storeToolbarButtonVisible(Settings& settings, const QString& toolbarId,
                               const QString& actionId, bool visible);
void clearToolbarButtonVisible(Settings& settings, const QString& toolbarId,
                               const QString& actionId);

} // namespace ks::app

namespace ks::desktop {

struct ToolbarButtonRecord
{
    QString toolbarId;
    QString toolbarLabel;
    QString actionId; // unique within the toolbar
    QString text;
    bool defaultVisible = true;
    QPointer<QAction> action; // never owned; a destroyed action is skipped
};

struct ToolbarButtonEntry
{
    QString toolbarId;
    QString toolbarLabel;
    QString actionId;
    QString text;
    bool visible = true; // as stored now
    bool defaultVisible = true;

    friend bool operator==(const ToolbarButtonEntry&, const ToolbarButtonEntry&) = default;
};

class ToolbarRegistry
{
public:
    // The store is not owned and must outlive the registry.
    explicit ToolbarRegistry(app::Settings* settings);

    // A second registration of a toolbar and action id is ignored; otherwise the button is
    // recorded and its action shown or hidden as stored.
    void addAction(const QString& toolbarId, const QString& toolbarLabel,
                   const QString& actionId, const QString& text, QAction* action,
                   bool defaultVisible);
    // One entry per button, in registration order, with the visibility stored now.
    std::vector<ToolbarButtonEntry> entries() const;
    // Stores the choice of a registered button and applies it; an unknown pair is ignored.
    void setVisible(const QString& toolbarId, const QString& actionId, bool visible);
    // Forgets every stored choice and applies the defaults again.
    void resetAll();

private:
    const ToolbarButtonRecord* find(const QString& toolbarId, const QString& actionId) const;
    void apply(const ToolbarButtonRecord& record) const;

    app::Settings* settings_;
    std::vector<ToolbarButtonRecord> records_;
};

// Registers the buttons of one toolbar in toolbar order: every action that is no separator
// and has text, with the action id "a0", "a1", ... counted over the registered ones, its
// own text, and visible by default.
void registerToolbarButtons(ToolbarRegistry& registry, const QString& toolbarId,
                            const QString& toolbarLabel, const QList<QAction*>& actions);

} // namespace ks::desktop

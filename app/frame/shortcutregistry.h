#pragma once
// The window-level commands whose keyboard shortcut the user may change. Each command is
// registered once with a stable id ("file.open"), its label, its default keys and the
// action it drives; the user's choice is kept as an override under "shortcuts/" + id and
// applied to the action at registration, on rebinding and on reset. Shortcuts that panels
// define for themselves are not registered and cannot be rebound.

#include <QAction>
#include <QKeySequence>
#include <QPointer>
#include <QString>

#include <vector>

namespace ks::app {

class Settings;

// The stored text under "shortcuts/" + id, or the fallback when there is none. An empty
// text is a valid override: the command has no shortcut.
QString shortcutOverride(const Settings& settings, const QString& id,
                         const QString& fallback);
void storeShortcutOverride(Settings& settings, const QString& id, const QString& text);
void clearShortcutOverride(Settings& settings, const QString& id);

} // namespace ks::app

namespace ks::desktop {

struct ShortcutRecord
{
    QString id;
    QString label;
    QKeySequence defaultKeys;
    QPointer<QAction> action; // never owned; a destroyed action counts as absent
};

struct ShortcutEntry
{
    QString id;
    QString label;
    QKeySequence currentKeys;
    QKeySequence defaultKeys;

    friend bool operator==(const ShortcutEntry&, const ShortcutEntry&) = default;
};

class ShortcutRegistry
{
public:
    // The store is not owned and must outlive the registry.
    explicit ShortcutRegistry(app::Settings* settings);

    // Appends a record and gives the action its current keys. Lookups by id find the first
    // record of an id.
    void registerAction(const QString& id, const QString& label, QAction* action,
                        const QKeySequence& defaultKeys);
    // One entry per record, in registration order, with the keys stored now.
    std::vector<ShortcutEntry> entries() const;
    // The id of the first other command whose current keys are these; empty when the keys
    // are empty or free. Untouched defaults count, so a new binding also collides with them.
    QString conflictingCommand(const QKeySequence& keys, const QString& id) const;
    // Stores the keys as the command's override (empty keys: no shortcut) and applies them.
    void setShortcut(const QString& id, const QKeySequence& keys);
    // Removes the override and gives the action its default keys again.
    void resetShortcut(const QString& id);
    void resetAll();

private:
    const ShortcutRecord* find(const QString& id) const;
    QKeySequence currentKeys(const ShortcutRecord& record) const;
    void reset(const ShortcutRecord& record);

    app::Settings* settings_;
    std::vector<ShortcutRecord> records_;
};

} // namespace ks::desktop

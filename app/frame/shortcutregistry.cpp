/*
 * Ties each command's action to a key sequence that the settings store can override. The registry
 * holds just the defaults and the actions. Current keys are worked out from the store at each
 * query, so there is no second copy to keep in step, but an action changes only when a method here
 * sets its shortcut.
 */
#include "app/frame/shortcutregistry.h"

#include "app/storage/settings.h"

#include <QAction>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

QString shortcutKey(const QString& id)
{
    return u"shortcuts/"_s + id;
}

} // namespace

QString shortcutOverride(const Settings& settings, const QString& id,
                         const QString& fallback)
{
    return settings.value(shortcutKey(id)).value_or(fallback);
}

void storeShortcutOverride(Settings& settings, const QString& id, const QString& text)
{
    settings.setValue(shortcutKey(id), text);
}

void clearShortcutOverride(Settings& settings, const QString& id)
{
    settings.remove(shortcutKey(id));
}

} // namespace ks::app

namespace ks::desktop {

ShortcutRegistry::ShortcutRegistry(app::Settings* settings) : settings_(settings) {}

void ShortcutRegistry::registerAction(const QString& id, const QString& label, QAction* action,
                                      const QKeySequence& defaultKeys)
{
    // The record goes in first because the current keys are computed from it; an override saved in
    // an earlier run therefore takes effect at once.
    records_.push_back({id, label, defaultKeys, action});
    if (action)
        action->setShortcut(currentKeys(records_.back()));
}

std::vector<ShortcutEntry> ShortcutRegistry::entries() const
{
    std::vector<ShortcutEntry> result;
    result.reserve(records_.size());
    for (const ShortcutRecord& record : records_)
        result.push_back({record.id, record.label, currentKeys(record), record.defaultKeys});
    return result;
}

QString ShortcutRegistry::conflictingCommand(const QKeySequence& keys, const QString& id) const
{
    // Without this, two commands that both have no shortcut would count as a conflict.
    if (keys.isEmpty())
        return {};
    for (const ShortcutRecord& record : records_) {
        if (record.id != id && currentKeys(record) == keys)
            return record.id;
    }
    return {};
}

// Does not look for conflicts itself: a caller that cares asks conflictingCommand first. An
// unknown id stores nothing.
void ShortcutRegistry::setShortcut(const QString& id, const QKeySequence& keys)
{
    const ShortcutRecord* record = find(id);
    if (!record)
        return;
    // Portable text does not depend on the interface language or platform, so the stored keys
    // parse back the same after a language change.
    app::storeShortcutOverride(*settings_, id, keys.toString(QKeySequence::PortableText));
    if (record->action)
        record->action->setShortcut(keys);
}

void ShortcutRegistry::resetShortcut(const QString& id)
{
    if (const ShortcutRecord* record = find(id))
        reset(*record);
}

void ShortcutRegistry::resetAll()
{
    for (const ShortcutRecord& record : records_)
        reset(record);
}

// The pointer leads into the vector, so it is valid only until the next registerAction.
const ShortcutRecord* ShortcutRegistry::find(const QString& id) const
{
    for (const ShortcutRecord& record : records_) {
        if (record.id == id)
            return &record;
    }
    return nullptr;
}

// The default takes the same text route as an override: with nothing stored, Ctrl+O becomes
// "Ctrl+O" and is parsed back. A stored empty text is not replaced by the fallback and parses to
// an empty sequence.
QKeySequence ShortcutRegistry::currentKeys(const ShortcutRecord& record) const
{
    const QString fallback = record.defaultKeys.toString(QKeySequence::PortableText);
    return QKeySequence(app::shortcutOverride(*settings_, record.id, fallback),
                        QKeySequence::PortableText);
}

void ShortcutRegistry::reset(const ShortcutRecord& record)
{
    app::clearShortcutOverride(*settings_, record.id);
    if (record.action)
        record.action->setShortcut(record.defaultKeys);
}

} // namespace ks::desktop

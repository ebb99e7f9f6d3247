/*
 * Keeps a list of toolbar actions and makes their visibility follow the settings store. The free
 * functions turn a toolbar and action id into one key and read, write or remove the choice under
 * it; the registry adds the records and pushes the result onto the actions. The records hold only
 * the default, never the current choice, so each question about visibility goes back to the store.
 * A change must therefore reach the store before it is applied.
 */
#include "app/frame/toolbarregistry.h"

#include "app/storage/settings.h"

using namespace Qt::StringLiterals;

namespace ks::app {

// Reading, writing and removing all build the key here; a different form would leave choices
// already stored unread.
QString toolbarVisibilityKey(const QString& toolbarId, const QString& actionId)
{
    return u"toolbars/"_s + toolbarId + u'/' + actionId;
}

bool isToolbarButtonVisible(const Settings& settings, const QString& toolbarId,
                            const QString& actionId, bool defaultVisible)
{
    const std::optional<QString> stored =
        settings.value(toolbarVisibilityKey(toolbarId, actionId));
    if (!stored)
        return defaultVisible;
    return *stored != u"0";
}

void storeToolbarButtonVisible(Settings& settings, const QString& toolbarId,
                               const QString& actionId, bool visible)
{
    settings.setValue(toolbarVisibilityKey(toolbarId, actionId), visible ? u"1"_s : u"0"_s);
}

void clearToolbarButtonVisible(Settings& settings, const QString& toolbarId,
                               const QString& actionId)
{
    settings.remove(toolbarVisibilityKey(toolbarId, actionId));
}

} // namespace ks::app

namespace ks::desktop {

ToolbarRegistry::ToolbarRegistry(app::Settings* settings) : settings_(settings) {}

void ToolbarRegistry::addAction(const QString& toolbarId, const QString& toolbarLabel,
                                const QString& actionId, const QString& text, QAction* action,
                                bool defaultVisible)
{
    // The first registration wins, with its label, text, default and action; the later action is
    // left untouched.
    if (find(toolbarId, actionId))
        return;
    records_.push_back({toolbarId, toolbarLabel, actionId, text, defaultVisible, action});
    apply(records_.back());
}

std::vector<ToolbarButtonEntry> ToolbarRegistry::entries() const
{
    std::vector<ToolbarButtonEntry> result;
    result.reserve(records_.size());
    for (const ToolbarButtonRecord& record : records_) {
        result.push_back({record.toolbarId, record.toolbarLabel, record.actionId, record.text,
                          app::isToolbarButtonVisible(*settings_, record.toolbarId,
                                                      record.actionId, record.defaultVisible),
                          record.defaultVisible});
    }
    return result;
}

void ToolbarRegistry::setVisible(const QString& toolbarId, const QString& actionId,
                                 bool visible)
{
    const ToolbarButtonRecord* record = find(toolbarId, actionId);
    if (!record)
        return;
    // Stored first, because apply takes no visibility argument and reads the store again.
    app::storeToolbarButtonVisible(*settings_, toolbarId, actionId, visible);
    apply(*record);
}

void ToolbarRegistry::resetAll()
{
    for (const ToolbarButtonRecord& record : records_) {
        // With the choice removed first, apply finds nothing stored and falls back to the record's
        // default.
        app::clearToolbarButtonVisible(*settings_, record.toolbarId, record.actionId);
        apply(record);
    }
}

// The pointer leads into records_, so it holds only until the next addAction, which may move the
// records.
const ToolbarButtonRecord* ToolbarRegistry::find(const QString& toolbarId,
                                                 const QString& actionId) const
{
    for (const ToolbarButtonRecord& record : records_) {
        if (record.toolbarId == toolbarId && record.actionId == actionId)
            return &record;
    }
    return nullptr;
}

void ToolbarRegistry::apply(const ToolbarButtonRecord& record) const
{
    // The pointer turns null when the action is destroyed; its record stays and still appears in
    // entries().
    if (record.action) {
        record.action->setVisible(app::isToolbarButtonVisible(
            *settings_, record.toolbarId, record.actionId, record.defaultVisible));
    }
}

void registerToolbarButtons(ToolbarRegistry& registry, const QString& toolbarId,
                            const QString& toolbarLabel, const QList<QAction*>& actions)
{
    int position = 0;
    for (QAction* action : actions) {
        if (!action || action->isSeparator() || action->text().isEmpty())
            continue;
        // The counter moves only for registered actions: Open, separator, Save become a0 and a1. A
        // stored choice thus belongs to a position, and a second call for the same toolbar id
        // starts again at a0.
        registry.addAction(toolbarId, toolbarLabel, u"a%1"_s.arg(position++), action->text(),
                           action, true);
    }
}

} // namespace ks::desktop

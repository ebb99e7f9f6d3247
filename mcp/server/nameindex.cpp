#include "mcp/server/nameindex.h"

#include "app/formats/objecttitle.h"
#include "app/storage/workspace.h"
#include "core/chunkedwork.h"
#include "core/entity.h"
#include "core/objectruns.h"
#include "core/project.h"

#include <QHashFunctions>
#include <QSet>

#include <algorithm>
#include <memory>
#include <set>
#include <tuple>

namespace ks::app {

namespace {

std::size_t digest(const QString& name)
{
    return qHash(name.trimmed().toLower());
}

template <typename Name>
bool nameLess(const Name& a, const Name& b)
{
    return std::tie(a.digest, a.id) < std::tie(b.digest, b.id);
}

} // namespace

std::vector<core::ContentId> McpNameIndex::candidates(const QString& key) const
{
    const std::size_t wanted = qHash(key);
    const auto first = std::lower_bound(
        names_.begin(), names_.end(), wanted,
        [](const Name& name, std::size_t value) { return name.digest < value; });
    std::vector<core::ContentId> ids;
    for (auto it = first; it != names_.end() && it->digest == wanted; ++it)
        // An entity whose name is also its alias is listed once.
        if (ids.empty() || ids.back() != it->id)
            ids.push_back(it->id);
    return ids;
}

void McpNameIndex::collect(const core::ContentId& id, const core::ContentObject* object,
                           std::vector<Name>& into)
{
    if (!object)
        return;
    collect(id, objectTitle(object),
            object->kind() == core::ObjectKind::Entity
                ? &static_cast<const core::Entity&>(*object).aliases()
                : nullptr,
            into);
}

void McpNameIndex::collect(const core::ContentId& id, const QString& title,
                           const std::set<QString>* aliases, std::vector<Name>& into)
{
    if (!title.trimmed().isEmpty())
        into.push_back({digest(title), id});
    if (aliases)
        for (const QString& alias : *aliases)
            into.push_back({digest(alias), id});
}

void McpNameIndex::build(const Workspace& workspace)
{
    names_.clear();
    const core::Project& project = *workspace.project();
    // The server builds this index before it answers its first call, so that every lookup by
    // name is indexed from the start: the objects are read in runs of neighbouring ids on a
    // few threads, each run's names sorted there, and the runs merged in pairs.
    const auto runs = core::objectRuns(project, project.objects().size() / 400 + 1);
    std::vector<std::vector<Name>> sorted(runs.size());
    core::forEachItem(runs.size(), [&](std::size_t i) {
        for (auto it = runs[i].first; it != runs[i].second; ++it)
            collect(it->first, it->second.get(), sorted[i]);
        std::sort(sorted[i].begin(), sorted[i].end(), nameLess<Name>);
    });
    for (std::size_t width = 1; width < sorted.size(); width *= 2) {
        core::forEachItem((sorted.size() + 2 * width - 1) / (2 * width), [&](std::size_t pair) {
            const std::size_t left = pair * 2 * width;
            if (left + width >= sorted.size())
                return;
            std::vector<Name>& into = sorted[left];
            std::vector<Name>& from = sorted[left + width];
            const auto middle = into.insert(into.end(), from.begin(), from.end());
            std::inplace_merge(into.begin(), middle, into.end(), nameLess<Name>);
            std::vector<Name>().swap(from);
        });
    }
    if (!sorted.empty())
        names_ = std::move(sorted.front());
    names_.shrink_to_fit();
}

McpLiveIndex::AheadBuild McpNameIndex::prepareBuild(const Workspace& workspace)
{
    struct Named
    {
        core::ContentId id;
        QString title;
        std::set<QString> aliases;
        bool entity = false;
    };
    auto named = std::make_shared<std::vector<Named>>();
    const core::Project& project = *workspace.project();
    named->reserve(project.objects().size());
    for (const auto& [id, object] : project.objects()) {
        Named entry{id, objectTitle(object.get()), {}, false};
        if (object->kind() == core::ObjectKind::Entity) {
            entry.aliases = static_cast<const core::Entity&>(*object).aliases();
            entry.entity = true;
        }
        named->push_back(std::move(entry));
    }
    return [this, named](const std::atomic_bool& cancelled) mutable {
        // Let go of on this thread, not on the one that takes the index.
        const std::shared_ptr<std::vector<Named>> held = std::move(named);
        names_.clear();
        names_.reserve(held->size());
        for (const Named& entry : *held) {
            if (cancelled.load(std::memory_order_relaxed))
                return;
            McpIndexes::letCallsGoFirst();
            collect(entry.id, entry.title, entry.entity ? &entry.aliases : nullptr, names_);
        }
        std::sort(names_.begin(), names_.end(), nameLess<Name>);
        names_.shrink_to_fit();
    };
}

void McpNameIndex::update(const Workspace& workspace, const std::set<core::ContentId>& changed)
{
    if (changed.empty())
        return;
    // Every name of the index is looked at: by hash, which costs the same however many
    // objects changed since the project was last saved or packed.
    const QSet<core::ContentId> ids(changed.begin(), changed.end());
    std::erase_if(names_, [&ids](const Name& name) { return ids.contains(name.id); });
    std::vector<Name> added;
    for (const core::ContentId& id : changed)
        collect(id, workspace.project()->find(id), added);
    // Merged in one pass: the names of many changed objects (a project file's edits since it
    // was last packed) cost a walk of the index, not one each.
    std::stable_sort(added.begin(), added.end(), nameLess<Name>);
    const auto middle = names_.insert(names_.end(), added.begin(), added.end());
    std::inplace_merge(names_.begin(), middle, names_.end(), nameLess<Name>);
}

} // namespace ks::app

#include "mcp/mcpnameindex.h"

#include "app/formats/objecttitle.h"
#include "app/storage/workspace.h"
#include "core/entity.h"
#include "core/project.h"

#include <algorithm>

namespace ks::app {

namespace {

size_t digest(const QString& name)
{
    return qHash(name.trimmed().toLower());
}

} // namespace

std::vector<core::ContentId> McpNameIndex::candidates(const QString& key) const
{
    std::vector<core::ContentId> ids;
    const size_t wanted = qHash(key);
    for (auto it = byName_.constFind(wanted); it != byName_.cend() && it.key() == wanted; ++it)
        ids.push_back(*it);
    std::sort(ids.begin(), ids.end());
    // An entity whose name is also its alias is listed once.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

void McpNameIndex::build(const Workspace& workspace)
{
    byName_.clear();
    namesOf_.clear();
    const core::Project& project = *workspace.project();
    byName_.reserve(qsizetype(project.objects().size()));
    namesOf_.reserve(qsizetype(project.objects().size()));
    for (const auto& [id, object] : project.objects())
        add(id, object.get());
}

void McpNameIndex::update(const Workspace& workspace, const std::set<core::ContentId>& changed)
{
    for (const core::ContentId& id : changed) {
        remove(id);
        add(id, workspace.project()->find(id));
    }
}

void McpNameIndex::add(const core::ContentId& id, const core::ContentObject* object)
{
    if (!object)
        return;
    const QString title = objectTitle(object);
    if (!title.trimmed().isEmpty()) {
        const size_t key = digest(title);
        byName_.insert(key, id);
        namesOf_.insert(id, key);
    }
    if (object->kind() != core::ObjectKind::Entity)
        return;
    for (const QString& alias : static_cast<const core::Entity&>(*object).aliases()) {
        const size_t key = digest(alias);
        byName_.insert(key, id);
        namesOf_.insert(id, key);
    }
}

void McpNameIndex::remove(const core::ContentId& id)
{
    for (auto it = namesOf_.find(id); it != namesOf_.end() && it.key() == id;) {
        byName_.remove(*it, id);
        it = namesOf_.erase(it);
    }
}

} // namespace ks::app

/*
 * Finds objects by name through one vector of digest and id pairs, kept sorted by digest, then id.
 * build fills it from the whole project, update replaces the entries of the changed objects, and
 * candidates reads the run of equal digests found by binary search. Both writers take names from
 * collect, so they index alike.
 */
#include "mcp/mcpnameindex.h"

#include "app/formats/objecttitle.h"
#include "app/storage/workspace.h"
#include "core/entity.h"
#include "core/project.h"

#include <QHashFunctions>

#include <algorithm>
#include <tuple>

namespace ks::app {

namespace {

// candidates hashes its key as it stands, so the key must already be normalised this way.
std::size_t digest(const QString& name)
{
    return qHash(name.trimmed().toLower());
}

// The id as tie-break puts one object's equal digests side by side, so candidates need compare
// only with the last id.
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
    // update passes removed ids too; they add nothing once their old entries are erased.
    if (!object)
        return;
    const QString title = objectTitle(object);
    if (!title.trimmed().isEmpty())
        into.push_back({digest(title), id});
    if (object->kind() != core::ObjectKind::Entity)
        return;
    for (const QString& alias : static_cast<const core::Entity&>(*object).aliases())
        into.push_back({digest(alias), id});
}

void McpNameIndex::build(const Workspace& workspace)
{
    names_.clear();
    const core::Project& project = *workspace.project();
    names_.reserve(project.objects().size());
    for (const auto& [id, object] : project.objects())
        collect(id, object.get(), names_);
    std::sort(names_.begin(), names_.end(), nameLess<Name>);
    names_.shrink_to_fit();
}

void McpNameIndex::update(const Workspace& workspace, const std::set<core::ContentId>& changed)
{
    // Matched by id, since a renamed object no longer tells its old digest.
    std::erase_if(names_, [&changed](const Name& name) { return changed.contains(name.id); });
    std::vector<Name> added;
    for (const core::ContentId& id : changed)
        collect(id, workspace.project()->find(id), added);
    // Each name goes in at its sorted place, which the binary search relies on.
    for (const Name& name : added)
        names_.insert(std::upper_bound(names_.begin(), names_.end(), name, nameLess<Name>), name);
}

} // namespace ks::app

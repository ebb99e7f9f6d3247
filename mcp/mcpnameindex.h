#pragma once
// The open project's objects by name: every titled object by its title, an entity also by
// each alias, each trimmed and lower-cased. Mounted libraries are not indexed.

#include "core/id.h"
#include "mcp/mcpindexes.h"

#include <QHash>
#include <QString>

#include <vector>

namespace ks::core {
class ContentObject;
}

namespace ks::app {

class McpNameIndex : public McpLiveIndex
{
public:
    // The ids, ascending, of the objects that may carry the name (trimmed and lower-cased):
    // names are kept as digests, so the caller checks each object's own name.
    std::vector<core::ContentId> candidates(const QString& key) const;

    void build(const Workspace& workspace) override;
    void update(const Workspace& workspace, const std::set<core::ContentId>& changed) override;

private:
    void add(const core::ContentId& id, const core::ContentObject* object);
    void remove(const core::ContentId& id);

    QMultiHash<size_t, core::ContentId> byName_;
    QMultiHash<core::ContentId, size_t> namesOf_;
};

} // namespace ks::app

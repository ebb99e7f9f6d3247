#pragma once
// The open project's objects by name: every titled object by its title, an entity also by
// each alias, each trimmed and lower-cased. Mounted libraries are not indexed.

#include "core/id.h"
#include "mcp/server/indexes.h"

#include <QString>

#include <cstddef>
#include <set>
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
    // The names taken here, their digests made and ordered on another thread.
    AheadBuild prepareBuild(const Workspace& workspace) override;
    void update(const Workspace& workspace, const std::set<core::ContentId>& changed) override;

private:
    struct Name
    {
        std::size_t digest;
        core::ContentId id;
    };
    static void collect(const core::ContentId& id, const core::ContentObject* object,
                        std::vector<Name>& into);
    static void collect(const core::ContentId& id, const QString& title,
                        const std::set<QString>* aliases, std::vector<Name>& into);

    // Ordered by digest, then id: a few bytes per name, where a hash of lists costs a node
    // and a list per name.
    std::vector<Name> names_;
};

} // namespace ks::app

#pragma once
// The open project's binder tree: the children of every document in outline order, and the
// word count of each document's body, counted when first asked for and kept until the body
// changes.

#include "core/id.h"
#include "mcp/mcpindexes.h"

#include <unordered_map>
#include <vector>

namespace ks::core {
class Document;
}

namespace ks::app {

class McpManuscriptIndex : public McpLiveIndex
{
public:
    // What core::DocumentOutline gives for the parent (null = top level).
    const std::vector<core::ContentId>& children(const core::ContentId& parentId) const;
    // documentWordCount of the document, which must be one of the served project's.
    int words(const core::Document& document) const;

    void build(const Workspace& workspace) override;
    void update(const Workspace& workspace, const std::set<core::ContentId>& changed) override;

private:
    struct Entry
    {
        core::ContentId parent;
        // -1 until counted.
        mutable int words = -1;
    };

    std::unordered_map<core::ContentId, Entry> entries_;
    std::unordered_map<core::ContentId, std::vector<core::ContentId>> children_;
};

} // namespace ks::app

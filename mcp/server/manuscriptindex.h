#pragma once
// The open project's binder tree: the children of every document in outline order, and
// what the manuscript tree lists of each document (title, kind, whether it is kept from
// AI), with the word count of its body counted when first asked for (or all of them ahead, on
// other threads, and the tree's text with them) and kept until the body changes.

#include "core/document.h"
#include "core/id.h"
#include "mcp/server/indexes.h"

#include <QString>

#include <optional>
#include <unordered_map>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

// One document as the manuscript tree lists it.
struct ManuscriptLine
{
    QString title;
    core::DocumentKind kind = core::DocumentKind::Prose;
    bool aiExcluded = false;
    int words = 0;
};

class McpManuscriptIndex : public McpLiveIndex
{
public:
    // What core::DocumentOutline gives for the parent (null = top level).
    const std::vector<core::ContentId>& children(const core::ContentId& parentId) const;
    // The document's line; null for an id that is no document. The project is the served
    // one, read for a word count not yet known.
    const ManuscriptLine* line(const core::Project& project, const core::ContentId& id) const;

    // The text of the whole tree as the manuscript tree tool last wrote it, kept until a
    // document changes: an agent tends to ask for it again and again between edits. Null
    // when there is none.
    const QString* treeText() const { return treeText_ ? &*treeText_ : nullptr; }
    void keepTreeText(QString text) const { treeText_ = std::move(text); }

    void build(const Workspace& workspace) override;
    // The tree at once; the word counts on a few threads, over the bodies as they are now,
    // and then the text of the whole tree.
    AheadBuild prepareBuild(const Workspace& workspace) override;
    void update(const Workspace& workspace, const std::set<core::ContentId>& changed) override;

private:
    struct Entry
    {
        core::ContentId parent;
        // words is -1 until counted.
        mutable ManuscriptLine line;
    };
    void add(const core::Document& document);
    // The tree text, once every word is counted, as the tool would write it.
    void writeTreeAhead();

    std::unordered_map<core::ContentId, Entry> entries_;
    std::unordered_map<core::ContentId, std::vector<core::ContentId>> children_;
    mutable std::optional<QString> treeText_;
};

} // namespace ks::app

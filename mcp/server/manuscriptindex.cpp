#include "mcp/server/manuscriptindex.h"

#include "app/storage/workspace.h"
#include "core/chunkedwork.h"
#include "core/document.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "mcp/server/documentlookup.h"
#include "mcp/server/manuscripttree.h"

#include <algorithm>
#include <memory>

namespace ks::app {

const std::vector<core::ContentId>& McpManuscriptIndex::children(
    const core::ContentId& parentId) const
{
    static const std::vector<core::ContentId> none;
    const auto found = children_.find(parentId);
    return found == children_.end() ? none : found->second;
}

const ManuscriptLine* McpManuscriptIndex::line(const core::Project& project,
                                               const core::ContentId& id) const
{
    const auto found = entries_.find(id);
    if (found == entries_.end())
        return nullptr;
    ManuscriptLine& line = found->second.line;
    if (line.words < 0) {
        const auto* document = project.findAs<core::Document>(id);
        line.words = document ? documentWordCount(*document) : 0;
    }
    return &line;
}

void McpManuscriptIndex::add(const core::Document& document)
{
    // The title is shared with the document's own text, not copied.
    entries_.emplace(document.id(),
                     Entry{document.parentId(), ManuscriptLine{document.title(), document.kind(),
                                                               document.aiExcluded(), -1}});
}

void McpManuscriptIndex::build(const Workspace& workspace)
{
    entries_.clear();
    children_.clear();
    treeText_.reset();
    const core::Project& project = *workspace.project();
    const core::DocumentOutline outline(project);
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Document)
            continue;
        const auto& document = static_cast<const core::Document&>(*object);
        add(document);
        const core::ContentId parent = document.parentId();
        if (!children_.contains(parent))
            children_.emplace(parent, outline.children(parent));
    }
}

McpLiveIndex::AheadBuild McpManuscriptIndex::prepareBuild(const Workspace& workspace)
{
    build(workspace);
    // Each line to count, with the body it counts; the lines stay where they are until the
    // index is taken, after the work is done.
    struct Count
    {
        ManuscriptLine* line;
        QByteArray body;
    };
    auto counts = std::make_shared<std::vector<Count>>();
    counts->reserve(entries_.size());
    const core::Project& project = *workspace.project();
    for (auto& [id, entry] : entries_)
        if (const auto* document = project.findAs<core::Document>(id))
            counts->push_back({&entry.line, document->bodyUtf8()});
    return [this, counts](const std::atomic_bool& cancelled) mutable {
        // Let go of on this thread, not on the one that takes the index.
        const std::shared_ptr<std::vector<Count>> held = std::move(counts);
        if (core::forEachItem(
                held->size(),
                [&held](std::size_t i) {
                    McpIndexes::letCallsGoFirst();
                    Count& count = (*held)[i];
                    count.line->words = bodyWordCount(count.body);
                },
                &cancelled))
            writeTreeAhead();
    };
}

void McpManuscriptIndex::writeTreeAhead()
{
    const ManuscriptTreeWalk walk = walkManuscriptTree(
        [this](const core::ContentId& parentId) -> const std::vector<core::ContentId>& {
            return children(parentId);
        },
        [this](const core::ContentId& id) -> const ManuscriptLine* {
            const auto found = entries_.find(id);
            return found == entries_.end() ? nullptr : &found->second.line;
        },
        entries_.size());
    // The documents no walk from the top meets are named from the project, which only the
    // tool reads: then the tool writes the tree.
    if (walk.met == qsizetype(entries_.size()))
        treeText_ = manuscriptTreeText(walk, {});
}

void McpManuscriptIndex::update(const Workspace& workspace,
                                const std::set<core::ContentId>& changed)
{
    treeText_.reset();
    // Every changed document leaves its place first: the siblings that stay are then in
    // order by what they hold now, and each changed one finds its new place among them.
    for (const core::ContentId& id : changed) {
        const auto entry = entries_.find(id);
        if (entry == entries_.end())
            continue;
        const auto siblings = children_.find(entry->second.parent);
        if (siblings != children_.end()) {
            std::erase(siblings->second, id);
            if (siblings->second.empty())
                children_.erase(siblings);
        }
        entries_.erase(entry);
    }
    const core::Project& project = *workspace.project();
    const auto outlineEntry = [&project](const core::ContentId& id) {
        return core::OutlineEntry{project.findAs<core::Document>(id), id.toString()};
    };
    for (const core::ContentId& id : changed) {
        const auto* document = project.findAs<core::Document>(id);
        if (!document)
            continue;
        add(*document);
        std::vector<core::ContentId>& siblings = children_[document->parentId()];
        const core::OutlineEntry placed = outlineEntry(id);
        const auto at = std::lower_bound(
            siblings.begin(), siblings.end(), placed,
            [&](const core::ContentId& sibling, const core::OutlineEntry& wanted) {
                return core::outlineLess(outlineEntry(sibling), wanted);
            });
        siblings.insert(at, id);
    }
}

} // namespace ks::app

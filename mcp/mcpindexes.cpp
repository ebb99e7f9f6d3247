#include "mcp/mcpindexes.h"

#include "app/storage/workspace.h"
#include "core/changeset.h"
#include "core/undostack.h"
#include "mcp/mcpsession.h"

#include <utility>

namespace ks::app {

namespace {

// The server serves one project with one set of indexes at a time.
McpIndexes* liveIndexes = nullptr;
int walkOnly = 0;

} // namespace

McpIndexes::McpIndexes(Workspace& workspace) : workspace_(&workspace)
{
    liveIndexes = this;
    workspace.undoStack().setChangeObserver([this] { refresh(); });
}

McpIndexes::~McpIndexes()
{
    workspace_->undoStack().setChangeObserver({});
    if (liveIndexes == this)
        liveIndexes = nullptr;
}

void McpIndexes::refresh()
{
    const core::ChangeSet& changes = workspace_->undoStack().changes();
    if (changes.everything() || project_ != workspace_->project()
        || generation_ != workspace_->projectGeneration()) {
        indexes_.clear();
        // While the change set cannot say what changed, nothing is indexed: the lookups
        // walk the project until the next save starts a new record.
        project_ = changes.everything() ? nullptr : workspace_->project();
        generation_ = workspace_->projectGeneration();
        return;
    }
    if (changes.objects().empty())
        return;
    for (auto& [type, index] : indexes_)
        index->update(*workspace_, changes.objects());
}

void McpIndexes::objectsChangedBeside(const Workspace& workspace,
                                      const std::vector<core::ContentId>& objects)
{
    McpIndexes* live = liveIndexes;
    if (!live || live->workspace_ != &workspace || objects.empty())
        return;
    live->refresh();
    if (!live->project_)
        return;
    const std::set<core::ContentId> changed(objects.begin(), objects.end());
    for (auto& [type, index] : live->indexes_)
        index->update(workspace, changed);
}

McpLiveIndex* McpIndexes::findIndex(const core::Project& project, std::type_index type,
                                    Make make)
{
    McpIndexes* live = liveIndexes;
    if (!live || walkOnly > 0 || live->workspace_->project() != &project)
        return nullptr;
    live->refresh();
    if (!live->project_)
        return nullptr;
    auto& slot = live->indexes_[type];
    if (!slot) {
        slot = make();
        slot->build(*live->workspace_);
        // A build reads every object once and leaves much freed memory behind.
        releaseFreedMemory();
    }
    return slot.get();
}

} // namespace ks::app

namespace ks::app {

McpIndexes::WalkOnly::WalkOnly()
{
    ++walkOnly;
}

McpIndexes::WalkOnly::~WalkOnly()
{
    --walkOnly;
}

} // namespace ks::app

#pragma once
// The served project's indexes, so that a call costs what it reads, not what the project
// holds: titles and names, the binder tree with its word counts, the text signatures that
// let a search or a change of names skip most texts, and the entity mentions.
//
// An index is built the first time a call asks for it (opening a project stays as fast as
// reading it), then kept in step from the undo stack's change set: the objects a step
// touched are indexed again before the next question and whenever a step ends, since the
// save that follows empties the set; objects another program changed on disk and the
// workspace took in file by file are indexed again as they come. A reload, or an edit that
// could not say what it touched, drops every index; the next question builds it again.
// Indexes hold ids, never pointers into the project.

#include "core/id.h"

#include <cstdint>
#include <memory>
#include <set>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

class Workspace;

// One index of the served project. Neither build nor update may ask McpIndexes for an
// index: they run while the indexes are being brought up to date.
class McpLiveIndex
{
public:
    virtual ~McpLiveIndex() = default;

    // Builds the index from the whole project.
    virtual void build(const Workspace& workspace) = 0;
    // Brings the index up to date for the objects the project has changed since it last
    // looked (added, removed or changed; the same id may come again). Every other object
    // is as it was.
    virtual void update(const Workspace& workspace, const std::set<core::ContentId>& changed) = 0;
};

// The live indexes of the workspace the server serves. At most one is alive at a time; the
// lookups of the tools find it through find(), and look through every object when there is
// none (or when they are handed another project).
class McpIndexes
{
public:
    explicit McpIndexes(Workspace& workspace);
    ~McpIndexes();
    McpIndexes(const McpIndexes&) = delete;
    McpIndexes& operator=(const McpIndexes&) = delete;

    // The served index of that kind for the project, built or brought up to date; null when
    // no indexes are alive or the project is not the served one.
    template <typename Index>
    static Index* find(const core::Project& project)
    {
        return static_cast<Index*>(findIndex(project, typeid(Index), [] {
            return std::unique_ptr<McpLiveIndex>(std::make_unique<Index>());
        }));
    }

    // Brings the indexes of the workspace's project up to date for objects that changed
    // beside the undo stack (Workspace::adoptExternalChanges); nothing when no indexes serve
    // it.
    static void objectsChangedBeside(const Workspace& workspace,
                                     const std::vector<core::ContentId>& objects);

    // While one lives, find() answers null, so the lookups walk the project as they do with
    // no index; the indexes meanwhile go on following the edits. For comparing the two.
    class WalkOnly
    {
    public:
        WalkOnly();
        ~WalkOnly();
        WalkOnly(const WalkOnly&) = delete;
        WalkOnly& operator=(const WalkOnly&) = delete;
    };

private:
    using Make = std::unique_ptr<McpLiveIndex> (*)();
    static McpLiveIndex* findIndex(const core::Project& project, std::type_index type, Make make);

    // Brings every built index up to date; drops them all for another project or when the
    // change set lost track.
    void refresh();

    Workspace* workspace_;
    // What the built indexes describe: the project, and which of the workspace's projects it
    // is (another may come to stand where a replaced one stood).
    const core::Project* project_ = nullptr;
    std::uint64_t generation_ = 0;
    std::unordered_map<std::type_index, std::unique_ptr<McpLiveIndex>> indexes_;
};

} // namespace ks::app

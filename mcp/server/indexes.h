#pragma once
// The served project's indexes, so that a call costs what it reads, not what the project
// holds: titles and names, the binder tree with its word counts, the text signatures that
// let a search or a change of names skip most texts, and the entity mentions.
//
// An index is built the first time a call asks for it, or, for those that can, ahead on other
// threads from the moment the project is open (from a snapshot that shares the project's
// texts), so that the first call that asks waits only for what is left of the build, or, when
// it has a cheaper way to answer its one question meanwhile, does not wait at all. Once
// built it is kept in step from the undo stack's change set: the objects a step
// touched are indexed again before the next question and whenever a step ends, since the
// save that follows empties the set; objects another program changed on disk and the
// workspace took in file by file are indexed again as they come. A reload, or an edit that
// could not say what it touched, drops every index; the next question builds it again.
// Indexes hold ids, never pointers into the project.

#include "core/id.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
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
    // The work that builds the index on another thread, or nothing for an index that reads
    // the live project to build. What it reads of the project is taken here, on the
    // project's thread, sharing the project's buffers; the work reads only that, so the
    // project may change, or go, meanwhile. It fills the index unless the flag is raised
    // before it is done. Afterwards the index is brought up to date (update) with every
    // object changed since it was prepared.
    using AheadBuild = std::function<void(const std::atomic_bool& cancelled)>;
    virtual AheadBuild prepareBuild(const Workspace& /*workspace*/) { return {}; }
    // Whether no call ever waits for the build ahead (the calls answer another way until it is
    // done): its work then runs below the calls' priority, on threads of its own, so that on a
    // busy machine it takes the processors the serving thread leaves rather than the other way
    // round.
    virtual bool givesWayToCalls() const { return false; }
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
    // The same when it can be had at once: built already, or built ahead and done. Null while
    // its build ahead goes on, which is not waited for, and when none was under way, which
    // then starts: the caller finds its answer another way meanwhile.
    template <typename Index>
    static Index* findReady(const core::Project& project)
    {
        return static_cast<Index*>(findIndex(
            project, typeid(Index),
            [] { return std::unique_ptr<McpLiveIndex>(std::make_unique<Index>()); }, false));
    }

    // Builds these kinds of index at once on this thread (each spread over a few threads, as
    // its build does), for those nearly every call needs from the first. What the builds free
    // is left for the builds ahead to give back, not for the first call to wait for.
    template <typename... Index>
    void buildNow()
    {
        (buildAtOnce(typeid(Index),
                     [] { return std::unique_ptr<McpLiveIndex>(std::make_unique<Index>()); }),
         ...);
    }

    // The index of that kind whose build ahead is under way or waiting its turn, for what its
    // preparation took on the project's thread (its work fills the rest, which is not to be
    // read); null when none is, or the project is not the served one.
    template <typename Index>
    static const Index* underWay(const core::Project& project)
    {
        return static_cast<const Index*>(findUnderWay(project, typeid(Index)));
    }

    // Starts building these kinds of index ahead, one after the other on a thread of the
    // indexes' own (each spread over a few threads), over the project as it is now. A call
    // that asks for one waits for what is left of its build, or, when its turn has not come,
    // builds it at once on its own thread. The project must be the one the workspace holds
    // and no index built yet.
    template <typename... Index>
    void buildAhead()
    {
        (startAhead(typeid(Index),
                    [] { return std::unique_ptr<McpLiveIndex>(std::make_unique<Index>()); }),
         ...);
        runAheadBuilds();
    }

    // Brings the indexes of the workspace's project up to date for objects that changed
    // beside the undo stack (Workspace::adoptExternalChanges); nothing when no indexes serve
    // it.
    static void objectsChangedBeside(const Workspace& workspace,
                                     const std::vector<core::ContentId>& objects);

    // While one lives, the builds ahead stand still between one object and the next, so that
    // a call that reads the project itself because the index it would ask is not ready yet (a
    // lookup's walk through every object, the search for one entity's mentions) has the
    // processors and the memory to itself instead of sharing them with a build that reads
    // every text. A build that a call waits for is not held.
    class CallFirst
    {
    public:
        CallFirst();
        ~CallFirst();
        CallFirst(const CallFirst&) = delete;
        CallFirst& operator=(const CallFirst&) = delete;
    };
    // What the work of a build ahead calls between objects: returns at once unless a call
    // goes first, and then once it is done.
    static void letCallsGoFirst();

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
    // Without wait, only an index ready at once.
    static McpLiveIndex* findIndex(const core::Project& project, std::type_index type, Make make,
                                   bool wait = true);
    static const McpLiveIndex* findUnderWay(const core::Project& project, std::type_index type);
    bool aheadDone(std::type_index type);

    // The build of one index ahead, shared with the thread that runs the builds.
    struct AheadJob
    {
        enum class State { Waiting, Running, Done };
        McpLiveIndex::AheadBuild work;
        bool givesWay = false;
        std::atomic_bool cancelled = false;
        State state = State::Waiting;
    };
    // An index built ahead, with the objects changed since its build was prepared.
    struct Ahead
    {
        std::unique_ptr<McpLiveIndex> index;
        std::shared_ptr<AheadJob> job;
        std::set<core::ContentId> changed;
    };
    void buildAtOnce(std::type_index type, Make make);
    void startAhead(std::type_index type, Make make);
    void runAheadBuilds();
    // Runs the waiting builds in turn until none is left.
    void runAhead();
    // The index whose build ran ahead, once it is done and caught up; null when none ran.
    std::unique_ptr<McpLiveIndex> takeAhead(std::type_index type);
    // Builds ahead are stopped; their work ends on its own and is waited for at the end.
    void abandonAhead();

    // Brings every built index up to date; drops them all for another project or when the
    // change set lost track.
    void refresh();
    void noteChanged(const std::set<core::ContentId>& objects);

    Workspace* workspace_;
    // What the built indexes describe: the project, and which of the workspace's projects it
    // is (another may come to stand where a replaced one stood).
    const core::Project* project_ = nullptr;
    std::uint64_t generation_ = 0;
    std::unordered_map<std::type_index, std::unique_ptr<McpLiveIndex>> indexes_;
    std::unordered_map<std::type_index, Ahead> ahead_;
    // Builds stopped before they were done: their indexes live until their work has ended.
    std::vector<Ahead> abandoned_;
    // The builds ahead in the order they were started, and the thread that runs them.
    std::mutex aheadMutex_;
    std::condition_variable aheadDone_;
    std::vector<std::shared_ptr<AheadJob>> aheadQueue_;
    std::thread aheadThread_;
    // Whether the thread still takes builds; once it found none left it ends, and a build
    // started later needs a new one.
    bool aheadRunning_ = false;
};

} // namespace ks::app

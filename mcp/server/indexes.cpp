#include "mcp/server/indexes.h"

#include "app/storage/freedmemory.h"
#include "app/storage/workspace.h"
#include "core/changeset.h"
#include "core/undostack.h"
#include "mcp/server/session.h"

#include <QtGlobal>

#include <algorithm>
#include <utility>

#if defined(Q_OS_LINUX)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace ks::app {

namespace {

// The server serves one project with one set of indexes at a time.
McpIndexes* liveIndexes = nullptr;
int walkOnly = 0;

// The calls that go first, and the waits of the serving thread for a build, which the
// builds never hold up: the call would wait for them as they wait for it.
std::mutex callsFirstMutex;
std::condition_variable callsFirstDone;
std::atomic_int callsFirst = 0;
std::atomic_int buildsAwaited = 0;

// While it lives, a build the serving thread waits for goes on even when a call goes first.
class BuildAwaited
{
public:
    BuildAwaited()
    {
        {
            const std::lock_guard lock(callsFirstMutex);
            ++buildsAwaited;
        }
        callsFirstDone.notify_all();
    }
    ~BuildAwaited() { --buildsAwaited; }
    BuildAwaited(const BuildAwaited&) = delete;
    BuildAwaited& operator=(const BuildAwaited&) = delete;
};

// The nice value of a build that no call waits for: the serving thread, at the process's own,
// goes first whenever both want a processor.
void lowerThisThreadsPriority()
{
#if defined(Q_OS_LINUX)
    // On Linux the nice value belongs to the thread.
    setpriority(PRIO_PROCESS, pid_t(gettid()), 10);
#endif
}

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
    abandonAhead();
    if (aheadThread_.joinable())
        aheadThread_.join();
}

void McpIndexes::buildAtOnce(std::type_index type, Make make)
{
    refresh();
    // Nothing is indexed while the change set cannot say what changed.
    if (!project_ || indexes_.contains(type) || ahead_.contains(type))
        return;
    std::unique_ptr<McpLiveIndex> index = make();
    index->build(*workspace_);
    indexes_.emplace(type, std::move(index));
}

void McpIndexes::startAhead(std::type_index type, Make make)
{
    if (!workspace_->project() || indexes_.contains(type) || ahead_.contains(type))
        return;
    // The indexes describe this project from now on: a refresh keeps them.
    project_ = workspace_->project();
    generation_ = workspace_->projectGeneration();
    std::unique_ptr<McpLiveIndex> index = make();
    McpLiveIndex::AheadBuild work = index->prepareBuild(*workspace_);
    if (!work)
        return;
    auto job = std::make_shared<AheadJob>();
    job->work = std::move(work);
    job->givesWay = index->givesWayToCalls();
    {
        const std::lock_guard lock(aheadMutex_);
        aheadQueue_.push_back(job);
    }
    ahead_.emplace(type, Ahead{std::move(index), std::move(job), {}});
}

void McpIndexes::runAheadBuilds()
{
    // The thread ends when it finds nothing left to build; a later build starts another.
    {
        const std::lock_guard lock(aheadMutex_);
        if (aheadRunning_)
            return;
        aheadRunning_ = true;
    }
    if (aheadThread_.joinable())
        aheadThread_.join();
    aheadThread_ = std::thread([this] { runAhead(); });
}

void McpIndexes::runAhead()
{
    for (;;) {
        std::shared_ptr<AheadJob> job;
        {
            const std::lock_guard lock(aheadMutex_);
            const auto waiting = std::ranges::find_if(aheadQueue_, [](const auto& queued) {
                return queued->state == AheadJob::State::Waiting;
            });
            if (waiting == aheadQueue_.end()) {
                aheadRunning_ = false;
                return;
            }
            job = *waiting;
            job->state = AheadJob::State::Running;
        }
        if (job->givesWay && !job->cancelled) {
            // A thread of its own, since a thread's priority, once lowered, cannot be raised
            // again without privileges; the threads it starts inherit it.
            std::thread([&job] {
                lowerThisThreadsPriority();
                job->work(job->cancelled);
            }).join();
        } else if (!job->cancelled) {
            job->work(job->cancelled);
        }
        job->work = {};
        bool awaited = false;
        {
            const std::lock_guard lock(aheadMutex_);
            awaited = buildsAwaited > 0;
            job->state = AheadJob::State::Done;
            std::erase(aheadQueue_, job);
        }
        aheadDone_.notify_all();
        // The work let go of what it read, much of it made on the serving thread. The trim
        // holds every arena in turn, the serving thread's among them: a call that waited for
        // the index gives the memory back itself once its answer is out (taking an index asks
        // for that), and none is given back while a call goes first.
        if (!awaited) {
            letCallsGoFirst();
            releaseFreedMemoryNow();
        }
    }
}

std::unique_ptr<McpLiveIndex> McpIndexes::takeAhead(std::type_index type)
{
    const auto found = ahead_.find(type);
    if (found == ahead_.end())
        return nullptr;
    Ahead ahead = std::move(found->second);
    ahead_.erase(found);
    AheadJob& job = *ahead.job;
    bool ownTurn = false;
    const BuildAwaited awaited;
    {
        std::unique_lock lock(aheadMutex_);
        if (job.state == AheadJob::State::Waiting) {
            // Asked for before its turn: built here and now, ahead of the others.
            job.state = AheadJob::State::Running;
            std::erase(aheadQueue_, ahead.job);
            ownTurn = true;
        } else {
            aheadDone_.wait(lock, [&job] { return job.state == AheadJob::State::Done; });
        }
    }
    if (ownTurn) {
        job.work(job.cancelled);
        job.work = {};
        const std::lock_guard lock(aheadMutex_);
        job.state = AheadJob::State::Done;
    }
    if (!ahead.changed.empty())
        ahead.index->update(*workspace_, ahead.changed);
    return std::move(ahead.index);
}

bool McpIndexes::aheadDone(std::type_index type)
{
    const auto found = ahead_.find(type);
    if (found == ahead_.end())
        return false;
    const std::lock_guard lock(aheadMutex_);
    return found->second.job->state == AheadJob::State::Done;
}

void McpIndexes::abandonAhead()
{
    for (auto& [type, ahead] : ahead_) {
        ahead.job->cancelled = true;
        abandoned_.push_back(std::move(ahead));
    }
    ahead_.clear();
    // Those whose work has ended, or never began, may go now; the others once it ends.
    const std::lock_guard lock(aheadMutex_);
    std::erase_if(abandoned_, [this](const Ahead& ahead) {
        if (ahead.job->state == AheadJob::State::Waiting)
            std::erase(aheadQueue_, ahead.job);
        return ahead.job->state != AheadJob::State::Running;
    });
}

void McpIndexes::noteChanged(const std::set<core::ContentId>& objects)
{
    for (auto& [type, ahead] : ahead_)
        ahead.changed.insert(objects.begin(), objects.end());
    for (auto& [type, index] : indexes_)
        index->update(*workspace_, objects);
}

void McpIndexes::refresh()
{
    const core::ChangeSet& changes = workspace_->undoStack().changes();
    if (changes.everything() || project_ != workspace_->project()
        || generation_ != workspace_->projectGeneration()) {
        indexes_.clear();
        abandonAhead();
        // While the change set cannot say what changed, nothing is indexed: the lookups
        // walk the project until the next save starts a new record.
        project_ = changes.everything() ? nullptr : workspace_->project();
        generation_ = workspace_->projectGeneration();
        return;
    }
    if (changes.objects().empty())
        return;
    noteChanged(changes.objects());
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
    live->noteChanged(std::set<core::ContentId>(objects.begin(), objects.end()));
}

McpLiveIndex* McpIndexes::findIndex(const core::Project& project, std::type_index type,
                                    Make make, bool wait)
{
    McpIndexes* live = liveIndexes;
    if (!live || walkOnly > 0 || live->workspace_->project() != &project)
        return nullptr;
    live->refresh();
    if (!live->project_)
        return nullptr;
    if (!wait && !live->indexes_.contains(type)) {
        if (!live->ahead_.contains(type)) {
            live->startAhead(type, make);
            live->runAheadBuilds();
            return nullptr;
        }
        if (!live->aheadDone(type))
            return nullptr;
    }
    auto& slot = live->indexes_[type];
    if (!slot) {
        slot = live->takeAhead(type);
        if (!slot) {
            slot = make();
            slot->build(*live->workspace_);
        }
        // A build reads every object once and leaves much freed memory behind.
        releaseFreedMemory();
    }
    return slot.get();
}

const McpLiveIndex* McpIndexes::findUnderWay(const core::Project& project, std::type_index type)
{
    McpIndexes* live = liveIndexes;
    if (!live || walkOnly > 0 || live->workspace_->project() != &project)
        return nullptr;
    live->refresh();
    const auto found = live->ahead_.find(type);
    if (!live->project_ || found == live->ahead_.end() || live->aheadDone(type))
        return nullptr;
    return found->second.index.get();
}

} // namespace ks::app

namespace ks::app {

McpIndexes::CallFirst::CallFirst()
{
    ++callsFirst;
}

McpIndexes::CallFirst::~CallFirst()
{
    {
        const std::lock_guard lock(callsFirstMutex);
        --callsFirst;
    }
    callsFirstDone.notify_all();
}

void McpIndexes::letCallsGoFirst()
{
    if (callsFirst.load(std::memory_order_relaxed) == 0)
        return;
    std::unique_lock lock(callsFirstMutex);
    callsFirstDone.wait(lock, [] { return callsFirst == 0 || buildsAwaited > 0; });
}

McpIndexes::WalkOnly::WalkOnly()
{
    ++walkOnly;
}

McpIndexes::WalkOnly::~WalkOnly()
{
    --walkOnly;
}

} // namespace ks::app

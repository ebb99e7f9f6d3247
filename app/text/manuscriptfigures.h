#pragma once
// The manuscript figures of the open project, shared by every panel that shows them: the
// documents' running totals, the coverage of the codex and the timelines (kept the same
// way) and the entity mention statistics. Once counted they follow the
// edits at the cost of the documents that changed. A large project is counted the first time
// on a worker thread, over a snapshot that shares the texts' buffers with the project, while
// the window goes on; meanwhile the figures say they are not counted and the panels show a
// placeholder. A count whose project was replaced since it began is thrown away and started
// again; one whose project was only edited since is taken, then caught up with the edits.

#include "app/text/documentfigures.h"
#include "app/text/readability.h"
#include "core/contentobject.h"

#include <QFutureWatcher>
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>

namespace ks::core {
class ChangeSet;
}

namespace ks::app {

class ProjectMentions;
class Workspace;

class ManuscriptFigures : public QObject
{
    Q_OBJECT

public:
    explicit ManuscriptFigures(QObject* parent = nullptr);
    // A count still running is told to stop; its result goes nowhere.
    ~ManuscriptFigures() override;

    // Forgets every figure and any count under way: the workspace's project (null: none) is
    // another one, or the same one read again.
    void setWorkspace(Workspace* workspace);
    Workspace* workspace() const { return workspace_; }

    // Whether the figures cover the project now. When they do not, a count starts (unless
    // one runs): at once for a small project, which is then counted on return, else on a
    // worker thread, which sends counted when done.
    bool ensureCounted();
    bool isCounting() const;

    // Takes in the edits: the objects of the change set (every object, as followEverything,
    // when it cannot say which changed), and the project's own record of unsaved changes, which names the
    // documents the editor wrote its typing into. Costs nothing before the first count.
    void follow(const core::ChangeSet& edits);
    // The same for one document whose stored text may have changed beside any record.
    void followDocument(const core::ContentId& id);
    // The same for every object, for an owner that cannot say what changed; done when the
    // figures are next asked for (ensureCounted), since that costs a look at each of them.
    void followEverything();

    // The mentions the window keeps for the project: on a project that mounts no library the
    // mention figures are read from their table once it is made, instead of every text being
    // searched a second time. They are set before the workspace.
    void shareMentions(std::shared_ptr<ProjectMentions> mentions);
    // Whether the mention figures are in; they may come after the others.
    bool mentionsCounted() const { return counted_ && !mentionsPending_; }

    // Meaningful once ensureCounted holds, and up to date as of its last call.
    DocumentFigures& documents() { return documents_; }
    const FigureTotals& totals() const { return documents_.totals(); }
    const WorldCoverage& coverage() const { return coverage_; }
    // As the count found them: they follow no edit, unless read from the shared table, which
    // does. Meaningful once mentionsCounted holds.
    const MentionStatistics& mentions() const { return mentions_; }

    // Bodies smaller than this all together are counted at once, on the calling thread.
    static constexpr std::int64_t countAtOnceBelowBytes = 256 * 1024;
    // The texts to count and the coverage of the codex are taken this many objects at a time,
    // a turn of the event loop apart: a project of fewer objects is taken at once.
    static constexpr int objectsPerSlice = 4096;

Q_SIGNALS:
    // A count that ran on a worker thread has been taken in: the panels read the figures.
    void counted();

private:
    struct Counted
    {
        std::optional<DocumentFigures> documents;
        std::optional<MentionStatistics> mentions;
    };

    // What one object adds to the coverage.
    struct CoverageEntry
    {
        core::ObjectKind kind;
        bool underdeveloped = false;
    };

    void startCount();
    // Takes the next slice of the objects; once every object is taken, counts them.
    void gatherSlice();
    void countGathered();
    void takeCount();
    // Counts again the texts edited since they were taken for the count just in.
    void catchUpWithEdits();
    // Reads the mention figures from the table once it is made; whether they are in.
    bool takeMentionsFromTable();
    void stopCount();
    void recountCoverage();
    void followCoverage(const core::Project& project, const core::ContentId& id);
    void followCoverage(const core::ContentId& id, const core::ContentObject* object);
    void addToCoverage(const CoverageEntry& entry, int sign);

    Workspace* workspace_ = nullptr;
    DocumentFigures documents_;
    std::unordered_map<core::ContentId, CoverageEntry> coverageEntries_;
    WorldCoverage coverage_;
    MentionStatistics mentions_;
    bool counted_ = false;
    bool lookAtEverything_ = false;
    // The texts taken so far for the count about to begin, up to and with that object; the
    // coverage follows the edits from the first slice on.
    std::optional<FigureSnapshot> gathering_;
    core::ContentId gatheredUpTo_;
    bool gatherBegun_ = false;
    QTimer gatherTimer_;
    // An edit that could not say what it changed came while the count was under way.
    bool coverageStale_ = false;
    // The objects edits named since the texts began to be taken: once the count is in, their
    // texts are counted again, at the cost of those alone.
    std::set<core::ContentId> changedWhileCounting_;
    std::shared_ptr<ProjectMentions> projectMentions_;
    // The count under way or done reads the mention figures from the table; the table is
    // still being made.
    bool mentionsFromTable_ = false;
    bool mentionsPending_ = false;
    // Changes with every setWorkspace: a count begun under another serial is stale.
    std::uint64_t serial_ = 0;
    std::uint64_t countSerial_ = 0;
    std::shared_ptr<std::atomic_bool> cancel_;
    QFutureWatcher<Counted> watcher_;
};

} // namespace ks::app

#pragma once
// The entity mentions of the open project and of the libraries mounted into it, shared by the
// views that show them. The table is made once, on worker threads, over a snapshot that
// shares the texts' buffers with the project, so the window goes on meanwhile; then it
// follows the edits at the cost of the texts that changed. Until it is made (and again while
// a change of names has every text searched anew) it says it is not ready, and the views
// show their mentions once `ready` comes. A table whose project was replaced since it began
// is thrown away; one whose project was only edited since is taken, then caught up. A project
// read on a worker has its texts taken there too (ReadTexts), so the window's thread does not
// walk it as the project comes in.

#include "app/text/mentiontable.h"
#include "core/id.h"

#include <QFutureWatcher>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

namespace ks::core {
class ChangeSet;
}

namespace ks::app {

class Workspace;

// A project's names and texts, taken on the thread that read it before the window had it.
struct ReadTexts
{
    // Which project they were taken from; only compared, never read through.
    const core::Project* project = nullptr;
    // The project's own objects, without those of its libraries.
    MentionSnapshot snapshot;
    std::int64_t bytes = 0;

    static std::shared_ptr<const ReadTexts> of(const core::Project& project);
};

class ProjectMentions : public QObject
{
    Q_OBJECT

public:
    explicit ProjectMentions(QObject* parent = nullptr);
    // A table being made is told to stop; it goes nowhere.
    ~ProjectMentions() override;

    // Forgets the table and any being made: the workspace's project (null: none) is another
    // one, or the same one read again. Texts read with that very project, as it still is, are
    // what the table is made from; other texts are ignored.
    void setWorkspace(Workspace* workspace, std::shared_ptr<const ReadTexts> read = {});

    // Whether the table is current. When it is not, making it starts (unless it is under
    // way): at once for a small project, which is then ready on return, else on worker
    // threads, which send ready when done.
    bool ensureReady();
    bool isMaking() const;

    // Meaningful once ensureReady holds.
    const MentionTable& table() const { return *table_; }
    // What finds the entities' names in a text, for the views that mark them in the text they
    // show: made first when a table is made, so it comes in well before the table, and kept
    // from the table before while a change of names has a new one made. Null until the first
    // is made for this workspace.
    std::shared_ptr<const EntityMentionMatcher> matcher() const { return matcher_; }
    // The entities' names (the libraries' too) the matcher was made from, in id order; null
    // until the first are taken for this workspace.
    std::shared_ptr<const std::vector<EntityNames>> names() const { return names_; }
    // Whether names() are those of the project as followed so far: false while a change of
    // names has new ones taken, and before the first come.
    bool namesCurrent() const { return names_ && !namesPending_; }

    // Takes in the edits: the objects of the change set (every object, when it cannot say
    // which changed) and the project's own record of unsaved changes, which names the
    // documents the editor wrote its typing into. Costs nothing before the table is made.
    void follow(const core::ChangeSet& edits);
    // The same for one object whose stored text may have changed beside any record.
    void followObject(const core::ContentId& id);
    // The same for every object, done when the table is next asked for.
    void followEverything();

    // Texts smaller than this all together are searched at once, on the calling thread.
    static constexpr std::int64_t searchAtOnceBelowBytes = 256 * 1024;

Q_SIGNALS:
    // A table made on worker threads has been taken in, or an edit changed what a text
    // mentions: the views show their mentions again.
    void ready();
    // Another matcher came in: the views that mark names in their text mark them again.
    void matcherChanged();

private:
    // What a text was searched as: a document's body, an entity's field values and names.
    // Holding the body keeps its buffer, so a later body never takes its address.
    using Stamp = MentionSnapshot::Source;

    void startMaking();
    void takeMade();
    void takeMatcher(std::shared_ptr<const EntityMentionMatcher> matcher,
                     std::shared_ptr<const std::vector<EntityNames>> names);
    void stopMaking();
    // The next table walks the project: nothing says what changed since the last one.
    void forgetMade();
    // Searches the objects' texts again when they differ from what was searched; names that
    // came or went have every text searched again, on the worker.
    void followObjects(const std::set<core::ContentId>& ids);
    void followAll();
    // Sends ready at the next turn of the event loop.
    void announce();
    // The object's stamp as it is now; nullopt when it has no text to search.
    std::optional<Stamp> stampOf(const core::ContentId& id) const;

    Workspace* workspace_ = nullptr;
    std::optional<MentionTable> table_;
    std::shared_ptr<const EntityMentionMatcher> matcher_;
    std::shared_ptr<const std::vector<EntityNames>> names_;
    bool namesPending_ = false;
    // Texts read with the workspace's project, until the first table is begun.
    std::shared_ptr<const ReadTexts> read_;
    std::unordered_map<core::ContentId, Stamp> stamps_;
    bool ready_ = false;
    bool lookAtEverything_ = false;
    bool announcing_ = false;
    // Changes with every setWorkspace: a table begun under another serial is stale.
    std::uint64_t serial_ = 0;
    std::uint64_t makingSerial_ = 0;
    // The snapshot the table was last made from, and the objects that changed since: a name
    // that came or went has the table made again from it, without a walk over the project on
    // the window's thread. None until a table is made, and after an edit that could not say
    // what it touched.
    std::shared_ptr<const MentionSnapshot> made_;
    std::set<core::ContentId> changedSinceMade_;
    // What changed while the table was being made: taken in once it is.
    std::set<core::ContentId> changedWhileMaking_;
    bool everythingWhileMaking_ = false;
    std::shared_ptr<std::atomic_bool> cancel_;
    struct Made;
    QFutureWatcher<std::shared_ptr<Made>> watcher_;
};

} // namespace ks::app

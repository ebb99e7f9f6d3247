#include "app/text/projectmentions.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/releaseonworker.h"
#include "app/storage/workspace.h"
#include "core/changeset.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"

#include <QMetaObject>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <set>
#include <utility>

namespace ks::app {

namespace {

// Equal texts, told apart cheaply when both still share one buffer.
bool sameText(const QByteArray& a, const QByteArray& b)
{
    return a.isSharedWith(b) || a == b;
}

// Whether the entity's values are still those of the stamp, in the same order.
bool sameValues(const core::Entity& entity, const std::vector<QByteArray>& stamped)
{
    const std::map<QString, QByteArray>& values = entity.valuesUtf8();
    if (values.size() != stamped.size())
        return false;
    auto at = stamped.begin();
    for (const auto& [key, value] : values)
        if (!sameText(value, *at++))
            return false;
    return true;
}

bool sameStamp(const MentionSnapshot::Source& a, const MentionSnapshot::Source& b)
{
    if (a.entity != b.entity)
        return false;
    if (!a.entity)
        return sameText(a.body, b.body);
    return std::ranges::equal(a.values, b.values, sameText);
}

std::int64_t textBytes(const MentionSnapshot& snapshot)
{
    std::int64_t bytes = 0;
    for (const MentionSnapshot::Source& source : snapshot.sources) {
        bytes += source.body.size();
        for (const QByteArray& value : source.values)
            bytes += value.size();
    }
    return bytes;
}

// The snapshot of the project and its libraries: the texts read with the project, with the
// libraries' laid in, else the one taken on the window's thread.
MentionSnapshot assembled(const std::shared_ptr<const ReadTexts>& read,
                          const std::shared_ptr<MentionSnapshot>& taken)
{
    if (!read)
        return std::move(*taken);
    MentionSnapshot snapshot = read->snapshot;
    if (taken)
        snapshot.addLibraries(std::move(*taken));
    return snapshot;
}

} // namespace

std::shared_ptr<const ReadTexts> ReadTexts::of(const core::Project& project)
{
    auto read = std::make_shared<ReadTexts>();
    read->project = &project;
    read->snapshot = MentionSnapshot::of(project);
    read->bytes = textBytes(read->snapshot);
    return read;
}

// What the worker hands back: first the names and their matcher alone, then the table, and
// what each text was when it was searched.
struct ProjectMentions::Made
{
    std::shared_ptr<const std::vector<EntityNames>> names;
    std::shared_ptr<const EntityMentionMatcher> matcher;
    std::optional<MentionTable> table;
    std::unordered_map<core::ContentId, Stamp> stamps;
    std::shared_ptr<const MentionSnapshot> snapshot;
};

ProjectMentions::ProjectMentions(QObject* parent) : QObject(parent)
{
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] { takeMade(); });
    connect(&watcher_, &QFutureWatcherBase::resultReadyAt, this, [this](int index) {
        // Read from the future being watched now: a result of one stopped since is not taken.
        const QFuture<std::shared_ptr<Made>> future = watcher_.future();
        if (index == 0 && isMaking() && makingSerial_ == serial_ && future.resultCount() > 0)
            if (const std::shared_ptr<Made> named = future.resultAt(0))
                takeMatcher(named->matcher, named->names);
    });
}

ProjectMentions::~ProjectMentions()
{
    stopMaking();
}

void ProjectMentions::setWorkspace(Workspace* workspace, std::shared_ptr<const ReadTexts> read)
{
    stopMaking();
    workspace_ = workspace;
    table_.reset();
    matcher_.reset();
    names_.reset();
    namesPending_ = false;
    stamps_.clear();
    forgetMade();
    ready_ = false;
    lookAtEverything_ = false;
    ++serial_;
    read_.reset();
    if (!read || !workspace_ || read->project != workspace_->project())
        return;
    // Begun at once, so that every edit from now on is followed from the texts read.
    read_ = std::move(read);
    startMaking();
}

bool ProjectMentions::isMaking() const
{
    return cancel_ != nullptr;
}

bool ProjectMentions::ensureReady()
{
    if (ready_ && lookAtEverything_) {
        lookAtEverything_ = false;
        followAll();
    }
    if (ready_)
        return true;
    if (!workspace_ || !workspace_->project()) {
        // Nothing to search: no entity is mentioned anywhere.
        table_.emplace();
        ready_ = true;
        return true;
    }
    if (!isMaking())
        startMaking();
    return ready_;
}

void ProjectMentions::startMaking()
{
    changedWhileMaking_.clear();
    everythingWhileMaking_ = false;
    namesPending_ = true;
    const core::Project& project = *workspace_->project();
    const MountedLibraries& libraries = workspace_->libraries();
    // Texts read with the project spare the window's thread the walk over it; only its
    // libraries, mounted as it came in, are taken here.
    const std::shared_ptr<const ReadTexts> read = std::exchange(read_, nullptr);
    std::shared_ptr<MentionSnapshot> taken;
    // The snapshot of the last table and what changed since, laid in on the worker.
    std::shared_ptr<const MentionSnapshot> earlier;
    std::set<core::ContentId> changed;
    std::int64_t bytes = 0;
    if (read) {
        if (!libraries.isEmpty())
            taken = std::make_shared<MentionSnapshot>(
                MentionSnapshot::ofLibraries(project, libraries));
        bytes = read->bytes + (taken ? textBytes(*taken) : 0);
    } else if (made_) {
        earlier = std::exchange(made_, nullptr);
        changed = std::exchange(changedSinceMade_, {});
        taken = std::make_shared<MentionSnapshot>(
            MentionSnapshot::ofObjects(project, &libraries, changed));
        bytes = textBytes(*earlier);
    } else {
        taken = std::make_shared<MentionSnapshot>(MentionSnapshot::of(project, &libraries));
        bytes = textBytes(*taken);
    }
    const auto whole = [read, taken, earlier, changed] {
        if (earlier)
            return MentionSnapshot::patched(*earlier, changed, std::move(*taken));
        return assembled(read, taken);
    };
    const auto stampsOf = [](MentionSnapshot& snapshot) {
        std::unordered_map<core::ContentId, Stamp> stamps;
        stamps.reserve(snapshot.sources.size());
        for (MentionSnapshot::Source& source : snapshot.sources)
            stamps.emplace(source.id, std::move(source));
        return stamps;
    };
    if (bytes < searchAtOnceBelowBytes) {
        MentionSnapshot snapshot = whole();
        auto names = makeSharedReleasedOnWorker<std::vector<EntityNames>>(snapshot.names);
        table_ = MentionTable::build(snapshot);
        made_ = makeSharedReleasedOnWorker<MentionSnapshot>(snapshot);
        stamps_ = stampsOf(snapshot);
        ready_ = true;
        takeMatcher(table_->sharedMatcher(), std::move(names));
        return;
    }
    // The workers read only the snapshot: the project may change, or go, meanwhile.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    auto promise = std::make_shared<QPromise<std::shared_ptr<Made>>>();
    promise->start();
    cancel_ = cancel;
    makingSerial_ = serial_;
    watcher_.setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, whole, cancel, stampsOf] {
        MentionSnapshot snapshot = whole();
        // The names alone take a fraction of the time the texts do: the editor marks them
        // in the text it shows as soon as they are read.
        auto named = std::make_shared<Made>();
        named->names = makeSharedReleasedOnWorker<std::vector<EntityNames>>(snapshot.names);
        named->matcher = makeSharedReleasedOnWorker<EntityMentionMatcher>(*named->names);
        promise->addResult(named);
        auto made = std::make_shared<Made>();
        made->table = MentionTable::build(snapshot, cancel.get(), named->matcher);
        if (made->table) {
            made->snapshot = makeSharedReleasedOnWorker<MentionSnapshot>(snapshot);
            made->stamps = stampsOf(snapshot);
        }
        promise->addResult(std::move(made));
        promise->finish();
    });
}

void ProjectMentions::forgetMade()
{
    made_.reset();
    changedSinceMade_.clear();
}

void ProjectMentions::stopMaking()
{
    if (cancel_)
        cancel_->store(true);
    cancel_.reset();
    // Disconnects the table under way: its end is no longer reported.
    watcher_.setFuture(QFuture<std::shared_ptr<Made>>());
}

void ProjectMentions::takeMade()
{
    const QFuture<std::shared_ptr<Made>> future = watcher_.future();
    const bool current = cancel_ && makingSerial_ == serial_;
    cancel_.reset();
    if (!current || future.resultCount() < 2)
        return;
    const std::shared_ptr<Made> named = future.resultAt(0);
    const std::shared_ptr<Made> made = future.resultAt(1);
    if (!named || !made || !made->table || !workspace_ || !workspace_->project())
        return;
    // The table and the texts taken before hold every name and text of the project.
    releaseOnWorker(std::exchange(table_, std::move(made->table)),
                    std::exchange(stamps_, std::move(made->stamps)));
    made_ = std::move(made->snapshot);
    ready_ = true;
    takeMatcher(table_->sharedMatcher(), named->names);
    // The texts were taken when the table began; whatever changed since is searched again:
    // the objects edits named meanwhile and those of the record of unsaved changes.
    if (everythingWhileMaking_ || workspace_->undoStack().changes().everything()) {
        forgetMade();
        followAll();
    } else {
        std::set<core::ContentId> changed = std::move(changedWhileMaking_);
        const std::set<core::ContentId>& unsaved = workspace_->undoStack().changes().objects();
        changed.insert(unsaved.begin(), unsaved.end());
        followObjects(changed);
    }
    changedWhileMaking_.clear();
    everythingWhileMaking_ = false;
    announce();
}

void ProjectMentions::takeMatcher(std::shared_ptr<const EntityMentionMatcher> matcher,
                                  std::shared_ptr<const std::vector<EntityNames>> names)
{
    if (!matcher || matcher == matcher_)
        return;
    matcher_ = std::move(matcher);
    names_ = std::move(names);
    namesPending_ = false;
    // Later, as ready: the names may have changed inside a view's own handler.
    QMetaObject::invokeMethod(
        this,
        [this, sent = matcher_] {
            if (sent == matcher_)
                Q_EMIT matcherChanged();
        },
        Qt::QueuedConnection);
}

void ProjectMentions::follow(const core::ChangeSet& edits)
{
    // Settings may mount or let go of libraries, whose objects no edit names.
    if (edits.settings()) {
        forgetMade();
    }
    if (isMaking()) {
        const core::ChangeSet& unsaved = workspace_->undoStack().changes();
        if (edits.everything() || unsaved.everything()) {
            everythingWhileMaking_ = true;
            forgetMade();
        } else {
            changedWhileMaking_.insert(edits.objects().begin(), edits.objects().end());
            changedWhileMaking_.insert(unsaved.objects().begin(), unsaved.objects().end());
        }
        return;
    }
    if (!ready_ || lookAtEverything_ || !workspace_ || !workspace_->project())
        return;
    const core::ChangeSet& unsaved = workspace_->undoStack().changes();
    if (edits.everything() || unsaved.everything()) {
        followEverything();
        return;
    }
    std::set<core::ContentId> ids = edits.objects();
    ids.insert(unsaved.objects().begin(), unsaved.objects().end());
    followObjects(ids);
}

void ProjectMentions::followObject(const core::ContentId& id)
{
    if (isMaking() && !id.isNull())
        changedWhileMaking_.insert(id);
    if (!ready_ || lookAtEverything_ || !workspace_ || !workspace_->project() || id.isNull())
        return;
    followObjects({id});
}

void ProjectMentions::followEverything()
{
    // Nothing says what changed since the last table: the next one walks the project.
    forgetMade();
    if (isMaking())
        everythingWhileMaking_ = true;
    // Left for the next reader: nothing may be asked before the next edit.
    if (ready_)
        lookAtEverything_ = true;
}

std::optional<ProjectMentions::Stamp> ProjectMentions::stampOf(const core::ContentId& id) const
{
    const core::ContentObject* object =
        workspace_->libraries().findObject(*workspace_->project(), id);
    if (!object)
        return std::nullopt;
    if (object->kind() == core::ObjectKind::Document)
        return Stamp{id, static_cast<const core::Document&>(*object).bodyUtf8(), {}, false};
    if (object->kind() == core::ObjectKind::Entity)
        return Stamp{id, {}, storedFieldValues(static_cast<const core::Entity&>(*object)), true};
    return std::nullopt;
}

void ProjectMentions::followObjects(const std::set<core::ContentId>& ids)
{
    if (ids.empty())
        return;
    if (made_)
        changedSinceMade_.insert(ids.begin(), ids.end());
    const core::Project& project = *workspace_->project();
    if (!table_->changedNames(project, &workspace_->libraries(), ids).isEmpty()) {
        // A name that came or went may stand in any text: all are searched again. A small
        // project's are searched at once, and its views hear of it as of any other change.
        ready_ = false;
        stopMaking();
        startMaking();
        if (ready_)
            announce();
        return;
    }
    bool changed = false;
    for (const core::ContentId& id : ids) {
        std::optional<Stamp> now = stampOf(id);
        const auto before = stamps_.find(id);
        if (now && before != stamps_.end() && sameStamp(*now, before->second))
            continue;
        changed = table_->record(id, now ? table_->mentionsIn(id, now->text())
                                         : SourceMentions())
                  || changed;
        if (now)
            stamps_.insert_or_assign(id, std::move(*now));
        else if (before != stamps_.end())
            stamps_.erase(before);
    }
    if (changed)
        announce();
}

void ProjectMentions::announce()
{
    // Later, once: the edit may be followed from inside a view that is reading the table.
    if (std::exchange(announcing_, true))
        return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            announcing_ = false;
            if (ready_)
                Q_EMIT ready();
        },
        Qt::QueuedConnection);
}

void ProjectMentions::followAll()
{
    const core::Project& project = *workspace_->project();
    const MountedLibraries& libraries = workspace_->libraries();
    // Compared where they stand, undecoded: a value the entity has kept since is still
    // shared with its stamp, and told equal without reading it.
    std::set<core::ContentId> changed;
    std::size_t known = 0;
    libraries.forEachObject(project, [&](const core::ContentId& id,
                                         const core::ContentObject& object) {
        const auto before = stamps_.find(id);
        if (before != stamps_.end())
            ++known;
        if (object.kind() == core::ObjectKind::Document) {
            const QByteArray& body = static_cast<const core::Document&>(object).bodyUtf8();
            if (before == stamps_.end() || before->second.entity
                || !sameText(body, before->second.body))
                changed.insert(id);
        } else if (object.kind() == core::ObjectKind::Entity) {
            if (before == stamps_.end() || !before->second.entity
                || !sameValues(static_cast<const core::Entity&>(object), before->second.values)
                || table_->namesDiffer(id, &object))
                changed.insert(id);
        }
    });
    // Objects that went: their stamps are the only trace left.
    if (known != stamps_.size())
        for (const auto& [id, stamp] : stamps_)
            if (!libraries.findObject(project, id))
                changed.insert(id);
    followObjects(changed);
}

} // namespace ks::app

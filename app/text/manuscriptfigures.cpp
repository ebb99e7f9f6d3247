#include "app/text/manuscriptfigures.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/workspace.h"
#include "app/text/projectmentions.h"
#include "core/changeset.h"
#include "core/entity.h"
#include "core/project.h"

#include <QPromise>
#include <QThreadPool>

#include <utility>

namespace ks::app {

ManuscriptFigures::ManuscriptFigures(QObject* parent) : QObject(parent)
{
    connect(&watcher_, &QFutureWatcherBase::finished, this, [this] { takeCount(); });
    gatherTimer_.setSingleShot(true);
    gatherTimer_.setInterval(0);
    connect(&gatherTimer_, &QTimer::timeout, this, [this] {
        if (!gathering_ || !workspace_ || !workspace_->project()) {
            stopCount();
            return;
        }
        gatherSlice();
        // Those whom ensureCounted told to wait hear of it.
        if (counted_)
            Q_EMIT counted();
    });
}

void ManuscriptFigures::shareMentions(std::shared_ptr<ProjectMentions> mentions)
{
    if (projectMentions_)
        disconnect(projectMentions_.get(), nullptr, this, nullptr);
    projectMentions_ = std::move(mentions);
    if (!projectMentions_)
        return;
    // The table follows the edits, a change of names included: so do the figures read from it.
    connect(projectMentions_.get(), &ProjectMentions::ready, this, [this] {
        if (counted_ && mentionsFromTable_ && takeMentionsFromTable())
            Q_EMIT counted();
    });
}

ManuscriptFigures::~ManuscriptFigures()
{
    stopCount();
}

void ManuscriptFigures::setWorkspace(Workspace* workspace)
{
    stopCount();
    workspace_ = workspace;
    documents_ = DocumentFigures();
    coverageEntries_.clear();
    coverage_ = WorldCoverage();
    mentions_ = MentionStatistics();
    counted_ = false;
    mentionsFromTable_ = false;
    mentionsPending_ = false;
    lookAtEverything_ = false;
    ++serial_;
}

bool ManuscriptFigures::isCounting() const
{
    return gathering_ || cancel_ != nullptr || mentionsPending_;
}

bool ManuscriptFigures::ensureCounted()
{
    if (counted_ && lookAtEverything_) {
        lookAtEverything_ = false;
        if (workspace_ && workspace_->project()) {
            documents_.followAll(*workspace_->project());
            recountCoverage();
        }
    }
    if (counted_)
        return true;
    if (!workspace_ || !workspace_->project()) {
        // Nothing to count: every figure is zero.
        counted_ = true;
        return true;
    }
    if (!isCounting())
        startCount();
    return counted_;
}

void ManuscriptFigures::startCount()
{
    // The texts are taken, and the coverage counted, a slice of the objects at a time: one
    // walk over a hundred thousand objects would hold the window. What is edited meanwhile
    // is caught up with once the count is in.
    gathering_.emplace();
    gathering_->documents.reserve(workspace_->project()->objects().size());
    gatherBegun_ = false;
    coverageEntries_.clear();
    coverage_ = WorldCoverage();
    coverageStale_ = false;
    changedWhileCounting_.clear();
    gatherSlice();
}

void ManuscriptFigures::gatherSlice()
{
    const auto& objects = workspace_->project()->objects();
    // Objects added or removed between slices move no place: the next slice goes on after
    // the last id taken.
    auto it = gatherBegun_ ? objects.upper_bound(gatheredUpTo_) : objects.begin();
    gatherBegun_ = true;
    for (int taken = 0; it != objects.end() && taken < objectsPerSlice; ++it, ++taken) {
        gatheredUpTo_ = it->first;
        DocumentFigures::addToSnapshot(*gathering_, it->first, *it->second);
        followCoverage(it->first, it->second.get());
    }
    if (it != objects.end()) {
        gatherTimer_.start();
        return;
    }
    countGathered();
}

void ManuscriptFigures::countGathered()
{
    const core::Project& project = *workspace_->project();
    auto snapshot = std::make_shared<const FigureSnapshot>(std::move(*gathering_));
    gathering_.reset();
    // The table searches the libraries' texts and names too: with a library mounted the
    // project's own figures are counted here.
    mentionsFromTable_ = projectMentions_ && workspace_->libraries().isEmpty();
    std::shared_ptr<const MentionSources> sources;
    if (!mentionsFromTable_)
        sources = std::make_shared<const MentionSources>(mentionSources(project));
    if (snapshot->bytes < countAtOnceBelowBytes) {
        documents_ = *DocumentFigures::count(*snapshot);
        // Texts edited while the slices were taken.
        catchUpWithEdits();
        if (sources)
            mentions_ = *countMentions(*sources);
        if (std::exchange(coverageStale_, false))
            recountCoverage();
        counted_ = true;
        if (mentionsFromTable_)
            takeMentionsFromTable();
        return;
    }
    // The worker reads only the snapshot: the project may change, or go, meanwhile.
    auto cancel = std::make_shared<std::atomic_bool>(false);
    auto promise = std::make_shared<QPromise<Counted>>();
    promise->start();
    cancel_ = cancel;
    countSerial_ = serial_;
    watcher_.setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, snapshot, sources, cancel] {
        Counted counted;
        counted.documents = DocumentFigures::count(*snapshot, cancel.get());
        if (counted.documents)
            counted.mentions = sources ? countMentions(*sources, cancel.get())
                                       : std::optional<MentionStatistics>(MentionStatistics());
        promise->addResult(std::move(counted));
        promise->finish();
    });
}

void ManuscriptFigures::stopCount()
{
    gatherTimer_.stop();
    gathering_.reset();
    if (cancel_)
        cancel_->store(true);
    cancel_.reset();
    // Disconnects the count under way: its end is no longer reported.
    watcher_.setFuture(QFuture<Counted>());
}

void ManuscriptFigures::takeCount()
{
    QFuture<Counted> future = watcher_.future();
    const bool current = cancel_ && countSerial_ == serial_;
    cancel_.reset();
    if (!current || future.resultCount() == 0)
        return;
    Counted result = future.takeResult();
    if (!result.documents || !result.mentions || !workspace_ || !workspace_->project())
        return;
    documents_ = std::move(*result.documents);
    mentions_ = *result.mentions;
    // The texts were taken when the count began; whatever was edited since is counted again.
    // The coverage followed the edits all along.
    catchUpWithEdits();
    if (std::exchange(coverageStale_, false))
        recountCoverage();
    counted_ = true;
    if (mentionsFromTable_)
        takeMentionsFromTable();
    Q_EMIT counted();
}

void ManuscriptFigures::catchUpWithEdits()
{
    const core::Project& project = *workspace_->project();
    const core::ChangeSet& unsaved = workspace_->undoStack().changes();
    std::set<core::ContentId> changed = std::exchange(changedWhileCounting_, {});
    // Nothing said what changed: every text is compared with the one counted.
    if (coverageStale_ || unsaved.everything()) {
        documents_.followAll(project);
        return;
    }
    changed.insert(unsaved.objects().begin(), unsaved.objects().end());
    documents_.follow(project, std::vector<core::ContentId>(changed.begin(), changed.end()));
}

bool ManuscriptFigures::takeMentionsFromTable()
{
    if (!workspace_ || !workspace_->project()) {
        mentionsPending_ = false;
        return false;
    }
    mentionsPending_ = !projectMentions_->ensureReady();
    if (mentionsPending_)
        return false;
    // The coverage knows every entity: the figures cost the entities mentioned.
    mentions_ = mentionStatistics(coverage_.entities, projectMentions_->table(),
                                  [this](const core::ContentId& id) {
                                      const auto found = coverageEntries_.find(id);
                                      return found != coverageEntries_.end()
                                          && found->second.kind == core::ObjectKind::Entity;
                                  });
    return true;
}

void ManuscriptFigures::follow(const core::ChangeSet& edits)
{
    // While a count is under way the coverage, taken from its first slice on, follows too;
    // the texts are caught up with once the count is in.
    const bool counting = gathering_ || cancel_;
    if ((!counted_ && !counting) || !workspace_ || !workspace_->project())
        return;
    if (lookAtEverything_)
        return;
    const core::Project& project = *workspace_->project();
    const core::ChangeSet& unsaved = workspace_->undoStack().changes();
    if (edits.everything() || unsaved.everything()) {
        if (counted_)
            followEverything();
        else
            coverageStale_ = true;
        return;
    }
    if (counted_) {
        documents_.follow(project, edits);
        documents_.follow(project, unsaved);
    } else {
        changedWhileCounting_.insert(edits.objects().begin(), edits.objects().end());
        changedWhileCounting_.insert(unsaved.objects().begin(), unsaved.objects().end());
    }
    for (const core::ContentId& id : edits.objects())
        followCoverage(project, id);
    for (const core::ContentId& id : unsaved.objects())
        followCoverage(project, id);
}

void ManuscriptFigures::followEverything()
{
    // Left for the next reader: a panel that cannot be seen reads nothing.
    if (counted_)
        lookAtEverything_ = true;
}

void ManuscriptFigures::followDocument(const core::ContentId& id)
{
    if (!counted_ && (gathering_ || cancel_) && !id.isNull())
        changedWhileCounting_.insert(id);
    if (!counted_ || lookAtEverything_ || !workspace_ || !workspace_->project() || id.isNull())
        return;
    documents_.follow(*workspace_->project(), std::vector<core::ContentId>{id});
}

void ManuscriptFigures::addToCoverage(const CoverageEntry& entry, int sign)
{
    switch (entry.kind) {
    case core::ObjectKind::Entity:
        coverage_.entities += sign;
        if (entry.underdeveloped)
            coverage_.underdevelopedEntities += sign;
        break;
    case core::ObjectKind::Timeline: coverage_.timelines += sign; break;
    case core::ObjectKind::TimelineEvent: coverage_.timelineEvents += sign; break;
    default: break;
    }
}

void ManuscriptFigures::followCoverage(const core::Project& project, const core::ContentId& id)
{
    followCoverage(id, project.find(id));
}

void ManuscriptFigures::followCoverage(const core::ContentId& id,
                                       const core::ContentObject* object)
{
    if (const auto found = coverageEntries_.find(id); found != coverageEntries_.end()) {
        addToCoverage(found->second, -1);
        coverageEntries_.erase(found);
    }
    if (!object)
        return;
    CoverageEntry entry{object->kind()};
    switch (entry.kind) {
    case core::ObjectKind::Entity:
        entry.underdeveloped = isUnderdeveloped(static_cast<const core::Entity&>(*object));
        break;
    case core::ObjectKind::Timeline:
    case core::ObjectKind::TimelineEvent: break;
    default: return;
    }
    addToCoverage(entry, +1);
    coverageEntries_.emplace(id, entry);
}

void ManuscriptFigures::recountCoverage()
{
    coverageEntries_.clear();
    coverage_ = WorldCoverage();
    for (const auto& [id, object] : workspace_->project()->objects())
        followCoverage(*workspace_->project(), id);
}

} // namespace ks::app

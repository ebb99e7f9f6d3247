// The timeline panel's model: what refresh rebuilds from the project (event lanes, the
// lifespan lane, value series, colours, accessible items), the reckonings, the selection,
// the filters and the read accessors the main window builds its menus from.

#include "desktop/timeline/calendartext.h"
#include "desktop/timeline/timelinepanel.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/workspace.h"
#include "app/timeline/axisticks.h"
#include "app/timeline/eventhierarchy.h"
#include "app/timeline/eventsequence.h"
#include "app/timeline/htmltext.h"
#include "app/timeline/timelinedrawing.h"
#include "app/timeline/timelinelanes.h"
#include "app/timeline/valueseries.h"
#include "core/changeset.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "desktop/frame/emptystatewidget.h"
#include "desktop/timeline/timelineaccessibility.h"

#include <QAccessible>
#include <QAccessibleEvent>
#include <QScrollBar>

#include <algorithm>

namespace ks::desktop {

namespace {

const QString emDash = QStringLiteral("\u2014");

// "date — title", or the title alone when there is no date text.
QString datedLabel(const QString& prefix, const QString& date, const QString& title)
{
    // The qualifier prefix stays even without a date, so a "before " event with no date text reads
    // "before Title".
    if (date.isEmpty())
        return prefix + title;
    // The three-argument form of arg fills its places in one pass, so a title that itself contains
    // "%1" is kept as typed. With prefix "c. ", the result has the shape "c. date — title".
    return prefix + QStringLiteral("%1 %2 %3").arg(date, emDash, title);
}

// Looks an id up in the project and its mounted libraries and returns null when the id is null, is
// not found, or belongs to an object of another kind. The kind check is what makes the static_cast
// below valid, so keep it ahead of the cast.
const core::Entity* entityOf(const core::Project& project,
                             const app::MountedLibraries& libraries, const core::ContentId& id)
{
    if (id.isNull())
        return nullptr;
    const core::ContentObject* object = libraries.findObject(project, id);
    if (!object || object->kind() != core::ObjectKind::Entity)
        return nullptr;
    return static_cast<const core::Entity*>(object);
}

// The keys an event is grouped by; none for the groupings that have no key of their own.
std::vector<QString> groupKeys(const core::Project& project,
                               const app::MountedLibraries& libraries,
                               const core::TimelineEvent& event, core::TimelineGroupBy groupBy)
{
    // The result may hold several keys: an event with two named participants gets two when
    // grouping by character. Participants or places that cannot be found, or have no name, add
    // nothing, so the list can also end up empty.
    std::vector<QString> keys;
    switch (groupBy) {
    case core::TimelineGroupBy::Timeline:
        if (const auto* timeline = project.findAs<core::Timeline>(event.timelineId()))
            keys.push_back(timeline->title());
        break;
    case core::TimelineGroupBy::Character:
        for (const core::ContentId& id : event.participants()) {
            const core::Entity* entity = entityOf(project, libraries, id);
            if (entity && !entity->name().isEmpty())
                keys.push_back(entity->name());
        }
        break;
    case core::TimelineGroupBy::Location:
        if (const core::Entity* entity = entityOf(project, libraries, event.locationId());
            entity && !entity->name().isEmpty())
            keys.push_back(entity->name());
        break;
    case core::TimelineGroupBy::Tag:
        keys.assign(event.tags().begin(), event.tags().end());
        break;
    default:
        break;
    }
    return keys;
}

} // namespace

TimelinePanel::TimelinePanel(QWidget* parent) : QWidget(parent)
{
    core::registerIdMetaTypes();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    installTimelineAccessibility();
    // Strong focus accepts both Tab and click, which the panel needs to be reachable from the
    // keyboard.
    setFocusPolicy(Qt::StrongFocus);
    // Mouse tracking delivers move events even while no button is held.
    setAttribute(Qt::WA_MouseTracking);

    scrollBar_ = new QScrollBar(Qt::Horizontal, this);
    // The bar starts empty and hidden because there is nothing to scroll yet; rebuild calls
    // syncScrollBar once lanes exist. Like the empty-state widget below, it is parented to the
    // panel, which therefore deletes it.
    scrollBar_->setRange(0, 0);
    scrollBar_->hide();
    scrollBar_->setAccessibleName(tr("Timeline position"));
    connect(scrollBar_, &QScrollBar::valueChanged, this,
            [this](int value) { onScrollValueChanged(value); });

    emptyState_ = new EmptyStateWidget(QString(), tr("Fit in View"), this);
    emptyState_->hide();
    connect(emptyState_, &EmptyStateWidget::actionTriggered, this, [this] { fitAll(); });
}

TimelinePanel::~TimelinePanel() = default;

void TimelinePanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    // Cleared before refresh because the rebuild ends with fitOnce, and a view fitted to the
    // previous project says nothing about the new one.
    fitted_ = false;
    expandedBoxes_.clear();
    // A full refresh is needed here, not refreshIfEdited: objects_ still holds ids read from the
    // previous workspace and has to be read again.
    refresh();
}

// Only records that a rebuild is due; refreshIfEdited does the work later, so many edits in a row
// cost one rebuild. The test uses shownIds_ as the last rebuild left it, which is why each builder
// adds the ids it draws from.
void TimelinePanel::noteEdits(const core::ChangeSet& edits)
{
    if (!workspace_ || !workspace_->project())
        return;
    // An object the timeline drew from at its last rebuild, whatever became of it, or one
    // that would now be drawn: an event, a timeline, a map (its routes time the journeys
    // checked for conflicts), an entity with a birth for the lifespans (when shown) or with
    // values over time for the series (neither is drawn in the order of events). Anything
    // else (a scene no event links, an entity no event names, a new entity without dates)
    // leaves the timeline as it is.
    const bool touched = objects_.noteEdits(
        *workspace_->project(), workspace_->libraries(), edits, shownIds_,
        [this](const core::ContentObject& object) {
            switch (object.kind()) {
            case core::ObjectKind::TimelineEvent:
            case core::ObjectKind::Timeline:
            case core::ObjectKind::Map:
                return true;
            case core::ObjectKind::Entity: {
                const auto& entity = static_cast<const core::Entity&>(object);
                const bool lifespan = showLifespans_ && !ordinalMode_ && entity.birthInstant();
                const bool series = !ordinalMode_ && !entity.timedValues().empty();
                return lifespan || series;
            }
            default:
                return false;
            }
        });
    // The call to objects_.noteEdits is made first and its result combined afterwards. Written as
    // one short-circuit expression, a second batch of edits would skip the call while edited_ is
    // already set, and objects_ would not hear of it.
    edited_ = edited_ || touched;
}

void TimelinePanel::refreshIfEdited()
{
    // Goes straight to rebuild and keeps the ids held in objects_, since noteEdits has already
    // handed the changes to it.
    if (edited_)
        rebuild();
}

void TimelinePanel::refresh()
{
    // Forgetting the ids makes isRead false, so buildEventLanes reads the whole project again.
    // Callers use this path when the workspace or a panel setting has changed, not just some
    // objects.
    objects_.forget();
    rebuild();
}

void TimelinePanel::rebuild()
{
    // Everything derived from the project is reset first, because the builders below append to
    // these lists and widen the data range instead of replacing them.
    edited_ = false;
    shownIds_.clear();
    // The index holds pointers to boxes inside laneList_, so it is emptied together with the
    // lanes; entries left behind would dangle.
    boxIndex_.clear();
    laneList_.clear();
    seriesLanes_.clear();
    laneKeys_.clear();
    hiddenLanes_.clear();
    collapsedLanes_.clear();
    layerNames_.clear();
    unlayeredPresent_ = false;
    dataStart_ = 0;
    dataEnd_ = 0;
    hasData_ = false;

    if (workspace_ && workspace_->project()) {
        // The event lanes come first: this call updates ordinalMode_, which the next test reads,
        // and sets the data range that the lifespan lane extends. Lifespans and value series need
        // real dates, so ordinal mode has neither.
        buildEventLanes();
        if (!ordinalMode_) {
            buildLifespanLane();
            buildSeriesLanes();
        }
    } else {
        // These three are reset only in this branch because buildEventLanes assigns them itself
        // when there is a project.
        conflicts_.clear();
        ordinalIndex_.clear();
        anyEventWritten_ = false;
    }
    // Filled only after the last lane has been added, since growing laneList_ or a lane's boxes
    // can move the boxes and invalidate the pointers. For an event shown in two lanes, emplace
    // keeps the box from the first.
    for (const Lane& lane : laneList_)
        for (const EventBox& box : lane.boxes)
            boxIndex_.emplace(box.id, &box);

    rebuildElision();
    // Colours and accessible items are read from the finished lanes, so both follow the builders.
    rebuildColors();
    rebuildAccessibleItems();

    fitOnce();
    syncScrollBar();
    updateGeometry();
    update();
    // Emitted last, so that a receiver asking for lanes, layers or series sees the new state and
    // not a half-built one.
    Q_EMIT laneArrangementChanged();
}

// Reloads the project's reckonings and finds the active one again by name, because its position
// may have changed. Index 0 is the primary calendar and index n is reckonings_[n - 1]. With A, B
// and index 2, B is active; if the project now lists B, A, the index becomes 1. A removed, renamed
// or unnamed reckoning falls back to 0, and of two with the same name the first wins.
void TimelinePanel::syncReckonings()
{
    QString remembered;
    // The name is copied before the list is replaced, as the old index means nothing in the new
    // list.
    if (activeReckoning_ >= 1 && activeReckoning_ <= int(reckonings_.size()))
        remembered = reckonings_[activeReckoning_ - 1].name;
    reckonings_ = workspace_->project()->reckonings();
    activeReckoning_ = 0;
    if (remembered.isEmpty())
        return;
    for (std::size_t i = 0; i < reckonings_.size(); ++i) {
        if (reckonings_[i].name == remembered) {
            activeReckoning_ = int(i) + 1;
            return;
        }
    }
}

void TimelinePanel::buildEventLanes()
{
    const core::Project& project = *workspace_->project();
    const app::MountedLibraries& libraries = workspace_->libraries();
    calendar_ = project.calendar();
    syncReckonings();

    const core::TimelineViewSettings& settings = project.timelineViewSettings();
    // Compared before ordinalMode_ is overwritten. Switching between dates and positions changes
    // what the horizontal axis measures, so the old fit no longer applies.
    if (settings.ordinalMode != ordinalMode_)
        fitted_ = false;
    ordinalMode_ = settings.ordinalMode;

    // Every event of the project, in id order; the lanes sort them per timeline below.
    if (!objects_.isRead())
        objects_.read(project, libraries);
    std::vector<const core::TimelineEvent*> events;
    std::vector<const core::Timeline*> timelines;
    // Events and timelines are looked up in the project alone, not in the libraries; ids that no
    // longer resolve there are dropped.
    for (const core::ContentId& id : objects_.events())
        if (const auto* event = project.findAs<core::TimelineEvent>(id))
            events.push_back(event);
    for (const core::ContentId& id : objects_.timelines())
        if (const auto* timeline = project.findAs<core::Timeline>(id))
            timelines.push_back(timeline);
    shownIds_.insert(objects_.maps().begin(), objects_.maps().end());

    ordinalIndex_.clear();
    // In ordinal mode each event gets a place in one sequence across all timelines, made from its
    // ordinal, start and id. The result maps event id to position and is read when the boxes are
    // placed below.
    if (ordinalMode_) {
        std::vector<app::EventSequenceKey> keys;
        keys.reserve(events.size());
        for (const core::TimelineEvent* event : events)
            keys.push_back({event->ordinal(), event->startMinute(), event->id()});
        ordinalIndex_ = app::eventSequence(std::move(keys));
    }

    // Validation covers the full set of objects, before filters or hidden lanes apply, so
    // conflicts_ also lists events that are not on screen. The ids are gathered in a set because
    // one event may be part of several conflicts.
    conflicts_ = app::validateTimeline(project, libraries, objects_);
    std::set<core::ContentId> conflictIds;
    for (const app::TimelineConflict& conflict : conflicts_)
        conflictIds.insert(conflict.eventIds.begin(), conflict.eventIds.end());
    anyEventWritten_ = false;

    std::vector<app::EventNode> nodes;
    nodes.reserve(events.size());
    // What the boxes and the conflicts read: the events and timelines, the scenes that tell
    // whether an event is written, the participants and places named (found or not).
    for (const core::TimelineEvent* event : events) {
        shownIds_.insert(event->id());
        shownIds_.insert(event->sceneIds().begin(), event->sceneIds().end());
        shownIds_.insert(event->participants().begin(), event->participants().end());
        shownIds_.insert(event->locationId());
    }
    for (const core::Timeline* timeline : timelines)
        shownIds_.insert(timeline->id());
    for (const core::TimelineEvent* event : events)
        nodes.push_back({event->id(), event->parentId(), event->startMinute(),
                         event->endMinute(), event->collapsed()});
    std::map<core::ContentId, app::EventHierarchyRow> hierarchy;
    for (const app::EventHierarchyRow& row : app::eventHierarchyRows(nodes))
        hierarchy.emplace(row.id, row);

    // Timelines go by sort index, then by title. The stable sort leaves full ties in the id order
    // they arrived in, so lanes do not swap places between rebuilds.
    std::stable_sort(timelines.begin(), timelines.end(),
                     [](const core::Timeline* a, const core::Timeline* b) {
                         if (a->sortIndex() != b->sortIndex())
                             return a->sortIndex() < b->sortIndex();
                         return a->title() < b->title();
                     });

    // Read after syncReckonings, so the labels use the reckoning that is active in the refreshed
    // list.
    const core::Reckoning reckoning = currentReckoning();
    std::vector<EventBox> candidates;
    std::vector<std::vector<QString>> candidateKeys;
    std::vector<QString> allLayers;
    bool first = true;
    for (const core::Timeline* timeline : timelines) {
        std::vector<const core::TimelineEvent*> own;
        // An event is taken up through its timeline; one whose timeline id matches none of the
        // listed timelines gets no box and does not count towards the data range.
        for (const core::TimelineEvent* event : events) {
            if (event->timelineId() == timeline->id())
                own.push_back(event);
        }
        std::stable_sort(own.begin(), own.end(),
                         [](const core::TimelineEvent* a, const core::TimelineEvent* b) {
                             return a->startMinute() < b->startMinute();
                         });
        for (const core::TimelineEvent* event : own) {
            EventBox box = makeEventBox(project, libraries, *event, conflictIds, reckoning);
            // The duration is added here, while the box still has the event's own times. Ordinal
            // mode and a collapsed parent replace start and end below, and the text would then
            // describe a drawn width. An event from minute 60 to 150 shows the text for 90
            // minutes; one with no length gets none.
            if (box.endMinute > box.startMinute)
                box.label += QStringLiteral(" (%1)").arg(
                    durationText(box.endMinute - box.startMinute));
            if (ordinalMode_) {
                const auto found = ordinalIndex_.find(event->id());
                const int position = found != ordinalIndex_.end() ? found->second
                                                                   : event->ordinal();
                // The position takes the place of the date: positions are turned into minutes so
                // the same drawing scale serves both modes. The end equals the start, so a box has
                // no length here, while its label still carries the date.
                box.startMinute = app::minutesFor(position, 1440);
                box.endMinute = box.startMinute;
            }
            const auto row = hierarchy.find(event->id());
            if (row != hierarchy.end()) {
                box.depth = row->second.depth;
                box.hasChildren = row->second.hasChildren;
                box.collapsed = row->second.collapsed;
                // A collapsed parent is drawn over the span given by its hierarchy row instead of
                // its own times. Ordinal mode is left out, since the row holds dates and would
                // overwrite the position just assigned.
                if (box.collapsed && box.hasChildren && !ordinalMode_) {
                    box.startMinute = row->second.startMinute;
                    box.endMinute = row->second.endMinute;
                }
            }
            anyEventWritten_ = anyEventWritten_ || box.hasWrittenScene;
            // The first box sets the range outright. Widening from the initial zeros would be
            // wrong: events at 5000 and 7000 would give 0 to 7000 instead of 5000 to 7000.
            if (first) {
                dataStart_ = box.startMinute;
                dataEnd_ = box.endMinute;
                first = false;
            } else {
                dataStart_ = std::min(dataStart_, box.startMinute);
                dataEnd_ = std::max(dataEnd_, box.endMinute);
            }
            hasData_ = true;
            // The layer, the data range and the written flag are taken before any filter is
            // applied. A filtered layer therefore stays in the menu, where it can be switched back
            // on, and the time range does not jump when a filter changes.
            allLayers.push_back(event->layer());

            // Events for which the hierarchy gave no row are not drawn.
            if (row == hierarchy.end() || filteredLayers_.contains(event->layer()))
                continue;
            // This filter works the other way round from the layer filter: filteredLayers_ names
            // what to leave out, locationFilter_ names what to keep, and an empty set keeps
            // everything.
            if (!locationFilter_.empty() && !locationFilter_.contains(event->locationId()))
                continue;
            // Keys and boxes are pushed in step, so index i means the same event in both vectors.
            // The groups below refer to events by that index; a skip between the two pushes would
            // attach boxes to the wrong lanes.
            candidateKeys.push_back(groupKeys(project, libraries, *event, settings.groupBy));
            candidates.push_back(std::move(box));
        }
    }

    const app::TimelineLayers layers = app::timelineLayers(allLayers);
    layerNames_ = layers.names;
    unlayeredPresent_ = layers.hasUnlayered;

    QString noKeyName;
    switch (settings.groupBy) {
    case core::TimelineGroupBy::None: noKeyName = tr("All events"); break;
    case core::TimelineGroupBy::Character: noKeyName = tr("(No character)"); break;
    case core::TimelineGroupBy::Location: noKeyName = tr("(No location)"); break;
    case core::TimelineGroupBy::Tag: noKeyName = tr("(No tag)"); break;
    default: noKeyName = tr("(Ungrouped)"); break;
    }

    const auto groups = app::groupTimelineEvents(candidateKeys, noKeyName);
    const auto arranged = app::timelineLanes(groups, settings.laneArrangements,
                                             settings.groupBy);
    for (const app::TimelineLane& group : arranged) {
        // The label is recorded before the hidden and filtered checks, so the menus can still
        // offer lanes that are not drawn.
        laneKeys_.append(group.label);
        if (group.hidden) {
            hiddenLanes_.insert(group.label);
            continue;
        }
        if (group.collapsed)
            collapsedLanes_.insert(group.label);
        // Checked after the collapsed state has been noted, so a filtered lane keeps that state on
        // record. Hiding comes from the project's saved arrangements, filtering from this panel's
        // own set.
        if (filteredLanes_.contains(group.label))
            continue;
        Lane lane;
        lane.title = group.label;
        lane.collapsed = group.collapsed;
        for (const std::int32_t index : group.eventIndexes) {
            // Boxes are copied, not moved, because an event with several keys can be listed in
            // more than one group.
            if (index >= 0 && std::size_t(index) < candidates.size())
                lane.boxes.push_back(candidates[std::size_t(index)]);
        }
        laneList_.push_back(std::move(lane));
    }
}

// Fills a box from the event alone. Depth and children are not known here; buildEventLanes adds
// them from the hierarchy and may replace the start, end and collapsed state set below.
TimelinePanel::EventBox TimelinePanel::makeEventBox(const core::Project& project,
                                                    const app::MountedLibraries& libraries,
                                                    const core::TimelineEvent& event,
                                                    const std::set<core::ContentId>& conflictIds,
                                                    const core::Reckoning& reckoning)
{
    EventBox box;
    box.id = event.id();
    box.title = event.title();
    box.startMinute = event.startMinute();
    box.endMinute = event.endMinute();
    box.ordinal = event.ordinal();
    box.dateQualifier = quint32(event.dateQualifier());
    box.parentId = event.parentId();
    box.collapsed = event.collapsed();
    box.inConflict = conflictIds.contains(event.id());

    // A scene counts as written when its body still has text after the markup and surrounding
    // blanks are removed. One such scene is enough, so the search stops there; scenes that are
    // missing or not documents are passed over.
    for (const core::ContentId& sceneId : event.sceneIds()) {
        const core::ContentObject* object = libraries.findObject(project, sceneId);
        if (object && object->kind() == core::ObjectKind::Document
            && !app::htmlToPlainText(static_cast<const core::Document*>(object)->body())
                    .trimmed()
                    .isEmpty()) {
            box.hasWrittenScene = true;
            break;
        }
    }

    // Only the first participant gives the box its character and status, which are used for
    // colouring. If that one cannot be found both stay empty, even when a later participant would
    // resolve.
    if (!event.participants().empty()) {
        if (const core::Entity* entity =
                entityOf(project, libraries, event.participants().front())) {
            box.character = entity->name();
            // The status is the value in force at the event's start, so one character can have
            // different statuses along the timeline. The lower-case key is tried when the first
            // gives nothing.
            box.status = entity->valueAt(QStringLiteral("Status"), event.startMinute())
                             .value_or(QString());
            if (box.status.isEmpty())
                box.status = entity->valueAt(QStringLiteral("status"), event.startMinute())
                                 .value_or(QString());
        }
    }
    if (const core::Entity* location = entityOf(project, libraries, event.locationId()))
        box.location = location->name();
    // Colouring needs one tag per box, so the first in the container's order stands for them all;
    // grouping by tag uses the full list.
    if (!event.tags().empty())
        box.tag = *event.tags().begin();
    box.styleColor = event.styleColor();
    box.styleLabel = event.styleLabel();

    QString prefix;
    switch (event.dateQualifier()) {
    case core::DatePrecision::Circa: prefix = tr("c. "); break;
    case core::DatePrecision::Before: prefix = tr("before "); break;
    case core::DatePrecision::After: prefix = tr("after "); break;
    case core::DatePrecision::During: prefix = tr("during "); break;
    default: break;
    }
    box.label =
        datedLabel(prefix, calendarDateText(reckoning, event.startMinute()), event.title());

    // Simplifying turns line breaks and runs of blanks into single spaces, which keeps the
    // description to one detail line.
    const QString description = event.description().simplified();
    if (!description.isEmpty())
        box.details.append(description);
    QStringList participants;
    for (const core::ContentId& id : event.participants()) {
        const core::Entity* entity = entityOf(project, libraries, id);
        if (entity && !entity->name().isEmpty())
            participants.append(entity->name());
    }
    if (!participants.isEmpty())
        box.details.append(tr("Participants: %1").arg(participants.join(QStringLiteral(", "))));
    if (!box.location.isEmpty())
        box.details.append(tr("Location: %1").arg(box.location));
    // This counts the linked ids whether or not they resolve, unlike the participants line, which
    // lists only those found and named.
    if (!event.sceneIds().empty())
        box.details.append(tr("Linked scenes: %1").arg(event.sceneIds().size()));
    // Guarantees at least one detail line, so readers of details need not handle an empty list.
    if (box.details.isEmpty())
        box.details.append(tr("No details"));
    return box;
}

void TimelinePanel::buildLifespanLane()
{
    if (!showLifespans_)
        return;
    const core::Project& project = *workspace_->project();
    const app::MountedLibraries& libraries = workspace_->libraries();
    std::vector<app::LifespanEntry> entries;
    for (const core::ContentId& id : objects_.datedEntities()) {
        const core::ContentObject* object = libraries.findObject(project, id);
        if (!object || object->kind() != core::ObjectKind::Entity)
            continue;
        const auto* entity = static_cast<const core::Entity*>(object);
        if (entity->birthInstant()) {
            entries.push_back({id, entity->name(), entity->birthInstant(),
                               entity->deathInstant()});
            // Recorded so that a later edit to this entity, such as removing its birth, is
            // recognised by noteEdits even though it would no longer qualify for the lane.
            shownIds_.insert(id);
        }
    }
    const std::vector<app::LifespanBar> bars = app::lifespanBars(entries);
    if (bars.empty())
        return;

    // Finds where bars without an end should stop: the latest minute among the events and all
    // bars. With events ending at 9000 and a closed bar at 12000, an open bar from 3000 runs to
    // 12000. Without events it starts from a real bar start, not from 0, because dates may lie
    // before minute 0.
    qint64 openEnd = hasData_ ? dataEnd_ : bars.front().startMinute;
    for (const app::LifespanBar& bar : bars)
        openEnd = std::max(openEnd, qint64(bar.endMinute));

    const core::Reckoning reckoning = currentReckoning();
    Lane lane;
    lane.title = tr("Lifespans");
    lane.isLifespanLane = true;
    for (const app::LifespanBar& bar : bars) {
        EventBox box;
        box.id = bar.entityId;
        box.title = bar.name;
        box.startMinute = bar.startMinute;
        // The maximum keeps the end from falling before the start.
        box.endMinute = bar.open ? std::max(qint64(bar.startMinute), openEnd) : bar.endMinute;
        // A lifespan has no scenes, so it is marked written to keep it from looking like an event
        // still to be written. anyEventWritten_ is not touched and goes on describing events only.
        box.hasWrittenScene = true;
        box.label =
            datedLabel(QString(), calendarDateText(reckoning, bar.startMinute), bar.name);
        // An open bar gets no duration, because its end is only where drawing stops.
        if (!bar.open && bar.endMinute > bar.startMinute)
            box.label += QStringLiteral(" (%1)").arg(durationText(bar.endMinute - bar.startMinute));
        // Widens the range left by the event lanes. With no events, the first bar sets it and
        // turns hasData_ on, so later bars widen it in turn.
        if (hasData_) {
            dataStart_ = std::min(dataStart_, box.startMinute);
            dataEnd_ = std::max(dataEnd_, box.endMinute);
        } else {
            dataStart_ = box.startMinute;
            dataEnd_ = box.endMinute;
            hasData_ = true;
        }
        lane.boxes.push_back(std::move(box));
    }
    laneList_.push_back(std::move(lane));
}

void TimelinePanel::buildSeriesLanes()
{
    // The limit covers all entities together, which is why both loops test it. Only accepted
    // series count, so skipped ones do not use up a place.
    constexpr std::size_t maxSeries = 8;
    const core::Project& project = *workspace_->project();
    std::vector<SeriesLane> created;
    // The project's own entities with values over time, in id order.
    for (const core::ContentId& id : objects_.datedEntities()) {
        if (created.size() >= maxSeries)
            break;
        const auto* entity = project.findAs<core::Entity>(id);
        if (!entity)
            continue;
        for (const QString& key : app::numericTimedValueKeys(entity->timedValues())) {
            if (created.size() >= maxSeries)
                break;
            const app::ValueSeries series = app::buildValueSeries(entity->timedValues(), key);
            // One value shows no change over time, so a series needs at least two points.
            if (series.points.size() < 2)
                continue;
            const auto range = app::seriesValueRange(series);
            SeriesLane lane;
            lane.title = QStringLiteral("%1: %2").arg(entity->name(), key);
            // The hue moves 60 degrees per accepted series, starting at 25: 25, 85, 145 and so on.
            // The seventh comes to 385, which wraps to 25, so the last two of eight repeat the
            // first two colours.
            lane.color = QColor::fromHsv(int((25 + 60 * created.size()) % 360), 190, 205);
            lane.fieldKey = key;
            for (const app::ValuePoint& point : series.points)
                lane.points.push_back({point.minute, point.value});
            lane.minValue = range ? range->minimum : 0.0;
            lane.maxValue = range ? range->maximum : 0.0;
            lane.entityId = id;
            shownIds_.insert(id);
            created.push_back(std::move(lane));
        }
    }

    std::vector<QString> titles;
    titles.reserve(created.size());
    for (const SeriesLane& lane : created)
        titles.push_back(lane.title);
    // Saved arrangements refer to series by title, so renaming an entity or its field gives the
    // series a new identity here.
    const auto arranged = app::mergeSeriesArrangements(
        titles, project.timelineViewSettings().seriesArrangements);
    // Two entities with the same name and field produce the same title. Marking lanes as used lets
    // a second entry with that title take the second lane instead of the first one again. Entries
    // that match no lane add nothing.
    std::vector<bool> used(created.size(), false);
    for (const core::TimelineSeriesArrangement& entry : arranged) {
        for (std::size_t i = 0; i < created.size(); ++i) {
            if (used[i] || created[i].title != entry.label)
                continue;
            used[i] = true;
            SeriesLane lane = created[i];
            lane.hidden = entry.hidden;
            lane.collapsed = entry.collapsed;
            seriesLanes_.push_back(std::move(lane));
            break;
        }
    }
}

QColor TimelinePanel::paletteColor(int index)
{
    static const QColor palette[6] = {QColor(74, 158, 218), QColor(57, 211, 83),
                                      QColor(227, 179, 65), QColor(176, 131, 240),
                                      QColor(90, 200, 200), QColor(224, 108, 159)};
    // Wraps any index into 0 to 5, negatives included: 7 gives 1, and -1 gives (-1 + 6) % 6 = 5. A
    // plain remainder would leave -1 and read outside the array.
    const int i = ((index % 6) + 6) % 6;
    return palette[i];
}

QString TimelinePanel::colorKeyOf(const EventBox& box, int colorBy) const
{
    switch (core::TimelineColorBy(colorBy)) {
    case core::TimelineColorBy::Character: return box.character;
    case core::TimelineColorBy::Location: return box.location;
    case core::TimelineColorBy::Tag: return box.tag;
    case core::TimelineColorBy::Status: return box.status;
    default: return QString();
    }
}

QColor TimelinePanel::boxColor(const EventBox& box, int laneIndex, int colorBy) const
{
    // A valid colour set on the event wins, then the colour of its key under the current
    // colouring, then the lane's colour. An empty or unreadable colour text gives an invalid
    // QColor and falls through.
    const QColor style = QColor::fromString(box.styleColor);
    if (style.isValid())
        return style;
    const int hue = colorIndex_.indexOf(colorKeyOf(box, colorBy)).colorIndex;
    return paletteColor(hue >= 0 ? hue : laneIndex);
}

void TimelinePanel::rebuildColors()
{
    // Starts from an index without keys, so nothing from the previous colouring survives when
    // colouring is off or there is no project. The 6 equals the number of palette entries and has
    // to change with them.
    colorIndex_ = app::TimelineColorIndex({}, 6, 5);
    legend_.clear();
    if (!workspace_ || !workspace_->project())
        return;

    std::set<QString> seenStyles;
    for (const Lane& lane : laneList_) {
        for (const EventBox& box : lane.boxes) {
            const QColor color = QColor::fromString(box.styleColor);
            if (!color.isValid())
                continue;
            // One legend entry per pair of colour and label, so the same colour under two labels
            // is listed twice. The line break between them keeps pairs apart that would otherwise
            // join into the same text.
            const QString key = box.styleColor + QLatin1Char('\n') + box.styleLabel;
            if (!seenStyles.insert(key).second)
                continue;
            legend_.push_back({color, box.styleLabel.isEmpty() ? box.styleColor : box.styleLabel,
                               -1});
        }
    }

    const int colorBy = int(viewSettings().colorBy);
    if (colorBy != 0) {
        std::vector<QString> keys;
        for (const Lane& lane : laneList_) {
            for (const EventBox& box : lane.boxes)
                keys.push_back(colorKeyOf(box, colorBy));
        }
        colorIndex_ = app::TimelineColorIndex(keys, 6, 5);
        for (const app::TimelineColorEntry& entry : colorIndex_.entries())
            legend_.push_back({paletteColor(entry.colorIndex), entry.key, entry.variantIndex});
    }

    // Lane colours are explained only when nothing else fills the legend and there are at least
    // two lanes to tell apart. The lane's position is the index, matching the fallback in
    // boxColor.
    if (legend_.empty() && laneList_.size() >= 2) {
        for (std::size_t i = 0; i < laneList_.size(); ++i)
            legend_.push_back({paletteColor(int(i)), laneList_[i].title, -1});
    }
}

void TimelinePanel::rebuildAccessibleItems()
{
    accessibleItems_.clear();
    const core::Reckoning reckoning = currentReckoning();
    const QString untitled = tr("(untitled event)");
    for (const Lane& lane : laneList_) {
        if (lane.isLifespanLane)
            continue;
        for (const EventBox& box : lane.boxes) {
            // In ordinal mode startMinute is a position in the sequence, so reading it out as a
            // date would mislead; both dates are left empty. Otherwise an end is given only when
            // it differs from the start.
            const QString start = ordinalMode_ ? QString()
                                               : calendarDateText(reckoning, box.startMinute);
            const QString end = (!ordinalMode_ && box.endMinute != box.startMinute)
                                    ? calendarDateText(reckoning, box.endMinute)
                                    : QString();
            // One item per box, so an event in two lanes appears twice in the list;
            // accessibleItemIndex returns the first of them.
            accessibleItems_.emplace_back(
                box.id, app::formatEventDateRange(box.title, start, end, untitled));
        }
    }
}

// The order matches activeReckoning_: the primary calendar at 0, then the project's reckonings
// from 1. A menu can pass the position of a name straight to setActiveReckoning.
QStringList TimelinePanel::reckoningNames() const
{
    QStringList names;
    names.append(calendar_.eraName().isEmpty() ? tr("Primary")
                                                : tr("Primary (%1)").arg(calendar_.eraName()));
    for (const core::Reckoning& reckoning : reckonings_)
        names.append(reckoning.name);
    return names;
}

void TimelinePanel::setActiveReckoning(int index)
{
    // Out-of-range values are pulled in: with two reckonings, 5 becomes 2 and -1 becomes 0.
    const int clamped = std::clamp(index, 0, int(reckonings_.size()));
    if (clamped == activeReckoning_)
        return;
    activeReckoning_ = clamped;
    // Dates are written into labels and accessible texts when the lanes are built, so a repaint
    // alone would leave the old ones.
    refresh();
}

core::Reckoning TimelinePanel::currentReckoning() const
{
    if (activeReckoning_ >= 1 && activeReckoning_ <= int(reckonings_.size()))
        return reckonings_[activeReckoning_ - 1];
    // For index 0 a reckoning is made up from the project calendar with no offset, so callers can
    // format dates without treating the primary calendar as a special case.
    core::Reckoning primary;
    primary.name = calendar_.eraName();
    primary.calendar = calendar_;
    primary.epochOffsetMinutes = 0;
    return primary;
}

// Replaces the whole selection with one event; a null id clears it.
void TimelinePanel::selectEvent(core::ContentId id)
{
    currentId_ = id;
    selection_.clear();
    if (!id.isNull())
        selection_.insert(id);

    const int k = accessibleItemIndex(id);
    if (QAccessible::isActive() && !id.isNull() && k >= 0) {
        int childCount = 0;
        if (QAccessibleInterface* self = QAccessible::queryAccessibleInterface(this))
            childCount = self->childCount();
        QAccessibleEvent focus(this, QAccessible::Focus);
        // The timeline items are the last children, after any child widgets, so the index is
        // counted back from the end. With 7 children, 5 of them items, item 3 is child 7 - 5 + 3 =
        // 5.
        focus.setChild(childCount - accessibleItemCount() + k);
        QAccessible::updateAccessibility(&focus);
    }
}

// The pointer leads into laneList_ and is valid only until the next rebuild, so fetch it again
// instead of keeping it. Null means the id has no box in the current lanes.
const TimelinePanel::EventBox* TimelinePanel::findEventBox(core::ContentId id) const
{
    const auto found = boxIndex_.find(id);
    return found != boxIndex_.end() ? found->second : nullptr;
}

int TimelinePanel::accessibleItemCount() const
{
    return int(accessibleItems_.size());
}

core::ContentId TimelinePanel::accessibleItemId(int index) const
{
    // An index out of range gives a default id, which the rectangle and selection queries below
    // then recognise as null.
    if (index < 0 || index >= accessibleItemCount())
        return {};
    return accessibleItems_[std::size_t(index)].first;
}

QString TimelinePanel::accessibleItemText(int index) const
{
    if (index < 0 || index >= accessibleItemCount())
        return {};
    return accessibleItems_[std::size_t(index)].second;
}

QRect TimelinePanel::accessibleItemRect(int index) const
{
    const core::ContentId id = accessibleItemId(index);
    if (id.isNull())
        return {};
    // An item without a recorded rectangle gives an empty one. Otherwise the rectangle is rounded
    // to whole pixels and moved to screen coordinates, which accessibility clients expect.
    const auto found = eventRects_.find(id);
    if (found == eventRects_.end())
        return {};
    const QRect local = found->second.toRect();
    return QRect(mapToGlobal(local.topLeft()), local.size());
}

bool TimelinePanel::isAccessibleItemSelected(int index) const
{
    const core::ContentId id = accessibleItemId(index);
    return !id.isNull() && selection_.contains(id);
}

int TimelinePanel::accessibleItemIndex(core::ContentId id) const
{
    if (id.isNull())
        return -1;
    for (std::size_t i = 0; i < accessibleItems_.size(); ++i) {
        if (accessibleItems_[i].first == id)
            return int(i);
    }
    return -1;
}

void TimelinePanel::setLaneFiltered(const QString& key, bool filtered)
{
    // insert and erase both report whether the set really changed, so repeating the same request
    // causes no rebuild and no signal. The rebuild comes before the signal, so that receivers read
    // lanes that already obey the filter.
    const bool changed = filtered ? filteredLanes_.insert(key).second
                                  : filteredLanes_.erase(key) > 0;
    if (!changed)
        return;
    refresh();
    Q_EMIT laneFilterChanged();
}

void TimelinePanel::clearLaneFilter()
{
    if (filteredLanes_.empty())
        return;
    filteredLanes_.clear();
    refresh();
    Q_EMIT laneFilterChanged();
}

void TimelinePanel::setLayerFiltered(const QString& layer, bool filtered)
{
    // An empty layer name stands for events without a layer, and can be filtered like any other.
    const bool changed = filtered ? filteredLayers_.insert(layer).second
                                  : filteredLayers_.erase(layer) > 0;
    if (!changed)
        return;
    refresh();
    Q_EMIT layerFilterChanged();
}

void TimelinePanel::clearLayerFilter()
{
    if (filteredLayers_.empty())
        return;
    filteredLayers_.clear();
    refresh();
    Q_EMIT layerFilterChanged();
}

void TimelinePanel::setLocationFilter(const std::set<core::ContentId>& ids)
{
    // The new set replaces the old one as a whole, and passing an empty set has the same effect as
    // clearing the filter.
    if (ids == locationFilter_)
        return;
    locationFilter_ = ids;
    refresh();
    Q_EMIT locationFilterChanged();
}

void TimelinePanel::clearLocationFilter()
{
    if (locationFilter_.empty())
        return;
    locationFilter_.clear();
    refresh();
    Q_EMIT locationFilterChanged();
}

// Lists filtered lanes in lane order and leaves out keys that match no current lane. Those remain
// in filteredLanes_, so the filter takes effect again if the lane returns.
QStringList TimelinePanel::laneFilter() const
{
    QStringList keys;
    for (const QString& key : laneKeys_) {
        if (filteredLanes_.contains(key))
            keys.append(key);
    }
    return keys;
}

QStringList TimelinePanel::layerFilter() const
{
    QStringList names;
    for (const QString& name : layerNames_) {
        if (filteredLayers_.contains(name))
            names.append(name);
    }
    // The entry for events without a layer comes last, as an empty string, and only when such
    // events exist.
    if (unlayeredPresent_ && filteredLayers_.contains(QString()))
        names.append(QString());
    return names;
}

QStringList TimelinePanel::seriesKeys() const
{
    QStringList keys;
    // Hidden and collapsed series are included, so a menu can offer to bring them back.
    for (const SeriesLane& lane : seriesLanes_)
        keys.append(lane.title);
    return keys;
}

// Series are matched by title, the first match deciding; an unknown title counts as not hidden.
bool TimelinePanel::isSeriesHidden(const QString& key) const
{
    for (const SeriesLane& lane : seriesLanes_) {
        if (lane.title == key)
            return lane.hidden;
    }
    return false;
}

bool TimelinePanel::isSeriesCollapsed(const QString& key) const
{
    for (const SeriesLane& lane : seriesLanes_) {
        if (lane.title == key)
            return lane.collapsed;
    }
    return false;
}

void TimelinePanel::setShowLifespans(bool show)
{
    if (show == showLifespans_)
        return;
    showLifespans_ = show;
    // Rebuilds at once, because the lane, the overall time range and the ids watched by noteEdits
    // all depend on this switch.
    refresh();
}

} // namespace ks::desktop

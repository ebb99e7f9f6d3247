// The timeline actions that change events: creating, editing, moving (with the events
// anchored to the moved one), resizing, reordering, folding, colouring, duplicating and
// deleting them, and generating a timeline from dated scenes.

#include "desktop/mainwindow/timeline/timelinecontroller.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/objectfiles.h"
#include "app/storage/workspace.h"
#include "app/timeline/continuitychecker.h"
#include "app/timeline/eventhierarchy.h"
#include "app/timeline/eventmove.h"
#include "app/timeline/eventsequence.h"
#include "app/timeline/scenetimeline.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/timeline.h"
#include "core/undostack.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/mainwindow/panels.h"
#include "desktop/mainwindow/projectsession.h"
#include "desktop/maps/mappanel.h"
#include "desktop/timeline/comparetimelinesdialog.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "desktop/timeline/timelineeventdialog.h"
#include "desktop/timeline/timelinepanel.h"

#include <QColor>
#include <QDialog>
#include <QMainWindow>

#include <algorithm>
#include <limits>

namespace ks::desktop {

namespace {

// Minutes are added without overflow: a drag far past the calendar's end stops there.
std::int64_t addMinutes(std::int64_t a, std::int64_t b)
{
    // The limit is tested by subtracting from it, because a + b would already have overflowed by
    // the time it could be compared. With a five below the largest value and b = 10, a is greater
    // than largest - 10, so the result is the largest value.
    constexpr std::int64_t largest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t smallest = std::numeric_limits<std::int64_t>::min();
    if (b > 0 && a > largest - b)
        return largest;
    // Here b is negative, so smallest - b lies above the smallest value and cannot overflow
    // either. A b of zero passes both tests and returns a unchanged.
    if (b < 0 && a < smallest - b)
        return smallest;
    return a + b;
}

// The pointers still belong to the project and hold only as long as their events stay in it, so
// callers gather them afresh for each action. They come in the order of the project's own
// container, which is not the order of the timeline rows.
std::vector<core::TimelineEvent*> allEvents(core::Project& project)
{
    std::vector<core::TimelineEvent*> events;
    for (const auto& [id, object] : project.objects()) {
        // The kind is what makes the static_cast below valid.
        if (object->kind() == core::ObjectKind::TimelineEvent)
            events.push_back(static_cast<core::TimelineEvent*>(object.get()));
    }
    return events;
}

} // namespace

// Wires the panels to the actions: a panel reports a gesture by id and number, and the change to
// the project is made here. The timeline and conflict panels must exist, as they are used
// unchecked, while the map panel may be null. Each connection has this controller as its context
// and so ends with it.
TimelineController::TimelineController(WindowContext& windowContext)
    : WindowController(windowContext), window_(windowContext.window),
      prompts_(*windowContext.prompts),
      timeline_(windowContext.panels->timeline), conflicts_(windowContext.panels->conflicts),
      maps_(windowContext.panels->maps)
{
    // Held as a replaceable function, so the colour question can be answered without the dialog.
    // An invalid colour from it means that nothing was chosen, see editTimelineEventColour.
    pickColour = [this](const QColor& initial) {
        return askColour(initial, tr("Event Colour"));
    };

    connect(timeline_, &TimelinePanel::eventActivated, this,
            [this](core::ContentId id) { editTimelineEvent(id); });
    connect(timeline_, &TimelinePanel::eventMoved, this,
            [this](core::ContentId id, qlonglong start) { moveTimelineEvent(id, start); });
    // Several events report a shared distance in minutes, whereas eventMoved above reports the new
    // start itself.
    connect(timeline_, &TimelinePanel::eventsMoved, this,
            [this](const std::vector<core::ContentId>& ids, qlonglong delta) {
                moveTimelineEvents(ids, delta);
            });
    connect(timeline_, &TimelinePanel::eventReordered, this,
            [this](core::ContentId id, int index) { reorderTimelineEvent(id, index); });
    connect(timeline_, &TimelinePanel::eventResized, this,
            [this](core::ContentId id, qlonglong start, qlonglong duration) {
                resizeTimelineEvent(id, start, duration);
            });
    connect(timeline_, &TimelinePanel::eventCollapseToggled, this,
            [this](core::ContentId id) { toggleEventCollapsed(id); });
    connect(timeline_, &TimelinePanel::createEventRequested, this,
            [this](qlonglong instant, core::ContentId lane) {
                createTimelineEventAt(instant, lane);
            });
    connect(timeline_, &TimelinePanel::spanSelected, this,
            [this](qlonglong start, qlonglong end) { handleTimelineSpanSelected(start, end); });
    connect(timeline_, &TimelinePanel::contextMenuRequested, this,
            [this](core::ContentId id, QPoint at) { showTimelineEventMenu(id, at); });
    connect(conflicts_, &TimelineConflictPanel::fixRequested, this,
            [this](core::ContentId id) { fixTimelineConflict(id); });
    connect(conflicts_, &TimelineConflictPanel::manageRulesRequested, this,
            [this] { manageContinuityRules(); });
    if (maps_) {
        connect(maps_, &MapPanel::regionSelected, this,
                [this](core::ContentId id) { filterTimelineByRegion(id); });
        // The map panel's plain questions (a title, a yes or no, a warning) are the window's.
        MapPanel::Prompts mapPrompts = maps_->prompts();
        // These three replace entries in a copy of the panel's present prompts, so whatever else
        // the panel asks through them stays as it was.
        mapPrompts.text = [this](const QString& title, const QString& label,
                                 const QString& text) {
            return prompts_.askText(title, label, text);
        };
        mapPrompts.confirm = [this](const QString& title, const QString& text) {
            return prompts_.question(title, text);
        };
        mapPrompts.warn = [this](const QString& title, const QString& text) {
            prompts_.warning(title, text);
        };
        // The changes were made to a local copy and reach the panel only by being handed back.
        maps_->setPrompts(std::move(mapPrompts));
    }
    createTimelineContainer();
    // Comparison windows read the project they were opened on: they go before it does.
    connect(windowContext.session, &ProjectSession::aboutToReplaceProject, this,
            [this] { closeProjectWindows(); });
}

// Closes the comparison windows as aboutToReplaceProject does, for when the controller goes while
// its project is still open.
TimelineController::~TimelineController()
{
    closeProjectWindows();
}

// Null without a workspace or project, for a null id, or when the project has no such event.
// Panels send ids that may be out of date, so every action starts here and does nothing on null.
// It asks the project alone, while fixTimelineConflict asks the mounted libraries too.
core::TimelineEvent* TimelineController::findEvent(const core::ContentId& id) const
{
    app::Workspace* current = currentWorkspace();
    if (!current || !current->project() || id.isNull())
        return nullptr;
    return current->project()->findAs<core::TimelineEvent>(id);
}

void TimelineController::refreshTimeline()
{
    timeline_->refresh();
}

// Called after a change has been pushed, so both panels read the new state at once instead of
// waiting for the session's projectEdited, which comes in a later turn of the event loop.
void TimelineController::refreshTimelineAndConflicts()
{
    timeline_->refresh();
    conflicts_->refresh();
}

// Shared by creating and editing: a null editedId means a new event. The result is written only
// when true is returned, and pushing it is left to the caller. A workspace must be open, which
// callers make sure of through mayAddEvent or findEvent.
bool TimelineController::runEventDialog(const core::TimelineEventData& data,
                                     core::ContentId editedId, core::TimelineEventData& result)
{
    app::Workspace* before = currentWorkspace();
    core::Project& project = *before->project();
    TimelineEventDialog dialog(&project, window_);
    // An event not yet in the project can have nothing below it, so this applies to existing ones.
    // All events are passed along, not just the direct children, because nesting can run over
    // several levels: with B under A and C under B, the link from C to A shows only through B.
    if (!editedId.isNull()) {
        std::vector<app::EventNode> nodes;
        for (const core::TimelineEvent* event : allEvents(project)) {
            nodes.push_back({event->id(), event->parentId(), event->startMinute(),
                             event->endMinute(), event->collapsed()});
        }
        dialog.setEditedEvent(editedId, app::eventDescendants(nodes, editedId));
    }
    dialog.setEventData(data);
    // A reload while the dialog was open leaves its answer about a project that is gone.
    if (runDialog(dialog) != QDialog::Accepted || currentWorkspace() != before)
        return false;
    result = dialog.eventData();
    return true;
}

void TimelineController::newTimeline()
{
    if (!currentWorkspace())
        return;
    const auto title = prompts_.askText(tr("New Timeline"), tr("Title:"), {});
    // No answer and a title of nothing but spaces both end here, before anything is pushed.
    if (!title || title->trimmed().isEmpty())
        return;
    core::Project* project = currentWorkspace()->project();
    // Made beforehand because the timeline itself moves into the command, and its id is still
    // needed below as the default for the next event.
    const core::ContentId id = core::ContentId::generate();
    undoStack().push(std::make_unique<core::AddObjectCommand>(
        project, std::make_unique<core::Timeline>(id, title->trimmed())));
    recentTimelineId_ = id;
    refreshTimelineAndConflicts();
}

// Answers false in silence without a workspace, but tells the writer when the project merely lacks
// a timeline, since every event is created with a timeline id.
bool TimelineController::mayAddEvent()
{
    if (!currentWorkspace())
        return false;
    const core::Project& project = *currentWorkspace()->project();
    const bool hasTimeline = std::ranges::any_of(project.objects(), [](const auto& entry) {
        return entry.second->kind() == core::ObjectKind::Timeline;
    });
    if (!hasTimeline)
        prompts_.information(tr("New Event"), tr("Create a timeline first."));
    return hasTimeline;
}

void TimelineController::newTimelineEvent()
{
    if (!mayAddEvent())
        return;
    app::Workspace* before = currentWorkspace();
    TimelineEventDialog dialog(before->project(), window_);
    // The dialog offers the first timeline by id, which is none in particular to the writer:
    // the one they just made, or last added to, is where the next event most likely goes.
    if (before->project()->findAs<core::Timeline>(recentTimelineId_)) {
        // Reached while the remembered id still names a timeline of this project. After an undo of
        // that timeline, or in another project, it does not, and the dialog keeps its own first
        // choice.
        core::TimelineEventData data;
        data.timelineId = recentTimelineId_;
        dialog.setEventData(data);
    }
    if (runDialog(dialog) != QDialog::Accepted || currentWorkspace() != before)
        return;
    pushNewTimelineEvent(dialog.eventData());
}

// The instant is in minutes and becomes the proposed start, with the clicked lane as the proposed
// timeline. The writer can still change both, so the event is built from the dialog's result and
// not from these arguments.
void TimelineController::createTimelineEventAt(qint64 instant,
                                            const core::ContentId& laneTimelineId)
{
    if (!mayAddEvent())
        return;
    core::TimelineEventData data;
    data.timelineId = laneTimelineId;
    data.startMinute = instant;
    core::TimelineEventData result;
    if (runEventDialog(data, {}, result))
        pushNewTimelineEvent(result);
}

// Common end of both ways to create an event. The id and the ordinal are made here, and an ordinal
// in the data is ignored.
void TimelineController::pushNewTimelineEvent(const core::TimelineEventData& data)
{
    if (!currentWorkspace())
        return;
    core::Project& project = *currentWorkspace()->project();
    auto event =
        std::make_unique<core::TimelineEvent>(core::ContentId::generate(), data.timelineId,
                                              data.title);
    event->setStartMinute(data.startMinute);
    event->setDurationMinutes(data.durationMinutes);
    event->setParticipants(data.participants);
    event->setLocationId(data.locationId);
    event->setSceneIds(data.sceneIds);
    event->setDescription(data.description);
    event->setDateQualifier(data.dateQualifier);
    event->setParentId(data.parentId);
    event->setCollapsed(data.collapsed);
    // The dialog also offers constraints and a layer for a new event; dropping them would
    // silently lose what the user chose.
    event->setConstraints(data.constraints);
    event->setLayer(data.layer);

    // Puts the new event after all others, whichever timeline they are on: ordinals 2, 5 and 3
    // give 6, and a project without events gives 0. Starting from an empty optional instead of 0
    // keeps negative ordinals right, as -4 and -2 give -1 and not 1.
    std::optional<std::int32_t> largest;
    for (const core::TimelineEvent* other : allEvents(project))
        largest = std::max(largest.value_or(other->ordinal()), other->ordinal());
    event->setOrdinal(largest ? *largest + 1 : 0);

    undoStack().push(std::make_unique<core::AddObjectCommand>(&project, std::move(event)));
    // Checked so that newTimelineEvent is not left with an id that names no timeline. The data is
    // asked because the event has already moved into the command.
    if (project.findAs<core::Timeline>(data.timelineId))
        recentTimelineId_ = data.timelineId;
    refreshTimelineAndConflicts();
}

void TimelineController::editTimelineEvent(const core::ContentId& id)
{
    const core::TimelineEvent* event = findEvent(id);
    if (!event)
        return;
    // A copy, taken before the dialog runs: the comparison and the restored fields below need the
    // old values even if the event is gone by then.
    const core::TimelineEventData before = core::timelineEventData(*event);
    core::TimelineEventData after;
    if (!runEventDialog(before, id, after))
        return;
    // Looked up a second time because the dialog runs an event loop in which the event may have
    // been removed, which would leave the first pointer dangling.
    core::TimelineEvent* stored = findEvent(id);
    if (!stored)
        return;
    // The dialog does not edit these; they come back as defaults.
    after.ordinal = before.ordinal;
    after.collapsed = before.collapsed;
    after.styleColor = before.styleColor;
    after.styleLabel = before.styleLabel;
    // Compared after the four fields above are put back, otherwise their defaults would count as a
    // change. An answer that alters nothing adds no undo step.
    if (after != before)
        undoStack().push(std::make_unique<core::SetTimelineEventCommand>(stored, after));
    refreshTimelineAndConflicts();
}

void TimelineController::deleteTimelineEvent(const core::ContentId& id)
{
    const core::TimelineEvent* event = findEvent(id);
    if (!event)
        return;
    const QString name = event->title().isEmpty() ? tr("this event") : event->title();
    if (!prompts_.question(tr("Delete Event"),
                           tr("Delete “%1”? Edit › Undo will restore it.").arg(name)))
        return;
    // The event may have gone while the question was open, and there would then be nothing to
    // remove.
    if (!findEvent(id))
        return;
    undoStack().push(
        std::make_unique<core::RemoveObjectCommand>(currentWorkspace()->project(), id));
    refreshTimelineAndConflicts();
}

void TimelineController::duplicateTimelineEvent(const core::ContentId& id)
{
    const core::TimelineEvent* event = findEvent(id);
    if (!event)
        return;
    // The copy comes back as a general object, so its kind is checked before the cast below. No
    // dialog runs in this method, which is why a single lookup of the event is enough.
    std::unique_ptr<core::ContentObject> copy = app::duplicateObject(*event);
    if (!copy || copy->kind() != core::ObjectKind::TimelineEvent)
        return;
    static_cast<core::TimelineEvent&>(*copy).setTitle(tr("%1 (copy)").arg(event->title()));
    undoStack().push(
        std::make_unique<core::AddObjectCommand>(currentWorkspace()->project(), std::move(copy)));
    refreshTimelineAndConflicts();
}

// Works out which other events must follow when one takes a new place, and returns the commands
// without pushing them, so that pushEventMove can join them to the move itself. The project is not
// changed here.
std::vector<std::unique_ptr<core::Command>> TimelineController::dependentEventMoves(
    core::Project& project, const core::ContentId& movedId, std::int64_t newStart,
    std::int64_t duration)
{
    const std::vector<core::TimelineEvent*> events = allEvents(project);
    std::vector<app::ConstrainedEvent> records;
    records.reserve(events.size());
    for (const core::TimelineEvent* event : events) {
        if (event->id() == movedId) {
            // The moved event enters with its future place while the project still holds the old
            // one. A start of 600 with a duration of 90 gives an end of 690, and a negative
            // duration counts as zero, so the end never lies before the start.
            records.push_back({event->id(), newStart,
                               addMinutes(newStart, std::max<std::int64_t>(duration, 0)),
                               event->constraints()});
        } else {
            records.push_back({event->id(), event->startMinute(), event->endMinute(),
                               event->constraints()});
        }
    }
    std::vector<std::unique_ptr<core::Command>> commands;
    for (const auto& [id, start] : app::applyEventMove(records, movedId)) {
        core::TimelineEvent* event = project.findAs<core::TimelineEvent>(id);
        if (!event)
            continue;
        core::TimelineEventData data = core::timelineEventData(*event);
        // Only the start is replaced, so a following event keeps its duration and all its other
        // data.
        data.startMinute = start;
        commands.push_back(std::make_unique<core::SetTimelineEventCommand>(event, data));
    }
    return commands;
}

// Makes one undo step of a move and everything that follows from it, so a single undo takes all of
// it back. The label names the combined step and goes unused when the primary command is pushed
// alone.
void TimelineController::pushEventMove(core::UndoStack& stack,
                                    std::unique_ptr<core::Command> primary,
                                    std::vector<std::unique_ptr<core::Command>> further,
                                    const QString& label)
{
    if (further.empty()) {
        stack.push(std::move(primary));
        return;
    }
    auto composite = std::make_unique<core::CompositeCommand>(label);
    // The primary command goes in first, ahead of the moves that follow from it.
    composite->add(std::move(primary));
    for (auto& command : further)
        composite->add(std::move(command));
    stack.push(std::move(composite));
}

void TimelineController::moveTimelineEvent(const core::ContentId& id, qint64 newStart)
{
    core::TimelineEvent* event = findEvent(id);
    if (!event)
        return;
    core::TimelineEventData data = core::timelineEventData(*event);
    data.startMinute = newStart;
    // Built before anything is pushed, so the other events are read where they stood before the
    // move.
    auto further =
        dependentEventMoves(*currentWorkspace()->project(), id, newStart, event->durationMinutes());
    pushEventMove(undoStack(), std::make_unique<core::SetTimelineEventCommand>(event, data),
                  std::move(further), tr("Move event"));
    refreshTimelineAndConflicts();
}

// Shifts just the listed events, each by the same distance, as one undo step. Ids that no longer
// name an event are passed over.
void TimelineController::moveTimelineEvents(const std::vector<core::ContentId>& ids, qint64 delta)
{
    std::vector<std::unique_ptr<core::Command>> commands;
    for (const core::ContentId& id : ids) {
        core::TimelineEvent* event = findEvent(id);
        if (!event)
            continue;
        core::TimelineEventData data = core::timelineEventData(*event);
        // Distances between the events are kept, except where addMinutes stops one at the limit of
        // its range.
        data.startMinute = addMinutes(data.startMinute, delta);
        commands.push_back(std::make_unique<core::SetTimelineEventCommand>(event, data));
    }
    // Without this, a list of vanished events would leave an undo step that does nothing.
    if (commands.empty())
        return;
    undoStack().push(
        std::make_unique<core::CompositeCommand>(tr("Move events"), std::move(commands)));
    refreshTimelineAndConflicts();
}

// Orders by ordinal, then start, then id. Ids differ between events, so no two ever tie, and
// std::sort, which is not stable, still gives the same order each time. The start decides among
// events with equal ordinals, such as those from generateTimeline, which sets none.
bool TimelineController::eventOrderLess(const core::TimelineEvent& a, const core::TimelineEvent& b)
{
    if (a.ordinal() != b.ordinal())
        return a.ordinal() < b.ordinal();
    if (a.startMinute() != b.startMinute())
        return a.startMinute() < b.startMinute();
    return a.id() < b.id();
}

void TimelineController::reorderTimelineEvent(const core::ContentId& id, int targetIndex)
{
    if (!findEvent(id))
        return;
    std::vector<core::TimelineEvent*> events = allEvents(*currentWorkspace()->project());
    // The target index refers to a place in this order, so the events must be sorted before their
    // ids are listed. Events of all timelines are in it together.
    std::sort(events.begin(), events.end(),
              [](const core::TimelineEvent* a, const core::TimelineEvent* b) {
                  return eventOrderLess(*a, *b);
              });
    std::vector<core::ContentId> order;
    order.reserve(events.size());
    for (const core::TimelineEvent* event : events)
        order.push_back(event->id());
    const std::map<core::ContentId, int> ordinals =
        app::reorderTimelineEvent(order, id, targetIndex);

    auto composite = std::make_unique<core::CompositeCommand>(tr("Reorder timeline event"));
    for (core::TimelineEvent* event : events) {
        const auto found = ordinals.find(event->id());
        // Events whose ordinal stays the same get no command: one at ordinal 2 that is given 2
        // again is left out of the undo step.
        if (found == ordinals.end() || found->second == event->ordinal())
            continue;
        core::TimelineEventData data = core::timelineEventData(*event);
        data.ordinal = found->second;
        composite->add(std::make_unique<core::SetTimelineEventCommand>(event, data));
    }
    // Dropping an event where it already was ends here, with neither an undo step nor a refresh.
    if (composite->isEmpty())
        return;
    undoStack().push(std::move(composite));
    refreshTimelineAndConflicts();
}

// Takes the start as well as the duration, because pulling the front edge changes both. Events
// that depend on this one are worked out from its new end and join the same undo step.
void TimelineController::resizeTimelineEvent(const core::ContentId& id, qint64 newStart,
                                          qint64 newDuration)
{
    core::TimelineEvent* event = findEvent(id);
    if (!event)
        return;
    core::TimelineEventData data = core::timelineEventData(*event);
    data.startMinute = newStart;
    data.durationMinutes = newDuration;
    auto further = dependentEventMoves(*currentWorkspace()->project(), id, newStart, newDuration);
    pushEventMove(undoStack(), std::make_unique<core::SetTimelineEventCommand>(event, data),
                  std::move(further), tr("Resize event"));
    refreshTimelineAndConflicts();
}

// The fold is part of the event's stored data rather than of the panel's view, so toggling it is
// an edit of the project that can be undone.
void TimelineController::toggleEventCollapsed(const core::ContentId& id)
{
    core::TimelineEvent* event = findEvent(id);
    if (!event)
        return;
    core::TimelineEventData data = core::timelineEventData(*event);
    data.collapsed = !data.collapsed;
    undoStack().push(std::make_unique<core::SetTimelineEventCommand>(event, data));
    refreshTimelineAndConflicts();
}

void TimelineController::fixTimelineConflict(const core::ContentId& id)
{
    app::Workspace* current = currentWorkspace();
    if (!current)
        return;
    // A conflict may concern something other than an event, and the object may live in a mounted
    // library, so the search covers more than findEvent does.
    const core::ContentObject* object = current->libraries().findObject(*current->project(), id);
    if (object && object->kind() == core::ObjectKind::TimelineEvent) {
        editTimelineEvent(id);
        return;
    }
    // The callback is optional; where none is set, the request ends here.
    if (services().navigateToEntity)
        services().navigateToEntity(id);
}

void TimelineController::generateTimeline()
{
    if (!currentWorkspace())
        return;
    core::Project* project = currentWorkspace()->project();
    // Worked out in full before the first push, so a project without dated scenes gains no empty
    // timeline.
    const app::GeneratedTimeline proposal = app::generateTimelineFromScenes(*project);
    if (proposal.events.empty()) {
        prompts_.information(tr("Generate Timeline"),
                             tr("No scenes have a date yet. Set a scene date in Document "
                                "Info."));
        return;
    }
    // Each object is its own undo step, so the events can be taken back one by one.
    const core::ContentId timelineId = core::ContentId::generate();
    // The timeline goes first, so each event refers to one that exists, and undoing step by step
    // removes the events before it. Three dated events make four undo steps. The id is new each
    // time, so a second run adds another timeline and leaves the first alone.
    undoStack().push(std::make_unique<core::AddObjectCommand>(
        project, std::make_unique<core::Timeline>(timelineId, proposal.title)));
    for (const app::GeneratedTimelineEvent& entry : proposal.events) {
        auto event = std::make_unique<core::TimelineEvent>(core::ContentId::generate(),
                                                           timelineId, entry.title);
        event->setStartMinute(entry.startMinute);
        event->setParticipants(entry.participantIds);
        undoStack().push(std::make_unique<core::AddObjectCommand>(project, std::move(event)));
    }
    refreshTimelineAndConflicts();
}

void TimelineController::editTimelineEventColour(const core::ContentId& id)
{
    const core::TimelineEvent* event = findEvent(id);
    if (!event)
        return;
    QColor initial = event->styleColor().isEmpty() ? QColor(Qt::red)
                                                   : QColor::fromString(event->styleColor());
    // A stored colour text that QColor cannot read falls back to red, as a missing one does.
    if (!initial.isValid())
        initial = QColor(Qt::red);
    // Copied before the two questions, since the event may be gone once they are answered.
    const QString label = event->styleLabel();
    const QColor colour = pickColour ? pickColour(initial) : QColor();
    if (!colour.isValid())
        return;
    const auto meaning =
        prompts_.askText(tr("Event Colour"), tr("What does this colour mean? (optional)"), label);
    // Cancelling the second question drops the chosen colour too. An empty answer is accepted and
    // clears the earlier meaning.
    if (!meaning)
        return;
    // The colour is written as #rrggbb, without its alpha. The event is passed by id and looked up
    // again, because two dialogs have run since the first lookup.
    applyTimelineEventColour(id, colour.name(QColor::HexRgb), meaning->trimmed());
}

// Colour and meaning are set together as one undo step and stored as given. An empty colour means
// that none is set, and editTimelineEventColour then starts from red.
void TimelineController::applyTimelineEventColour(const core::ContentId& id, const QString& colour,
                                               const QString& meaning)
{
    core::TimelineEvent* event = findEvent(id);
    if (!event)
        return;
    core::TimelineEventData data = core::timelineEventData(*event);
    data.styleColor = colour;
    data.styleLabel = meaning;
    undoStack().push(std::make_unique<core::SetTimelineEventCommand>(event, data));
    refreshTimelineAndConflicts();
}

} // namespace ks::desktop

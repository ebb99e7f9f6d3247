// The timeline panel's input: hit tests, selection, move and resize drags with snapping,
// reordering in ordinal mode, the rubber band, the header span, the density strip, panning,
// fold toggles and elided gaps, then the keyboard, the wheel, double clicks, tooltips and
// the context-menu request. Every change to the project leaves as a signal.

#include "desktop/timeline/calendartext.h"
#include "desktop/timeline/timelinepanel.h"

#include "app/storage/workspace.h"
#include "app/timeline/eventspans.h"
#include "core/project.h"
#include "core/timeline.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMouseEvent>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace ks::desktop {

namespace {

using timelinelayout::gutterWidth;
using timelinelayout::headerHeight;

// Grows the rectangle by `by` pixels above and below and leaves its left and right edges alone:
// with by = 2 a bar 4 px tall becomes a target 8 px tall, while its ends stay exact for edgeAt.
QRect widenedVertically(const QRect& rect, int by)
{
    return rect.adjusted(0, -by, 0, by);
}

} // namespace

// Hit test shared by presses, hovering, double clicks, tooltips and the context menu. It lays the
// boxes out afresh and searches them in two passes, label boxes before span bars, so a label wins
// over a bar at the same point. Both passes run backwards, so of two overlapping boxes the later
// placed one is found. Null outside the events area and over lifespan bars.
const TimelinePanel::EventBox* TimelinePanel::eventBoxAt(int x, int y) const
{
    if (!eventArea().contains(x, y))
        return nullptr;
    const Layout layout = computeLayout(QFontMetrics(font()));
    // A lane index that is negative or past the end of laneList_ counts as no lifespan lane, so
    // such a box can still be hit.
    const auto isLifespan = [&](std::size_t i) {
        const int lane = layout.boxLane[i];
        return lane >= 0 && std::size_t(lane) < laneList_.size()
               && laneList_[std::size_t(lane)].isLifespanLane;
    };
    for (std::size_t i = layout.boxes.size(); i-- > 0;) {
        if (!isLifespan(i) && layout.boxes[i].rect.contains(x, y))
            return findEventBox(layout.boxes[i].id);
    }
    // The bars get 2 px of tolerance above and below. A box without a bar has a null spanBar and
    // takes no part in this pass.
    for (std::size_t i = layout.boxes.size(); i-- > 0;) {
        const QRect& bar = layout.boxes[i].spanBar;
        if (!isLifespan(i) && !bar.isNull() && widenedVertically(bar, 2).contains(x, y))
            return findEventBox(layout.boxes[i].id);
    }
    return nullptr;
}

// Collects the events a rubber band touches; partial overlap with the box or its span bar is
// enough. The band is first clipped to the events area, so the part of it dragged over the header
// or the series lanes picks up nothing. Lifespan bars are left out, as in eventBoxAt.
std::vector<core::ContentId> TimelinePanel::boxesInRect(const QRect& rect) const
{
    std::vector<core::ContentId> ids;
    const QRect area = rect.intersected(eventArea());
    if (area.isEmpty())
        return ids;
    const Layout layout = computeLayout(QFontMetrics(font()));
    for (std::size_t i = 0; i < layout.boxes.size(); ++i) {
        const int lane = layout.boxLane[i];
        if (lane >= 0 && std::size_t(lane) < laneList_.size()
            && laneList_[std::size_t(lane)].isLifespanLane)
            continue;
        const PlacedBox& placed = layout.boxes[i];
        if (placed.rect.intersects(area)
            || (!placed.spanBar.isNull() && placed.spanBar.intersects(area)))
            ids.push_back(placed.id);
    }
    return ids;
}

// Returns -1 near the start edge, 1 near the end edge and 0 elsewhere. With edges at x = 100 and
// 140, 96 to 104 gives -1, 136 to 144 gives 1 and 120 gives 0. Under 12 px between the edges the
// answer is 0, which leaves a short event free to be moved. Only x is looked at, so callers pair
// this with onSpanBar.
int TimelinePanel::edgeAt(const EventBox& box, int x) const
{
    const int x0 = xOfRealMinute(box.startMinute);
    const int x1 = xOfRealMinute(box.endMinute);
    if (x1 - x0 < 12)
        return 0;
    if (std::abs(x - x0) < 5)
        return -1;
    if (std::abs(x - x1) < 5)
        return 1;
    return 0;
}

// Settles the selection, then arms either a resize or a move; mouseMoveEvent updates the armed
// drag and mouseReleaseEvent commits it. With Ctrl the press only toggles the event in the
// selection and arms nothing.
void TimelinePanel::pressOnEventBox(const EventBox& box, QMouseEvent* event)
{
    const core::ContentId id = box.id;
    if (event->modifiers() & Qt::ControlModifier) {
        if (selection_.erase(id) > 0) {
            // The current event has to stay within the selection: when it is the one taken out,
            // the first remaining id takes over, or a null id when none remains.
            if (currentId_ == id)
                currentId_ = selection_.empty() ? core::ContentId() : *selection_.begin();
        } else {
            selection_.insert(id);
            currentId_ = id;
        }
        update();
        return;
    }
    // A press on an event that is already selected keeps the whole selection, because a drag of
    // several events has to begin with such a press.
    if (!selection_.contains(id))
        selectEvent(id);
    else
        currentId_ = id;

    const QPoint point = event->position().toPoint();
    const int edge = edgeAt(box, point.x());
    // Both tests are needed: a point on the label box may share its x with an edge, and there the
    // press must start a move.
    if (edge != 0 && onSpanBar(id, point)) {
        resizeStartEdge_ = edge < 0;
        resizeDragId_ = id;
        resizeFromStart_ = box.startMinute;
        resizeFromDuration_ = box.endMinute - box.startMinute;
        // Starts at the edge's present minute, so a release without any pointer movement hands the
        // old edge back to resizeEventSpan.
        resizeEdgeMinute_ = resizeStartEdge_ ? box.startMinute : box.endMinute;
        dragPos_ = point;
    } else {
        moveDragId_ = id;
        moveDragPressX_ = point.x();
        moveDragFromMinute_ = box.startMinute;
        // A delta still at 0 on release marks the press as a click, which expands or folds the box
        // instead of moving the event.
        moveDragDelta_ = 0;
    }
}

// Decides by position what the gesture will be and sets the state for it; the move and release
// handlers then act on that state alone. The order of the tests is the precedence: chips, fold
// toggles, event boxes, header, elided gaps, rubber band, density strip, and panning for what is
// left of the time area.
void TimelinePanel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const int x = point.x();
    const int y = point.y();
    togglePending_ = false;

    // The chip's menu opens on the release, as a click's: opened on the press, the release
    // of a quick click would land on the menu.
    chipPressPending_ = false;
    for (const HiddenEventsChip& chip : hiddenEventsChips()) {
        if (chip.rect.contains(point)) {
            chipPressPending_ = true;
            event->accept();
            return;
        }
    }
    bool handled = false;
    // Tested before the boxes, so a press on a toggle neither selects the event nor begins to drag
    // it.
    for (const auto& [id, rect] : collapseToggleRects_) {
        if (rect.contains(point)) {
            togglePending_ = true;
            togglePressPos_ = point;
            toggleId_ = id;
            handled = true;
            break;
        }
    }
    if (!handled) {
        if (const EventBox* box = eventBoxAt(x, y)) {
            // Pressing changes the selection through selectEvent; the copy keeps the box's id and
            // minutes readable whatever happens to the lanes' own records meanwhile.
            const EventBox copy = *box;
            pressOnEventBox(copy, event);
        } else if (x >= gutterWidth && y < headerHeight) {
            axisDragging_ = true;
            axisDragStartX_ = x;
            axisDragCurrentX_ = x;
        } else if ((elidedGapAt(x) || expandedGapToggleAt(x)) && y >= headerHeight
                   && y < seriesTop()) {
            // Not yet decided between click and drag: a release in place opens or folds the gap,
            // while 5 px of travel turns the press into a pan. Since gaps are tested before the
            // rubber band, Ctrl over a gap still means the gap.
            gapClickPending_ = true;
            gapClickPos_ = point;
        } else if ((event->modifiers() & Qt::ControlModifier) && x >= gutterWidth
                   && y >= headerHeight && y < seriesTop()) {
            rubberBanding_ = true;
            rubberFrom_ = point;
            rubberTo_ = point;
        } else if (hasData_ && viewSettings().showDensityStrip
                   && densityStripRect().contains(point)) {
            const QRect strip = densityStripRect();
            const app::VisibleRange window = axisWindow();
            // The visible window in pixels of the strip. A press inside it keeps the grabbed point
            // under the pointer; a press beside it first centres the window there. With the window
            // at 40 to 80, a press at 50 stores offset 10, and one at 200 stores 20 and moves the
            // window's left edge to 180.
            const app::PixelInterval w = app::spanToPixels(
                {window.startMinute, window.endMinute}, strip.width(),
                viewport_.originMinute(), viewport_.endMinute(), 12);
            const int p = x - strip.left();
            if (w.left <= p && p <= w.right) {
                densityGrabOffset_ = p - w.left;
            } else {
                densityGrabOffset_ = (w.right - w.left) / 2;
                moveDensityWindowTo(p - densityGrabOffset_);
            }
            densityDragging_ = true;
        } else if (x >= gutterWidth) {
            panning_ = true;
            panLastX_ = x;
            setCursor(Qt::ClosedHandCursor);
        }
    }
    QWidget::mousePressEvent(event);
}

// Works in three steps: hover and cursor while no button is down, then the change of a pending
// click into a pan, then the update of the one drag under way. Nothing is committed to the project
// here; the drags only change what is painted or the view.
void TimelinePanel::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int x = point.x();
    const int y = point.y();

    if (event->buttons() == Qt::NoButton) {
        core::ContentId hovered;
        if (y < headerHeight || y >= seriesTop()) {
            unsetCursor();
        } else {
            const EventBox* box = eventBoxAt(x, y);
            if (box)
                hovered = box->id;
            const bool onEdge = box && edgeAt(*box, x) != 0 && onSpanBar(box->id, point);
            setCursor(onEdge ? Qt::SizeHorCursor : Qt::ArrowCursor);
        }
        // Repaints on a change of the hovered event alone, not on each pointer movement within one
        // box.
        if (hovered != hoverId_) {
            hoverId_ = hovered;
            update();
        }
    }

    // Horizontal and vertical travel are added up, so 3 px right and 2 px down already count as a
    // drag.
    const auto travelled = [&](QPoint from) {
        return std::abs(x - from.x()) + std::abs(y - from.y()) >= 5;
    };
    if (gapClickPending_ && travelled(gapClickPos_)) {
        gapClickPending_ = false;
        panning_ = true;
        // The pan starts from the press point, not from the present one, so the pixels travelled
        // before the threshold are made up in this same call.
        panLastX_ = gapClickPos_.x();
        setCursor(Qt::ClosedHandCursor);
    } else if (togglePending_ && travelled(togglePressPos_)) {
        togglePending_ = false;
        panning_ = true;
        panLastX_ = togglePressPos_.x();
        setCursor(Qt::ClosedHandCursor);
    }

    const bool snapping = !(event->modifiers() & Qt::AltModifier);
    if (densityDragging_) {
        moveDensityWindowTo(x - densityGrabOffset_ - densityStripRect().left());
    } else if (!resizeDragId_.isNull()) {
        // The resized event is left out of the snap targets; otherwise the edge would catch on its
        // own old position.
        resizeEdgeMinute_ = snapMinute(realMinuteAtX(x), snapping, {resizeDragId_});
        dragPos_ = point;
        update();
    } else if (!moveDragId_.isNull()) {
        // The pointer's travel is measured in real minutes and added to the old start, so the
        // event keeps its offset from the pointer. Start 6000, pressed at minute 6100, pointer now
        // at 7540: the start wanted is 7440, and without snapping the delta is 1440. The whole
        // selection is left out of the targets because it moves along.
        const qint64 start = snapMinute(moveDragFromMinute_ - realMinuteAtX(moveDragPressX_)
                                            + realMinuteAtX(x),
                                        snapping, selection_);
        moveDragDelta_ = start - moveDragFromMinute_;
        dragPos_ = point;
        update();
    } else if (rubberBanding_) {
        rubberTo_ = point;
        update();
    } else if (axisDragging_) {
        axisDragCurrentX_ = x;
        update();
    } else if (panning_) {
        viewport_.panByPixels(double(panLastX_ - x));
        panLastX_ = x;
        syncScrollBar();
        update();
    }
    QWidget::mouseMoveEvent(event);
}

// Gathers the minutes a dragged edge may snap to, which are the starts and ends of the boxes not
// excluded plus the calendar boundaries on either side of the minute, and lets app::snapMinute
// choose among them within the tolerance. Returns the minute untouched when snapping is off.
qint64 TimelinePanel::snapMinute(qint64 minute, bool enabled,
                                 const std::set<core::ContentId>& excluded) const
{
    if (!enabled)
        return minute;
    std::vector<std::int64_t> targets;
    for (const Lane& lane : laneList_) {
        for (const EventBox& box : lane.boxes) {
            if (excluded.contains(box.id))
                continue;
            targets.push_back(box.startMinute);
            if (box.endMinute != box.startMinute)
                targets.push_back(box.endMinute);
        }
    }
    // Six pixels expressed in real minutes at this place on the axis, so the pull feels alike at
    // different zooms: at 60 px per day it comes to 144 minutes.
    const qint64 tolerance = std::abs(minute - realMinuteAtX(xOfRealMinute(minute) + 6));

    const core::CalendarDate date = calendar_.toDate(minute);
    const auto months = qint64(calendar_.months().size());
    // Mean month length in minutes, 43800 for 365 days in 12 months. A calendar without months
    // gives 0 and takes the day branch below.
    const double average = months > 0 ? double(std::max(calendar_.daysPerYear(), 1)) * 1440.0
                                             / double(months)
                                       : 0.0;
    core::CalendarDate from = date;
    from.hour = 0;
    from.minute = 0;
    qint64 lo = 0;
    qint64 hi = 0;
    // Picks the finest calendar step wider than the snap's reach to both sides. If twice the
    // tolerance exceeded the step, no minute between two boundaries would be free of them. With a
    // mean month of 43800 minutes, a tolerance of 144 snaps to midnights, 1000 to firsts of the
    // month and 30000 to new years.
    if (2 * tolerance <= 1440 || months == 0) {
        lo = calendar_.toMinute(from);
        hi = lo + 1440;
    } else if (2.0 * double(tolerance) > average) {
        from.month = 1;
        from.day = 1;
        lo = calendar_.toMinute(from);
        core::CalendarDate next = from;
        next.year += 1;
        hi = calendar_.toMinute(next);
    } else {
        from.day = 1;
        lo = calendar_.toMinute(from);
        core::CalendarDate next = from;
        // Months count from 1, so the last one rolls over to month 1 of the next year. The day was
        // set to 1 before the copy, which makes both boundaries month starts.
        if (next.month >= months) {
            next.month = 1;
            next.year += 1;
        } else {
            next.month += 1;
        }
        hi = calendar_.toMinute(next);
    }
    targets.push_back(lo);
    targets.push_back(hi);
    return app::snapMinute(minute, targets, tolerance);
}

// Turns a finished drag into one signal. It reads moveDragFromMinute_, which the release handler
// leaves in place while it clears the id and the delta.
void TimelinePanel::commitMove(core::ContentId id, qint64 delta)
{
    if (ordinalMode_) {
        // In ordinal mode 1440 axis minutes make one position, and the drop is rounded to the
        // nearest: 2100 gives index 1, 2200 gives 2, and zero or less gives 0. Only the dragged
        // event is reordered, even when several are selected.
        const qint64 p = moveDragFromMinute_ + delta;
        Q_EMIT eventReordered(id, p > 0 ? int((p + 720) / 1440) : 0);
    } else if (selection_.size() < 2) {
        Q_EMIT eventMoved(id, moveDragFromMinute_ + delta);
    } else {
        // The delta is sent rather than new starts, so the events keep their distances from one
        // another.
        Q_EMIT eventsMoved(std::vector<core::ContentId>(selection_.begin(), selection_.end()),
                           delta);
    }
}

// Ends whatever the press began. A chip press, a gap click and a toggle click each exclude the
// drags, which are wound up together in the last branch.
void TimelinePanel::mouseReleaseEvent(QMouseEvent* event)
{
    if (chipPressPending_) {
        chipPressPending_ = false;
        // The chips are laid out again and the pointer must still be on one; released elsewhere,
        // the press is dropped without a menu.
        for (const HiddenEventsChip& chip : hiddenEventsChips()) {
            if (chip.rect.contains(event->position().toPoint())) {
                offerHiddenEvents(chip);
                break;
            }
        }
        event->accept();
        return;
    }
    if (gapClickPending_) {
        gapClickPending_ = false;
        const int pressX = gapClickPos_.x();
        if (const app::ElisionSegment* gap = elidedGapAt(pressX)) {
            // Both ends are read before rebuildElision, since gap points to a segment of the
            // elision about to be rebuilt.
            const qint64 realStart = gap->realStart;
            const qint64 realEnd = gap->realEnd;
            // An opened gap is remembered by its real start, the same value by which folding it
            // again finds the entry. The view then fits the opened stretch.
            expandedGaps_.push_back(realStart);
            rebuildElision();
            fitAxisRange(elision_.toAxisMinute(realStart), elision_.toAxisMinute(realEnd), 24);
            syncScrollBar();
        } else if (const app::ElisionSegment* opened = expandedGapToggleAt(pressX)) {
            // Folding changes axis minutes but not real ones, so the left edge is kept as a real
            // instant and converted back afterwards. If the fold takes 9000 minutes off the axis
            // before that edge, the origin drops by 9000 and the view does not jump.
            const qint64 leftEdge = visibleStartInstant();
            const auto found = std::find(expandedGaps_.begin(), expandedGaps_.end(),
                                         opened->realStart);
            if (found != expandedGaps_.end())
                expandedGaps_.erase(found);
            rebuildElision();
            viewport_.setOriginMinute(elision_.toAxisMinute(leftEdge));
            syncScrollBar();
        }
    } else if (togglePending_) {
        togglePending_ = false;
        Q_EMIT eventCollapseToggled(toggleId_);
    } else {
        densityDragging_ = false;
        if (panning_) {
            panning_ = false;
            unsetCursor();
        }
        if (axisDragging_) {
            axisDragging_ = false;
            // A shorter header drag counts as a click and leaves the view alone.
            if (std::abs(axisDragStartX_ - axisDragCurrentX_) >= 8) {
                const int left = std::min(axisDragStartX_, axisDragCurrentX_);
                const int right = std::max(axisDragStartX_, axisDragCurrentX_);
                // The real instants for the signal are taken before the fit, because afterwards
                // the same x stands for another minute. The fit itself works in axis minutes,
                // counted from the gutter's right edge.
                const qint64 a = realMinuteAtX(left);
                const qint64 b = realMinuteAtX(right);
                fitAxisRange(viewport_.minuteAtX(left - gutterWidth),
                             viewport_.minuteAtX(right - gutterWidth), 0);
                syncScrollBar();
                Q_EMIT spanSelected(a, b);
            }
        }
        if (!moveDragId_.isNull()) {
            // The drag state is cleared before anything is emitted, so a slot that refreshes the
            // panel at once finds no move under way. The resize below does the same.
            const core::ContentId id = moveDragId_;
            const qint64 delta = moveDragDelta_;
            moveDragId_ = core::ContentId();
            moveDragDelta_ = 0;
            if (delta != 0)
                commitMove(id, delta);
            else
                toggleExpanded(id);
        }
        if (rubberBanding_) {
            rubberBanding_ = false;
            const std::vector<core::ContentId> ids =
                boxesInRect(QRect(rubberFrom_, rubberTo_).normalized());
            selection_ = std::set<core::ContentId>(ids.begin(), ids.end());
            currentId_ = selection_.empty() ? core::ContentId() : *selection_.begin();
        }
        if (!resizeDragId_.isNull()) {
            const core::ContentId id = resizeDragId_;
            const auto [start, duration] = app::resizeEventSpan(
                resizeFromStart_, resizeFromDuration_, resizeStartEdge_, resizeEdgeMinute_);
            resizeDragId_ = core::ContentId();
            // An edge brought back to where it was emits nothing, so it leads to no command.
            if (start != resizeFromStart_ || duration != resizeFromDuration_)
                Q_EMIT eventResized(id, start, duration);
        }
    }
    update();
    QWidget::mouseReleaseEvent(event);
}

// No further move event arrives once the pointer is outside, so the hover mark has to be dropped
// here.
void TimelinePanel::leaveEvent(QEvent* event)
{
    if (!hoverId_.isNull()) {
        hoverId_ = core::ContentId();
        update();
    }
    QWidget::leaveEvent(event);
}

// Flips whether a box is shown expanded; this is view state and sends no signal. The null test
// covers Space pressed with no current event.
void TimelinePanel::toggleExpanded(core::ContentId id)
{
    if (id.isNull())
        return;
    if (expandedBoxes_.erase(id) == 0)
        expandedBoxes_.insert(id);
    update();
}

// Selects an event and scrolls just far enough to show it, leaving the view still when it is
// already in sight. Box times are real minutes and the viewport counts axis minutes, hence the
// conversion through elision_.
void TimelinePanel::selectAndReveal(core::ContentId id)
{
    selectEvent(id);
    if (const EventBox* box = findEventBox(id)) {
        const app::ScrollTarget target =
            app::scrollToReveal(viewport_, elision_.toAxisMinute(box->startMinute),
                                elision_.toAxisMinute(box->endMinute), 24);
        if (target.needed && target.originMinute != viewport_.originMinute()) {
            viewport_.setOriginMinute(target.originMinute);
            syncScrollBar();
        }
    }
    update();
}

// Moves to the neighbour in event order; when there is none, the selection stays as it is.
void TimelinePanel::stepSelection(int direction)
{
    const core::ContentId id = app::adjacentTimelineEvent(eventOrder(), currentId_, direction);
    if (!id.isNull())
        selectAndReveal(id);
}

// Keys handled here are accepted; the rest go to the base class, so that a parent widget can still
// use them.
void TimelinePanel::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (event->matches(QKeySequence::SelectAll)) {
        selection_.clear();
        for (const Lane& lane : laneList_) {
            // Boxes in a collapsed lane are left out, as are lifespan bars, so a later group move
            // cannot carry along events hidden by a fold.
            if (lane.collapsed || lane.isLifespanLane)
                continue;
            for (const EventBox& box : lane.boxes)
                selection_.insert(box.id);
        }
        currentId_ = selection_.empty() ? core::ContentId() : *selection_.begin();
        update();
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Home:
        // A null starting event makes the search begin outside the order: direction 1 yields the
        // first event, -1 the last.
        selectAndReveal(app::adjacentTimelineEvent(eventOrder(), {}, 1));
        break;
    case Qt::Key_End:
        selectAndReveal(app::adjacentTimelineEvent(eventOrder(), {}, -1));
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int direction = event->key() == Qt::Key_Left ? -1 : 1;
        if (shift) {
            // With Shift the arrows pan by 40 px and leave the selection alone.
            viewport_.panByPixels(40.0 * direction);
            syncScrollBar();
            update();
        } else {
            stepSelection(direction);
        }
        break;
    }
    case Qt::Key_Space:
        toggleExpanded(currentId_);
        break;
    case Qt::Key_Escape:
        selectEvent({});
        update();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!currentId_.isNull())
            Q_EMIT eventActivated(currentId_);
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Zooms about the pointer, or pans with Shift. A wheel movement without a vertical part is passed
// on to the base class.
void TimelinePanel::wheelEvent(QWheelEvent* event)
{
    const int dy = event->angleDelta().y();
    if (dy == 0) {
        QWidget::wheelEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ShiftModifier)
        viewport_.panByPixels(double(-dy));
    else
        viewport_.zoomAt(event->position().x() - gutterWidth, std::pow(1.25, dy / 120.0));
    syncScrollBar();
    update();
    event->accept();
}

// Finds the timeline behind a lane for createEventRequested. A lane keeps its title but no
// timeline id, so the project's objects are searched for a timeline with that title. Null without
// a project, for index -1, or when lanes are grouped by something other than timelines.
core::ContentId TimelinePanel::laneTimelineId(int laneIndex) const
{
    if (laneIndex < 0 || !workspace_ || !workspace_->project()
        || viewSettings().groupBy != core::TimelineGroupBy::Timeline
        || std::size_t(laneIndex) >= laneList_.size())
        return {};
    const QString& title = laneList_[std::size_t(laneIndex)].title;
    for (const auto& [id, object] : workspace_->project()->objects()) {
        if (object->kind() == core::ObjectKind::Timeline
            && static_cast<const core::Timeline*>(object.get())->title() == title)
            return id;
    }
    return {};
}

// Tries the targets in turn: chip, event box, series lane, then empty event space, which asks for
// a new event at that instant.
void TimelinePanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const int x = point.x();
    const int y = point.y();
    // A quick second click on a chip is one more click on it, not a double click on what
    // lies under it (which would open that event, or make a new one).
    if (event->button() == Qt::LeftButton) {
        for (const HiddenEventsChip& chip : hiddenEventsChips()) {
            if (chip.rect.contains(point)) {
                // Qt delivers the second press of a quick pair as a double click instead of a
                // press, so the state is armed here and the release that follows opens the menu.
                chipPressPending_ = true;
                event->accept();
                return;
            }
        }
    }
    const int right = gutterWidth + timeAreaWidth();
    const bool inTimeArea = x >= gutterWidth && x <= right;

    if (const EventBox* box = eventBoxAt(x, y)) {
        Q_EMIT eventActivated(box->id);
        return;
    }
    int top = seriesTop();
    if (inTimeArea && !seriesLanes_.empty() && y >= top) {
        // Walks down the stacked lanes, 64 px for an open one and 22 for a collapsed one, while
        // hidden lanes take no height. With an open lane above a collapsed one, a click 70 px
        // below the top lands in the second, which covers 64 to 85.
        for (const SeriesLane& lane : seriesLanes_) {
            if (lane.hidden)
                continue;
            const int laneHeight = lane.collapsed ? 22 : 64;
            if (y >= top && y < top + laneHeight) {
                Q_EMIT seriesPointRequested(lane.entityId, lane.fieldKey, realMinuteAtX(x));
                return;
            }
            top += laneHeight;
        }
    }
    if (inTimeArea && y >= headerHeight && y < seriesTop()) {
        const Layout layout = computeLayout(QFontMetrics(font()));
        // Stays -1 when the click falls between the bands, for instance beside the axis; the
        // signal then carries a null timeline id.
        int laneIndex = -1;
        for (std::size_t i = 0; i < layout.bands.size(); ++i) {
            const QRect& band = layout.bands[i].rect;
            if (y >= band.top() && y <= band.bottom()) {
                laneIndex = layout.bandLane[i];
                break;
            }
        }
        Q_EMIT createEventRequested(realMinuteAtX(x), laneTimelineId(laneIndex));
    }
}

// Answers tooltip requests itself and leaves other events to QWidget. Chips come before boxes, the
// same precedence as for a press.
bool TimelinePanel::event(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    auto* help = static_cast<QHelpEvent*>(event);
    for (const HiddenEventsChip& chip : hiddenEventsChips()) {
        if (chip.rect.contains(help->pos())) {
            QToolTip::showText(help->globalPos(), hiddenEventsText(chip), this, QRect());
            return true;
        }
    }
    const EventBox* box = eventBoxAt(help->pos().x(), help->pos().y());
    if (!box) {
        QToolTip::hideText();
        // Off any target the old tip is hidden and the request ignored, so no stale text stays on
        // screen.
        event->ignore();
        return true;
    }
    const QString title = box->title.isEmpty() ? tr("Untitled event") : box->title;
    QToolTip::showText(help->globalPos(),
                       QStringLiteral("%1\n%2").arg(
                           title, calendarDateText(currentReckoning(), box->startMinute)),
                       this, QRect());
    return true;
}

// Builds the chip's tooltip: a count, at most 12 titles with their dates, and a line for the
// remainder. With 15 events it lists 12 and adds that 3 more follow.
QString TimelinePanel::hiddenEventsText(const HiddenEventsChip& chip) const
{
    constexpr int listed = 12;
    const int n = int(chip.events.size());
    QStringList lines{tr("%n event(s) not shown here:", "", n)};
    for (int i = 0; i < n && i < listed; ++i) {
        const EventBox* box = findEventBox(chip.events[std::size_t(i)]);
        if (!box)
            continue;
        lines.append(QStringLiteral("%1 \u2014 %2").arg(
            box->title.isEmpty() ? tr("Untitled event") : box->title,
            calendarDateText(currentReckoning(), box->startMinute)));
    }
    if (n > listed)
        lines.append(tr("and %n more", "", n - listed));
    lines.append(tr("Click to open one."));
    return lines.join(u'\n');
}

// Shows the chip's events as a menu and opens the chosen one. The menu runs its own event loop,
// during which the panel may be rebuilt, so each action carries the event's id as text and not a
// pointer to its box.
void TimelinePanel::offerHiddenEvents(const HiddenEventsChip& chip)
{
    QMenu menu(this);
    for (const core::ContentId& id : chip.events) {
        const EventBox* box = findEventBox(id);
        if (!box)
            continue;
        QString title = box->title.isEmpty() ? tr("Untitled event") : box->title;
        // A single ampersand in a menu text marks a shortcut letter and is not shown, so those in
        // a title are doubled.
        QAction* action = menu.addAction(
            QStringLiteral("%1 \u2014 %2").arg(title.replace(u'&', QStringLiteral("&&")),
                                               calendarDateText(currentReckoning(),
                                                                box->startMinute)));
        action->setData(id.toString());
        // A lifespan bar is no event to open.
        action->setEnabled(accessibleItemIndex(id) >= 0);
    }
    // Below a chip at the top of the events area, above one at its bottom.
    const QPoint at = chip.below ? chip.rect.topLeft() - QPoint(0, menu.sizeHint().height() + 1)
                                 : chip.rect.bottomLeft() + QPoint(0, 1);
    const QAction* chosen = menu.exec(mapToGlobal(at));
    if (!chosen)
        return;
    const core::ContentId id = core::ContentId::fromString(chosen->data().toString());
    // The event may have gone while the menu was open, so the id is looked up again before it is
    // selected and announced.
    if (!findEventBox(id))
        return;
    selectAndReveal(id);
    Q_EMIT eventActivated(id);
}

void TimelinePanel::contextMenuEvent(QContextMenuEvent* event)
{
    const EventBox* box = eventBoxAt(event->pos().x(), event->pos().y());
    Q_EMIT contextMenuRequested(box ? box->id : core::ContentId(), event->globalPos());
}

} // namespace ks::desktop

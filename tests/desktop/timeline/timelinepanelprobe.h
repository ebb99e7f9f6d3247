/*
 * Gives the timeline tests two tools: a probe that reads the panel's private state, and helpers
 * that build a project and feed mouse events to a widget. A test adds timelines, events and
 * entities through the builder, takes a workspace from it for the panel, drives the panel with
 * sendMouse or drag, and compares what the probe returns. The builder hands its project over to
 * the workspace on the first request, and later additions go to the workspace's project. Numbers
 * stand for ids throughout, so a test names an object by the same number when building and when
 * checking.
 */
#pragma once
// The tests' view of the timeline panel's internals, and a small project builder.

#include "app/storage/workspace.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/timeline.h"
#include "core/timelineevent.h"
#include "desktop/frame/emptystatewidget.h"
#include "desktop/timeline/timelinepanel.h"
#include "support/ids.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QScrollBar>

#include <memory>

namespace ks::desktop {

struct TimelinePanelProbe
{
    using Layout = TimelinePanel::Layout;

    // Returned by reference into the panel, as are the other containers here: a test that compares
    // before and after a change must copy the value first.
    static const std::vector<TimelinePanel::Lane>& lanes(const TimelinePanel& p)
    {
        return p.laneList_;
    }
    static const std::vector<TimelinePanel::SeriesLane>& series(const TimelinePanel& p)
    {
        return p.seriesLanes_;
    }
    static const std::vector<TimelinePanel::LegendEntry>& legend(const TimelinePanel& p)
    {
        return p.legend_;
    }
    static bool hasData(const TimelinePanel& p) { return p.hasData_; }
    static const std::set<core::ContentId>& selection(const TimelinePanel& p)
    {
        return p.selection_;
    }
    static core::ContentId currentId(const TimelinePanel& p) { return p.currentId_; }
    static const std::set<core::ContentId>& expanded(const TimelinePanel& p)
    {
        return p.expandedBoxes_;
    }
    static const app::TimelineViewport& viewport(const TimelinePanel& p) { return p.viewport_; }
    // Chosen for a non-const panel, so a test can set the viewport directly, without going through
    // the panel's input handling.
    static app::TimelineViewport& viewport(TimelinePanel& p) { return p.viewport_; }
    static const app::TimelineElision& elision(const TimelinePanel& p) { return p.elision_; }
    // Computed anew on each call with the panel's own font, so it reflects the current state and
    // needs no paint beforehand.
    static Layout layout(const TimelinePanel& p) { return p.computeLayout(QFontMetrics(p.font())); }
    static QString durationText(const TimelinePanel& p, qint64 m) { return p.durationText(m); }
    static int xOfReal(const TimelinePanel& p, qint64 m) { return p.xOfRealMinute(m); }
    // Asks isHidden rather than isVisible: a shown child of a panel that is not on screen is
    // neither hidden nor visible, so this works without showing the panel.
    static bool scrollBarVisible(const TimelinePanel& p) { return !p.scrollBar_->isHidden(); }
    static bool noticeVisible(const TimelinePanel& p) { return !p.emptyState_->isHidden(); }
    static QRect eventArea(const TimelinePanel& p) { return p.eventArea(); }
    static int seriesTop(const TimelinePanel& p) { return p.seriesTop(); }
    // Reads the map the panel has stored, unlike boxRect, which works out a new layout.
    static const std::map<core::ContentId, QRectF>& eventRects(const TimelinePanel& p)
    {
        return p.eventRects_;
    }
    static void paint(TimelinePanel& p, QPainter& painter) { p.paintContents(painter); }

    // The placed box of an event in the current layout; a null rect when not placed.
    static QRect boxRect(const TimelinePanel& p, const core::ContentId& id)
    {
        // The loop binds to a member of the temporary Layout, which keeps the whole Layout alive
        // until the loop ends. The rect is returned by value, so nothing refers to it afterwards.
        for (const auto& placed : layout(p).boxes) {
            if (placed.id == id)
                return placed.rect;
        }
        return {};
    }
    static QRect spanBar(const TimelinePanel& p, const core::ContentId& id)
    {
        for (const auto& placed : layout(p).boxes) {
            if (placed.id == id)
                return placed.spanBar;
        }
        return {};
    }
};

} // namespace ks::desktop

// Beside the shared test helpers (ks::test), so that a test file reaches both as test::.
namespace ks::test {

// One day in the timeline's minutes.
inline constexpr qint64 day = 1440;

// A project built in memory: timelines, events and entities added directly.
class TimelineProject
{
public:
    TimelineProject() : project_(std::make_unique<core::Project>()) {}

    // Once the workspace exists project_ is null, so every access has to go through here.
    core::Project& project() { return workspace_ ? *workspace_->project() : *project_; }

    core::Timeline* timeline(int n, const QString& title, int sortIndex = 0)
    {
        auto timeline = std::make_unique<core::Timeline>(idFrom(n), title);
        timeline->setSortIndex(sortIndex);
        return static_cast<core::Timeline*>(project().addObject(std::move(timeline)));
    }
    // The timeline is named by number only and is not looked up, so it may be added later.
    // Timelines, events and entities share one id space: timeline 1 and event 1 would get the same
    // id.
    core::TimelineEvent* event(int n, int timelineN, const QString& title, qint64 start,
                               qint64 duration = 0)
    {
        auto event = std::make_unique<core::TimelineEvent>(idFrom(n), idFrom(timelineN), title);
        event->setStartMinute(start);
        event->setDurationMinutes(duration);
        return static_cast<core::TimelineEvent*>(project().addObject(std::move(event)));
    }
    core::Entity* entity(int n, const QString& name)
    {
        auto entity = std::make_unique<core::Entity>(idFrom(n), core::ContentId(), name);
        return static_cast<core::Entity*>(project().addObject(std::move(entity)));
    }
    app::Workspace* workspace()
    {
        // Moves the project only once; later calls return the same workspace, which this builder
        // keeps owning.
        if (!workspace_)
            workspace_ = std::make_unique<app::Workspace>(std::move(project_));
        return workspace_.get();
    }

private:
    std::unique_ptr<core::Project> project_;
    std::unique_ptr<app::Workspace> workspace_;
};

inline void sendMouse(QWidget& widget, QEvent::Type type, QPoint pos,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                      Qt::MouseButton button = Qt::LeftButton)
{
    // Qt reports the buttons still held after the event, so a release carries none. With the left
    // button, a press has button and buttons both left, a move has no button but buttons left, and
    // a release has button left and no buttons. A plain hover needs NoButton passed in.
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, QPointF(pos), QPointF(widget.mapToGlobal(pos)),
                      type == QEvent::MouseMove ? Qt::NoButton : button, buttons, modifiers);
    QApplication::sendEvent(&widget, &event);
}

// Press at from, move to to, release at to.
inline void drag(QWidget& widget, QPoint from, QPoint to,
                 Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // One move covers the whole distance, so the widget sees no positions in between. Each event
    // is handled before the next is sent.
    sendMouse(widget, QEvent::MouseButtonPress, from, modifiers);
    sendMouse(widget, QEvent::MouseMove, to, modifiers);
    sendMouse(widget, QEvent::MouseButtonRelease, to, modifiers);
}

} // namespace ks::test

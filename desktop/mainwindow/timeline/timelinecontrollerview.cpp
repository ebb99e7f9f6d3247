// The timeline actions that change how the timeline is shown (colour, grouping, lane and
// series arrangement, view settings, dates, the link with the map) and the dialogs that manage
// the project's timeline data.

#include "desktop/mainwindow/timeline/timelinecontroller.h"

#include "app/storage/workspace.h"
#include "app/timeline/maptimewindow.h"
#include "app/timeline/timelinelanes.h"
#include "app/timeline/valueseries.h"
#include "core/project.h"
#include "core/undostack.h"
#include "desktop/codex/continuityrulesdialog.h"
#include "desktop/mainwindow/mainwindowprompts.h"
#include "desktop/maps/mappanel.h"
#include "desktop/timeline/calendardialog.h"
#include "desktop/timeline/comparetimelinesdialog.h"
#include "desktop/timeline/gotodatedialog.h"
#include "desktop/timeline/managebookmarksdialog.h"
#include "desktop/timeline/managereckoningsdialog.h"
#include "desktop/timeline/managetimelineerasdialog.h"
#include "desktop/timeline/managetimelinemarkersdialog.h"
#include "desktop/timeline/managetimelinesdialog.h"
#include "desktop/timeline/managetimelineviewpresetsdialog.h"
#include "desktop/timeline/timelineconflictpanel.h"
#include "desktop/timeline/timelinepanel.h"
#include "desktop/timeline/timelineviewsettingsdialog.h"

#include <QDialog>
#include <QDockWidget>
#include <QLayout>
#include <QMainWindow>

#include <algorithm>
#include <utility>

namespace ks::desktop {

// Changes how the timeline is shown and runs the dialogs around its data. An edit made here copies
// the current value from the project, alters the copy, returns early where a comparison finds no
// difference, and pushes one command holding the whole new value on the undo stack. View settings
// all pass through this method, and its callers then rebuild the panel, since the push alone does
// not. Scrolling, selecting, fitting and filtering touch only the panels and leave no undo step.
// Dialogs run while the workspace may change, so the methods that push a dialog's answer
// themselves look at the workspace again afterwards.
void TimelineController::pushViewSettings(core::TimelineViewSettings settings)
{
    core::Project* project = currentWorkspace()->project();
    undoStack().push(
        std::make_unique<core::SetTimelineViewSettingsCommand>(project, std::move(settings)));
}

// Reads the arrangement from the panel, not from the stored settings, so it covers the lanes the
// panel lists now, in its order. The position in the result is the lane's place, and the fields
// are filled by position: key, hidden, collapsed.
std::vector<core::TimelineSeriesArrangement> TimelineController::currentLaneArrangement() const
{
    std::vector<core::TimelineSeriesArrangement> lanes;
    for (const QString& key : timeline_->lanes())
        lanes.push_back({key, timeline_->isLaneHidden(key), timeline_->isLaneCollapsed(key)});
    return lanes;
}

std::vector<core::TimelineSeriesArrangement> TimelineController::currentSeriesArrangement() const
{
    std::vector<core::TimelineSeriesArrangement> series;
    for (const QString& key : timeline_->seriesKeys()) {
        series.push_back(
            {key, timeline_->isSeriesHidden(key), timeline_->isSeriesCollapsed(key)});
    }
    return series;
}

// Exchanges two lanes and stores the result for the current grouping. It is a swap, not a shift:
// with lanes A, B, C, index 0 and delta 2 give C, B, A, while delta 1 gives B, A, C.
void TimelineController::moveTimelineLane(int index, int delta)
{
    if (!currentWorkspace())
        return;
    std::vector<core::TimelineSeriesArrangement> lanes = currentLaneArrangement();
    const int target = index + delta;
    // Both ends are checked, so moving the first lane up or the last one down does nothing: with
    // three lanes, index 2 and delta 1 give target 3, which is out of range. An empty list fails
    // for every index.
    if (index < 0 || target < 0 || index >= int(lanes.size()) || target >= int(lanes.size()))
        return;
    std::swap(lanes[index], lanes[target]);
    applyTimelineLaneArrangement(project().timelineViewSettings().groupBy, lanes);
}

// Works as moveTimelineLane does, with the same swap and range checks, but series have one
// arrangement that does not depend on the grouping.
void TimelineController::moveTimelineSeries(int index, int delta)
{
    if (!currentWorkspace())
        return;
    std::vector<core::TimelineSeriesArrangement> series = currentSeriesArrangement();
    const int target = index + delta;
    if (index < 0 || target < 0 || index >= int(series.size()) || target >= int(series.size()))
        return;
    std::swap(series[index], series[target]);
    applyTimelineSeriesArrangement(series);
}

// Takes the complete list of lanes for one grouping, not a single change. The grouping is a
// parameter of its own, so the caller decides which arrangement is replaced.
void TimelineController::applyTimelineLaneArrangement(
    core::TimelineGroupBy grouping, const std::vector<core::TimelineSeriesArrangement>& lanes)
{
    if (!currentWorkspace())
        return;
    // A reference to the project's own settings, so the comparison below must come before the
    // push, which hands the project new ones. The edit is made on the separate copy.
    const core::TimelineViewSettings& current = project().timelineViewSettings();
    core::TimelineViewSettings settings = current;
    settings.laneArrangements =
        app::replaceLaneArrangement(current.laneArrangements, grouping, lanes);
    if (settings == current)
        return;
    pushViewSettings(std::move(settings));
    refreshTimeline();
}

void TimelineController::applyTimelineSeriesArrangement(
    const std::vector<core::TimelineSeriesArrangement>& series)
{
    if (!currentWorkspace())
        return;
    const core::TimelineViewSettings& current = project().timelineViewSettings();
    core::TimelineViewSettings settings = current;
    // The comparison below judges the converted list, which is what would be stored, so a
    // difference that the conversion drops makes no undo step.
    settings.seriesArrangements = app::namedSeriesArrangements(series);
    if (settings == current)
        return;
    pushViewSettings(std::move(settings));
    refreshTimeline();
}

void TimelineController::setColourMode(core::TimelineColorBy mode)
{
    if (!currentWorkspace())
        return;
    core::TimelineViewSettings settings = project().timelineViewSettings();
    // Choosing the mode already in force returns here, so it adds no empty undo step and rebuilds
    // nothing.
    if (settings.colorBy == mode)
        return;
    settings.colorBy = mode;
    pushViewSettings(std::move(settings));
    refreshTimeline();
}

void TimelineController::setGrouping(core::TimelineGroupBy grouping)
{
    if (!currentWorkspace())
        return;
    core::TimelineViewSettings settings = project().timelineViewSettings();
    if (settings.groupBy == grouping)
        return;
    settings.groupBy = grouping;
    pushViewSettings(std::move(settings));
    // The filtered lanes were lanes of the old grouping.
    timeline_->clearLaneFilter();
    // Comes last so that the rebuild sees both the new grouping and the cleared filter.
    refreshTimeline();
}

void TimelineController::editTimelineViewSettings()
{
    if (!currentWorkspace())
        return;
    app::Workspace* before = currentWorkspace();
    TimelineViewSettingsDialog dialog(before->project()->timelineViewSettings(), window_);
    // The workspace can be replaced while the dialog runs. The pointers are compared before the
    // old one is used again, so an answer meant for one workspace is neither read against nor
    // pushed to another.
    if (runDialog(dialog) != QDialog::Accepted || currentWorkspace() != before)
        return;
    core::TimelineViewSettings settings = dialog.settings();
    // Compared with the project's settings as they are now, not with those the dialog was opened
    // on.
    if (settings == before->project()->timelineViewSettings())
        return;
    pushViewSettings(std::move(settings));
    refreshTimeline();
}

void TimelineController::goToDate()
{
    if (!currentWorkspace())
        return;
    GoToDateDialog dialog(currentWorkspace()->project()->calendar(), window_);
    if (runDialog(dialog) == QDialog::Accepted)
        timeline_->scrollToMinute(dialog.instant());
}

// Fits the timeline in the panel first, then makes the dock taller if rows still lack room. A
// missing height of zero or less leaves the dock as it is.
void TimelineController::fitTimeline()
{
    timeline_->fitAll();
    const int missing = timeline_->missingHeight();
    if (missing <= 0)
        return;
    QDockWidget* dock = nullptr;
    // The container need not be the dock's direct child, for a scroll area may lie between them,
    // so the search climbs the parents to the nearest dock.
    for (QWidget* widget = container_->parentWidget(); widget && !dock;
         widget = widget->parentWidget())
        dock = qobject_cast<QDockWidget*>(widget);
    if (!dock)
        return;
    // The dock may show only part of its content, in a scroll area: it grows by what the
    // content needs beyond what is in sight.
    const int shown = container_->parentWidget() ? container_->parentWidget()->height()
                                                 : container_->height();
    // For example, a dock 300 high shows 200 of a container 260 high, and 40 are missing: 300 +
    // 260 + 40 - 200 = 400. The dock grows by 100, the 60 out of sight and the 40 missing.
    const int height = dock->height() + container_->height() + missing - shown;
    if (dock->isFloating()) {
        dock->resize(dock->width(), height);
    } else if (auto* mainWindow = qobject_cast<QMainWindow*>(dock->parentWidget())) {
        // The size asked for a tabbed dock holds its tab bar: what the dock fell short by is
        // asked for once more. The window gives what it has; the rest of the rows stay
        // behind their chips.
        mainWindow->resizeDocks({dock}, {height}, Qt::Vertical);
        // Applies the layout at once, so that the height read next is the new one and not the one
        // before the request.
        mainWindow->layout()->activate();
        // If 400 was asked for and the dock came out at 376, the shortfall is 24 and the second
        // request is for 424. There is no third try.
        if (const int shortfall = height - dock->height(); shortfall > 0) {
            mainWindow->resizeDocks({dock}, {height + shortfall}, Qt::Vertical);
            mainWindow->layout()->activate();
        }
    }
}

// Selects the event and scrolls to its start. An event without a box in the panel gives nothing to
// scroll to, so only a repaint is asked for.
void TimelineController::focusEvent(const core::ContentId& id)
{
    timeline_->selectEvent(id);
    if (const TimelinePanel::EventBox* box = timeline_->findEventBox(id))
        timeline_->scrollToMinute(box->startMinute);
    else
        timeline_->update();
}

// Passes the selected span on to the map, which gets the locations of the events' places within
// it. Without a map panel there is nothing to do.
void TimelineController::handleTimelineSpanSelected(qint64 start, qint64 end)
{
    if (!currentWorkspace() || !maps_)
        return;
    const std::vector<app::EventPlace> places = app::eventPlaces(*currentWorkspace()->project());
    maps_->setTimeWindow(app::locationsInWindow(places, start, end));
}

// A null id means no region is chosen and lifts the filter. Any other id replaces the filter with
// that one location.
void TimelineController::filterTimelineByRegion(const core::ContentId& locationId)
{
    if (locationId.isNull())
        timeline_->clearLocationFilter();
    else
        timeline_->setLocationFilter({locationId});
}

void TimelineController::editCalendar()
{
    app::Workspace* before = currentWorkspace();
    if (!before)
        return;
    CalendarDialog dialog(before, window_);
    // Both handlers are set before the dialog runs, since it may need to ask or warn while it is
    // still open.
    dialog.setQuestionHandler([this](const QString& question) {
        return prompts().question(tr("Edit Calendar"), question);
    });
    dialog.setWarningHandler([this](const QString& message) {
        prompts().warning(tr("Edit Calendar"), message);
    });
    if (runDialog(dialog) == QDialog::Accepted)
        refreshTimelineAndConflicts();
}

void TimelineController::compareTimelines()
{
    if (!currentWorkspace())
        return;
    // This window is not modal and outlives the method, so it is made on the heap and deletes
    // itself when closed. It is opened on the project, which is why closeProjectWindows must run
    // before that project goes away.
    auto* dialog = new CompareTimelinesDialog(currentWorkspace()->project(), window_);
    connect(dialog, &CompareTimelinesDialog::eventActivated, this,
            [this](core::ContentId id) { focusEvent(id); });
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A window closed earlier has left a null pointer in the list. Dropping those here keeps the
    // list from growing with every comparison.
    comparisons_.removeAll(nullptr);
    comparisons_.append(dialog);
    dialog->show();
}

void TimelineController::closeProjectWindows()
{
    // Deleted at once, not later: the project they point into may be freed right after.
    const QList<QPointer<CompareTimelinesDialog>> open = std::exchange(comparisons_, {});
    for (const QPointer<CompareTimelinesDialog>& dialog : open)
        delete dialog.data();
}

// Null entries stay in the list until the next comparison opens, so the size of the list would
// count closed windows too.
int TimelineController::openComparisonCount() const
{
    return int(std::ranges::count_if(comparisons_, [](const auto& dialog) {
        return !dialog.isNull();
    }));
}

void TimelineController::manageTimelines()
{
    if (!currentWorkspace())
        return;
    ManageTimelinesDialog dialog(currentWorkspace(), window_);
    runDialog(dialog);
    // The dialog pushes each change as it is made, so Cancel may still leave changes.
    refreshTimelineAndConflicts();
}

void TimelineController::manageTimelineEras()
{
    if (!currentWorkspace())
        return;
    ManageTimelineErasDialog dialog(currentWorkspace(), window_);
    if (runDialog(dialog) == QDialog::Accepted)
        refreshTimeline();
}

void TimelineController::manageTimelineMarkers()
{
    if (!currentWorkspace())
        return;
    ManageTimelineMarkersDialog dialog(currentWorkspace(), window_);
    if (runDialog(dialog) == QDialog::Accepted)
        refreshTimeline();
}

// The result is ignored and no panel is rebuilt from here, whichever way the dialog ends.
void TimelineController::manageTimelineViewPresets()
{
    if (!currentWorkspace())
        return;
    ManageTimelineViewPresetsDialog dialog(currentWorkspace(), window_);
    runDialog(dialog);
}

void TimelineController::manageContinuityRules()
{
    if (!currentWorkspace())
        return;
    ManageContinuityRulesDialog dialog(currentWorkspace(), window_);
    // Only the conflict panel is refreshed; the timeline panel is left as it is.
    if (runDialog(dialog) == QDialog::Accepted)
        conflicts_->refresh();
}

// The dialog is given the calendar and the reckonings, not the workspace, so the change is pushed
// here, as one undo step for the whole list.
void TimelineController::manageReckonings()
{
    app::Workspace* before = currentWorkspace();
    if (!before)
        return;
    ManageReckoningsDialog dialog(before->project()->calendar(), before->project()->reckonings(),
                                  window_);
    if (runDialog(dialog) != QDialog::Accepted || currentWorkspace() != before)
        return;
    // The project as it is now: a reload while the dialog was open replaced it. An answer
    // that changes nothing is no step.
    core::Project* project = before->project();
    if (dialog.reckonings() == project->reckonings())
        return;
    undoStack().push(std::make_unique<core::SetReckoningsCommand>(project, dialog.reckonings()));
    refreshTimeline();
}

void TimelineController::manageTimelineBookmarks()
{
    app::Workspace* before = currentWorkspace();
    if (!before)
        return;
    ManageBookmarksDialog dialog(before->project()->timelineBookmarks(), window_);
    if (runDialog(dialog) != QDialog::Accepted || currentWorkspace() != before)
        return;
    // The project as it is now: a reload while the dialog was open replaced it.
    core::Project* project = before->project();
    if (dialog.bookmarks() == project->timelineBookmarks())
        return;
    undoStack().push(
        std::make_unique<core::SetTimelineBookmarksCommand>(project, dialog.bookmarks()));
}

void TimelineController::saveTimelineBookmark()
{
    if (!currentWorkspace())
        return;
    const auto answer = prompts_.askText(
        tr("Save Bookmark"), tr("Name this span (for example, Act Two, or the war)"), {});
    // A cancelled prompt and a name of only spaces both end here. The workspace is tested again
    // because it may have closed during the prompt.
    if (!answer || answer->trimmed().isEmpty() || !currentWorkspace())
        return;
    core::Project* project = currentWorkspace()->project();
    std::vector<core::TimelineBookmark> bookmarks = project->timelineBookmarks();
    // The span is what the panel shows once the prompt is answered. The bookmark is added at the
    // end without a look at the existing names, so two may share one.
    bookmarks.push_back({answer->trimmed(), timeline_->visibleStartInstant(),
                         timeline_->visibleEndInstant()});
    undoStack().push(
        std::make_unique<core::SetTimelineBookmarksCommand>(project, std::move(bookmarks)));
}

void TimelineController::saveTimelinePreset()
{
    if (!currentWorkspace())
        return;
    const auto answer = prompts_.askText(tr("Save Timeline Preset"), tr("Preset name:"), {});
    if (!answer || answer->trimmed().isEmpty() || !currentWorkspace())
        return;
    const QString name = answer->trimmed();
    core::Project* project = currentWorkspace()->project();
    std::vector<core::TimelineViewPreset> presets = project->timelineViewPresets();
    // Names are compared exactly, after trimming: " War " replaces the preset "War", while "war"
    // becomes a second one. A replaced preset keeps its place in the list and takes the current
    // view settings.
    const auto same = std::ranges::find(presets, name, &core::TimelineViewPreset::name);
    if (same != presets.end())
        same->settings = project->timelineViewSettings();
    else
        presets.push_back({name, project->timelineViewSettings()});
    undoStack().push(
        std::make_unique<core::SetTimelineViewPresetsCommand>(project, std::move(presets)));
}

} // namespace ks::desktop

#pragma once
// The main window's timeline side: the timeline dock's tool bar with its drop-down menus, the
// event actions (create, edit, move, resize, reorder, fold, colour, duplicate, delete,
// generate from scenes), the view settings and lane arrangement, and the dialogs that manage
// timelines, eras, markers, presets, reckonings, bookmarks and continuity rules.
//
// Every change to project data is one command on the workspace's undo stack; after it the
// timeline panel is rebuilt, and the conflict panel too when events changed. The window
// makes one TimelineActions after its panels exist, docks the container it builds, and calls
// closeProjectWindows before it lets go of a workspace.

#include "core/id.h"
#include "core/timelineevent.h"
#include "core/timelinesettings.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QColor;
class QDialog;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

namespace ks::core {
class Command;
class Project;
class UndoStack;
} // namespace ks::core

namespace ks::app {
class Settings;
class Workspace;
} // namespace ks::app

namespace ks::desktop {

class CompareTimelinesDialog;
class MapPanel;
class TimelineConflictPanel;
class TimelinePanel;
struct MainWindowPrompts;

// What the timeline actions need of the window, asked afresh at every use so that a newly
// adopted workspace is seen at once.
struct TimelineHost
{
    // The open workspace; null when none.
    std::function<app::Workspace*()> workspace;
    // Shows an entity in the codex; asked for a conflict id that is not a timeline event.
    std::function<void(const core::ContentId&)> navigateToEntity;
};

class TimelineActions : public QObject
{
    Q_OBJECT

public:
    // The window, settings, prompts and panels outlive this object. The map panel may be
    // null; the timeline and conflict panels may not. The constructor connects the panels'
    // edit requests to the actions below: the timeline's eventActivated, eventMoved,
    // eventsMoved, eventReordered, eventResized, eventCollapseToggled, createEventRequested
    // and spanSelected, the conflict panel's fixRequested and manageRulesRequested, and the
    // map's regionSelected. The context menu, the series points and the AI fix suggestion
    // stay with the window.
    TimelineActions(QWidget* window, app::Settings& settings, MainWindowPrompts& prompts,
                    TimelinePanel* timeline, TimelineConflictPanel* conflicts, MapPanel* maps,
                    TimelineHost host);
    ~TimelineActions() override;

    // The Timeline dock's content: the tool bar above the timeline panel. Built once; the
    // window may append its own entries to toolBar() and then register the tool bar.
    QWidget* createTimelineContainer();
    QToolBar* toolBar() const { return toolBar_; }

    // Closes every comparison window: they read the project they were opened on, so the
    // window calls this before it replaces or closes the workspace.
    void closeProjectWindows();
    int openComparisonCount() const;

    // Runs a modal dialog and returns its result; exec() unless replaced (tests do).
    std::function<int(QDialog&)> runDialog;
    // Asks for a colour; an invalid colour means cancelled. A colour dialog unless replaced.
    std::function<QColor(const QColor& initial)> pickColour;

    // Event actions.
    void newTimeline();
    void newTimelineEvent();
    void createTimelineEventAt(qint64 instant, const core::ContentId& laneTimelineId);
    void pushNewTimelineEvent(const core::TimelineEventData& data);
    void editTimelineEvent(const core::ContentId& id);
    void deleteTimelineEvent(const core::ContentId& id);
    void duplicateTimelineEvent(const core::ContentId& id);
    void moveTimelineEvent(const core::ContentId& id, qint64 newStart);
    void moveTimelineEvents(const std::vector<core::ContentId>& ids, qint64 delta);
    void reorderTimelineEvent(const core::ContentId& id, int targetIndex);
    void resizeTimelineEvent(const core::ContentId& id, qint64 newStart, qint64 newDuration);
    void toggleEventCollapsed(const core::ContentId& id);
    void fixTimelineConflict(const core::ContentId& id);
    void generateTimeline();
    // Asks for a colour and what it means, then applies both.
    void editTimelineEventColour(const core::ContentId& id);
    // Empty texts clear the colour.
    void applyTimelineEventColour(const core::ContentId& id, const QString& colour,
                                  const QString& meaning);

    // The follow-up moves of the events anchored to a moved or resized event, in id order.
    static std::vector<std::unique_ptr<core::Command>> dependentEventMoves(
        core::Project& project, const core::ContentId& movedId, std::int64_t newStart,
        std::int64_t duration);
    // One undo step: the primary command alone, or a composite under the label.
    static void pushEventMove(core::UndoStack& stack, std::unique_ptr<core::Command> primary,
                              std::vector<std::unique_ptr<core::Command>> further,
                              const QString& label);
    // The sequence order: ordinal, then start minute, then id.
    static bool eventOrderLess(const core::TimelineEvent& a, const core::TimelineEvent& b);

    // View settings and lane arrangement.
    std::vector<core::TimelineSeriesArrangement> currentLaneArrangement() const;
    std::vector<core::TimelineSeriesArrangement> currentSeriesArrangement() const;
    void moveTimelineLane(int index, int delta);
    void moveTimelineSeries(int index, int delta);
    void applyTimelineLaneArrangement(core::TimelineGroupBy grouping,
                                      const std::vector<core::TimelineSeriesArrangement>& lanes);
    void applyTimelineSeriesArrangement(
        const std::vector<core::TimelineSeriesArrangement>& series);
    void setColourMode(core::TimelineColorBy mode);
    void setGrouping(core::TimelineGroupBy grouping);
    void editTimelineViewSettings();
    void goToDate();
    void focusEvent(const core::ContentId& id);
    void handleTimelineSpanSelected(qint64 start, qint64 end);
    void filterTimelineByRegion(const core::ContentId& locationId);

    // Dialogs.
    void editCalendar();
    void compareTimelines();
    void manageTimelines();
    void manageTimelineEras();
    void manageTimelineMarkers();
    void manageTimelineViewPresets();
    void manageReckonings();
    void manageTimelineBookmarks();
    void manageContinuityRules();
    void saveTimelineBookmark();
    void saveTimelinePreset();

    // Tool-bar menus, rebuilt each time they open.
    void populateBookmarksMenu(QMenu* menu);
    void populateReckoningMenu(QMenu* menu);
    void populateLaneFilterMenu(QMenu* menu);
    void populateLayersMenu(QMenu* menu);
    void populateLanesMenu(QMenu* menu);
    void populatePresetsMenu(QMenu* menu);
    void syncColourMenu(QMenu* menu);
    void syncGroupMenu(QMenu* menu);
    void addTimelineLaneSubmenu(QMenu* menu, const QString& key, int index, int count);
    void addTimelineSeriesSubmenu(QMenu* menu, const QString& key, int index, int count);
    // "Collapse" or "Expand" for an event that has child events; nothing otherwise.
    void addTimelineEventCollapseAction(QMenu* menu, const core::ContentId& id);

    // The tool bar's drop-downs, for the window and for tests; null before the container.
    QMenu* bookmarksMenu() const { return bookmarksMenu_; }
    QMenu* reckoningMenu() const { return reckoningMenu_; }
    QMenu* colourMenu() const { return colourMenu_; }
    QMenu* groupMenu() const { return groupMenu_; }
    QMenu* filterMenu() const { return filterMenu_; }
    QMenu* layersMenu() const { return layersMenu_; }
    QMenu* lanesMenu() const { return lanesMenu_; }
    QMenu* presetsMenu() const { return presetsMenu_; }
    QMenu* manageMenu() const { return manageMenu_; }
    QToolButton* filterButton() const { return filterButton_; }
    QToolButton* layersButton() const { return layersButton_; }
    QToolButton* lanesButton() const { return lanesButton_; }
    QAction* lifespansAction() const { return lifespansAction_; }

private:
    app::Workspace* workspace() const;
    core::TimelineEvent* findEvent(const core::ContentId& id) const;
    core::UndoStack& undoStack() const;
    void refreshTimeline();
    void refreshTimelineAndConflicts();
    void pushViewSettings(core::TimelineViewSettings settings);
    int execDialog(QDialog& dialog);
    bool runEventDialog(const core::TimelineEventData& data, core::ContentId editedId,
                        core::TimelineEventData& result);

    // Tool bar construction.
    QMenu* addMenuButton(const QString& text, QToolButton** button = nullptr);
    void addTimelineBookmarksButton();
    void addReckoningButton();
    void addColourMenu();
    void addTimelineGroupingMenus();
    void addTimelineLaneMenus();
    void addManageMenu();
    void updateFilterButtonText();
    void updateLayersButtonText();
    void updateLanesButtonText();
    void addArrangementSubmenu(QMenu* menu, const QString& title, const QString& hideText,
                               int index, int count, bool collapsed, bool hidden,
                               bool series, const QString& key);

    QWidget* window_;
    app::Settings& settings_;
    MainWindowPrompts& prompts_;
    TimelinePanel* timeline_;
    TimelineConflictPanel* conflicts_;
    QPointer<MapPanel> maps_;
    TimelineHost host_;
    QList<QPointer<CompareTimelinesDialog>> comparisons_;

    QToolBar* toolBar_ = nullptr;
    QMenu* bookmarksMenu_ = nullptr;
    QMenu* reckoningMenu_ = nullptr;
    QMenu* colourMenu_ = nullptr;
    QMenu* groupMenu_ = nullptr;
    QMenu* filterMenu_ = nullptr;
    QMenu* layersMenu_ = nullptr;
    QMenu* lanesMenu_ = nullptr;
    QMenu* presetsMenu_ = nullptr;
    QMenu* manageMenu_ = nullptr;
    QToolButton* filterButton_ = nullptr;
    QToolButton* layersButton_ = nullptr;
    QToolButton* lanesButton_ = nullptr;
    QAction* lifespansAction_ = nullptr;
};

} // namespace ks::desktop

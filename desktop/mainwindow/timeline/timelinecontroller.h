#pragma once
// The main window's timeline side: the timeline dock's tool bar with its drop-down menus, the
// event actions (create, edit, move, resize, reorder, fold, colour, duplicate, delete,
// generate from scenes), the view settings and lane arrangement, and the dialogs that manage
// timelines, eras, markers, presets, reckonings, bookmarks and continuity rules.
//
// Every change to project data is one command on the workspace's undo stack; after it the
// timeline panel is rebuilt at once, and the conflict panel too when events changed (the
// other views follow the project session). The comparison windows close before the project
// they read is replaced.
//   timelinecontroller.cpp       event actions
//   timelinecontrollermenus.cpp  the tool bar and its drop-down menus
//   timelinecontrollerview.cpp   view settings, lane arrangement and the managing dialogs
//   timelinecontrollerexport.cpp the timeline as an image or a PDF page

#include "desktop/mainwindow/windowcontroller.h"

#include "core/id.h"
#include "core/timelineevent.h"
#include "core/timelinesettings.h"

#include <QList>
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
class QPoint;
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

class TimelineController : public WindowController
{
    Q_OBJECT

public:
    // The context's timeline and conflict panels must exist; the map panel may be null.
    // Builds the Timeline dock's content and connects the panels' edit requests to the
    // actions below: the timeline's eventActivated, eventMoved, eventsMoved,
    // eventReordered, eventResized, eventCollapseToggled, createEventRequested and
    // spanSelected and contextMenuRequested, the conflict panel's fixRequested and
    // manageRulesRequested, and the map's regionSelected. The series points go to the codex
    // controller and the AI fix suggestion to the AI controller.
    explicit TimelineController(WindowContext& context);
    ~TimelineController() override;

    // The Timeline dock's content: the tool bar above the timeline panel.
    QWidget* container() const { return container_; }
    QToolBar* toolBar() const { return toolBar_; }

    // Closes every comparison window: they read the project they were opened on.
    void closeProjectWindows();
    int openComparisonCount() const;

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
    // Fits every event across the view, and gives the Timeline dock the height its rows
    // need when it is too low for them, as far as the window has room.
    void fitTimeline();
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
    // The timeline's context menu: "New Event…", and for an event (a non-null id) the
    // actions on it.
    void showTimelineEventMenu(const core::ContentId& eventId, const QPoint& globalPosition);
    void fillTimelineEventMenu(QMenu* menu, const core::ContentId& eventId);

    // Asks for a span of years and a detail, then a file, and writes the span there as a PNG
    // image or a one-page PDF (timelinecontrollerexport.cpp).
    void exportTimeline();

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
    // False, with a message, when the project has no timeline to put an event on.
    bool mayAddEvent();
    app::Workspace* currentWorkspace() const { return &workspace(); }
    core::TimelineEvent* findEvent(const core::ContentId& id) const;
    void refreshTimeline();
    void refreshTimelineAndConflicts();
    void pushViewSettings(core::TimelineViewSettings settings);
    bool runEventDialog(const core::TimelineEventData& data, core::ContentId editedId,
                        core::TimelineEventData& result);

    // Tool bar construction.
    void createTimelineContainer();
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

    // Shorthands of the context's panels.
    QWidget* window_;
    MainWindowPrompts& prompts_;
    TimelinePanel* timeline_;
    TimelineConflictPanel* conflicts_;
    QPointer<MapPanel> maps_;
    QList<QPointer<CompareTimelinesDialog>> comparisons_;

    QWidget* container_ = nullptr;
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
    // The timeline the writer made or added an event to last: + Event offers it.
    core::ContentId recentTimelineId_;
};

} // namespace ks::desktop

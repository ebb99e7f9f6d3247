// The Timeline dock's tool bar with its drop-down menus, and the timeline's context menu.
// Menus that show project data are rebuilt each time they open, so they never show a stale
// timeline; the buttons whose texts count filtered or hidden lanes follow the panel's signals.

#include "desktop/mainwindow/timeline/timelinecontroller.h"

#include "app/frame/timelineviewpresets.h"
#include "app/storage/settings.h"
#include "app/storage/workspace.h"
#include "core/document.h"
#include "core/project.h"
#include "desktop/mainwindow/toolbars.h"
#include "desktop/timeline/timelinepanel.h"

#include <QAction>
#include <QActionGroup>
#include <QKeySequence>
#include <QMenu>
#include <QPoint>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ks::desktop {

namespace {

// Builds the tool bar once, left to right, and hangs a menu on most of its drop-down needs through
// aboutToShow, which fills the menu or sets its check marks just before it opens. Entries either
// call the controller's actions or talk to the timeline panel directly: filters, the active
// reckoning and lifespans are panel state, while arrangements and presets go through the project's
// view settings. Entries capture ids, keys or indexes by value, because the data read while
// filling may be gone when one is chosen. createTimelineContainer() has to run first, since the
// other builders add to the tool bar it makes.
constexpr auto showLifespansKey = u"timeline/showLifespans";

// Empties a menu that is about to be filled again, with the submenus and action groups the
// last filling made: clear() alone leaves those behind as children of the menu.
void resetMenu(QMenu* menu)
{
    // clear() deletes the actions the menu owns, but the action that stands for a submenu belongs
    // to that submenu. Deleting the submenus takes their own entries and nested children along, so
    // direct children are enough here. Without these steps each opening would leave another set
    // behind.
    menu->clear();
    qDeleteAll(menu->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
    qDeleteAll(menu->findChildren<QActionGroup*>(Qt::FindDirectChildrenOnly));
}

// The counted text carries a %1 for the number: a count of 3 turns "Filter (%1) ▾" into "Filter
// (3) ▾", and a count of 0 gives the plain text without brackets.
QString countedText(const QString& plain, const QString& counted, qsizetype count)
{
    return count == 0 ? plain : counted.arg(count);
}

} // namespace

// The namespace is spelled out because this member has the same name and would hide the free
// function. The button pointer is optional; callers pass it when they change the button's text
// later.
QMenu* TimelineController::addMenuButton(const QString& text, QToolButton** button)
{
    return desktop::addMenuButton(toolBar_, text, button);
}

// The tool bar must be made before anything else here, as the add functions use toolBar_. The
// order of the calls is the order of the entries on the bar.
void TimelineController::createTimelineContainer()
{
    toolBar_ = makeTextToolBar();
    auto* container = stackInDock(toolBar_, timeline_);
    container_ = container;

    connect(toolBar_->addAction(tr("+ Timeline")), &QAction::triggered, this,
            [this] { newTimeline(); });
    connect(toolBar_->addAction(tr("+ Event")), &QAction::triggered, this,
            [this] { newTimelineEvent(); });
    connect(toolBar_->addAction(tr("Generate from Scenes")), &QAction::triggered, this,
            [this] { generateTimeline(); });
    toolBar_->addSeparator();

    // The zoom keys act while the focus is anywhere inside the Timeline dock.
    const auto addZoom = [this, container](const QString& text, const QString& toolTip,
                                           const QKeySequence& keys, auto operation) {
        QAction* action = toolBar_->addAction(text);
        action->setToolTip(toolTip);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // WidgetWithChildrenShortcut reaches only the widgets an action was added to and their
        // children. Adding the action to the container as well makes the keys work while the
        // timeline panel has the focus; on the tool bar alone they would need the focus there.
        container->addAction(action);
        connect(action, &QAction::triggered, timeline_, operation);
    };
    addZoom(u"\u2212"_s, tr("Zoom out (Ctrl+-)"), QKeySequence(QKeySequence::ZoomOut),
            &TimelinePanel::zoomOut);
    addZoom(u"+"_s, tr("Zoom in (Ctrl++)"), QKeySequence(QKeySequence::ZoomIn),
            &TimelinePanel::zoomIn);
    QAction* fit = toolBar_->addAction(tr("Fit"));
    fit->setToolTip(tr("Show every event (Ctrl+0)"));
    fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    fit->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    container->addAction(fit);
    // Unlike the two zoom steps this goes through the controller, because fitting may also change
    // the height of the dock and not just the panel's zoom.
    connect(fit, &QAction::triggered, this, [this] { fitTimeline(); });

    QAction* goTo = toolBar_->addAction(tr("Go to Date…"));
    goTo->setToolTip(tr("Jump to a date in this project's calendar"));
    connect(goTo, &QAction::triggered, this, [this] { goToDate(); });
    addTimelineBookmarksButton();
    toolBar_->addSeparator();

    addReckoningButton();
    addColourMenu();
    addTimelineGroupingMenus();

    QAction* view = toolBar_->addAction(tr("View…"));
    view->setToolTip(tr("Density, sizing, labels, and what the timeline draws"));
    connect(view, &QAction::triggered, this, [this] { editTimelineViewSettings(); });
    presetsMenu_ = addMenuButton(tr("Presets ▾"));
    connect(presetsMenu_, &QMenu::aboutToShow, this,
            [this] { populatePresetsMenu(presetsMenu_); });
    toolBar_->addSeparator();

    addManageMenu();
    QAction* exportAction = toolBar_->addAction(tr("Export…"));
    exportAction->setToolTip(
        tr("Export the timeline to an image or PDF at a chosen span, for print or a wall"));
    connect(exportAction, &QAction::triggered, this, [this] { exportTimeline(); });
    registerToolBar(context().toolbars, toolBar_, u"timeline"_s, tr("Timeline"));
}

// Built by hand instead of with addMenuButton(), so that the entry on the bar stays without a text
// of its own; only the button inside it has one.
void TimelineController::addTimelineBookmarksButton()
{
    auto* button = new QToolButton(toolBar_);
    button->setText(tr("Bookmarks ▾"));
    button->setToolTip(tr("Save the span you are looking at, or jump to a saved one"));
    button->setPopupMode(QToolButton::InstantPopup);
    // QToolButton::setMenu() does not take ownership, so the button is made the menu's parent and
    // deletes it.
    bookmarksMenu_ = new QMenu(button);
    button->setMenu(bookmarksMenu_);
    connect(bookmarksMenu_, &QMenu::aboutToShow, this,
            [this] { populateBookmarksMenu(bookmarksMenu_); });
    // No text on the tool-bar entry: the registry does not offer to hide it.
    toolBar_->addWidget(button);
}

// Follows the same pattern as the bookmarks button: the button owns the menu, a click opens it at
// once, and its entries are made only when it is about to show.
void TimelineController::addReckoningButton()
{
    auto* button = new QToolButton(toolBar_);
    button->setText(tr("Reckoning"));
    button->setToolTip(tr("Show timeline dates in a chosen reckoning"));
    button->setPopupMode(QToolButton::InstantPopup);
    reckoningMenu_ = new QMenu(button);
    button->setMenu(reckoningMenu_);
    connect(reckoningMenu_, &QMenu::aboutToShow, this,
            [this] { populateReckoningMenu(reckoningMenu_); });
    toolBar_->addWidget(button);
}

// These entries are fixed, so they are made once and kept. Only their check marks depend on the
// project, and syncColourMenu() sets those each time the menu opens, which also covers a mode
// changed by undo or by a preset.
void TimelineController::addColourMenu()
{
    colourMenu_ = addMenuButton(tr("Colour ▾"));
    auto* group = new QActionGroup(colourMenu_);
    group->setExclusive(true);
    const std::pair<QString, core::TimelineColorBy> modes[] = {
        {tr("No colour coding"), core::TimelineColorBy::None},
        {tr("Colour by character"), core::TimelineColorBy::Character},
        {tr("Colour by location"), core::TimelineColorBy::Location},
        {tr("Colour by tag"), core::TimelineColorBy::Tag},
        {tr("Colour by status"), core::TimelineColorBy::Status},
    };
    for (const auto& [text, mode] : modes) {
        QAction* action = colourMenu_->addAction(text);
        action->setCheckable(true);
        // The mode is stored as an int so that syncColourMenu() can find the matching entry by
        // comparing data instead of texts, which are translated.
        action->setData(int(mode));
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, mode] { setColourMode(mode); });
    }
    connect(colourMenu_, &QMenu::aboutToShow, this, [this] { syncColourMenu(colourMenu_); });
}

// Adds the group, filter, layers and lanes menus in that order, with the lifespans switch after
// them. The group entries are fixed like the colour ones; the other three menus list what the
// panel holds and are filled on opening.
void TimelineController::addTimelineGroupingMenus()
{
    groupMenu_ = addMenuButton(tr("Group ▾"));
    auto* group = new QActionGroup(groupMenu_);
    group->setExclusive(true);
    const std::pair<QString, core::TimelineGroupBy> groupings[] = {
        {tr("By timeline"), core::TimelineGroupBy::Timeline},
        {tr("By character"), core::TimelineGroupBy::Character},
        {tr("By location"), core::TimelineGroupBy::Location},
        {tr("By tag"), core::TimelineGroupBy::Tag},
        {tr("Single lane"), core::TimelineGroupBy::None},
    };
    for (const auto& [text, grouping] : groupings) {
        QAction* action = groupMenu_->addAction(text);
        action->setCheckable(true);
        action->setData(int(grouping));
        group->addAction(action);
        connect(action, &QAction::triggered, this, [this, grouping] { setGrouping(grouping); });
    }
    connect(groupMenu_, &QMenu::aboutToShow, this, [this] { syncGroupMenu(groupMenu_); });

    filterMenu_ = addMenuButton(tr("Filter ▾"), &filterButton_);
    connect(filterMenu_, &QMenu::aboutToShow, this,
            [this] { populateLaneFilterMenu(filterMenu_); });
    // The panel reports a changed filter whatever caused it, so the count on the button also
    // follows changes that were not made from this menu, such as the clearing when a preset is
    // applied.
    connect(timeline_, &TimelinePanel::laneFilterChanged, this,
            [this] { updateFilterButtonText(); });

    layersMenu_ = addMenuButton(tr("Layers ▾"), &layersButton_);
    connect(layersMenu_, &QMenu::aboutToShow, this,
            [this] { populateLayersMenu(layersMenu_); });
    connect(timeline_, &TimelinePanel::layerFilterChanged, this,
            [this] { updateLayersButtonText(); });

    addTimelineLaneMenus();
    // The signals report later changes only, so the first texts are set by hand.
    updateFilterButtonText();
    updateLayersButtonText();
}

// The arrangement signal keeps the count of hidden lanes on the button current; the call after it
// sets the first text.
void TimelineController::addTimelineLaneMenus()
{
    lanesMenu_ = addMenuButton(tr("Lanes ▾"), &lanesButton_);
    connect(lanesMenu_, &QMenu::aboutToShow, this, [this] { populateLanesMenu(lanesMenu_); });
    connect(timeline_, &TimelinePanel::laneArrangementChanged, this,
            [this] { updateLanesButtonText(); });
    updateLanesButtonText();

    lifespansAction_ = toolBar_->addAction(tr("Lifespans"));
    lifespansAction_->setToolTip(tr("Show entity lifespans (born–died) as bars on their own "
                                    "lanes"));
    lifespansAction_->setCheckable(true);
    // A missing setting counts as "false", and so does any stored text other than "true".
    const bool show = context().settings->value(showLifespansKey).value_or(u"false"_s) == u"true";
    // The switch is set before toggled is connected, so restoring the stored state does not write
    // it back. For the same reason the panel has to be told directly on the next line. Later
    // changes reach both the panel and the settings through the signal; the choice is kept there
    // and not in the project, so it is not an undo step.
    lifespansAction_->setChecked(show);
    timeline_->setShowLifespans(show);
    connect(lifespansAction_, &QAction::toggled, this, [this](bool checked) {
        timeline_->setShowLifespans(checked);
        context().settings->setValue(showLifespansKey, checked ? u"true"_s : u"false"_s);
    });
}

// A table of texts and member functions: each function is connected directly as the slot. A new
// entry needs just one more row, provided its function takes no arguments and returns nothing.
void TimelineController::addManageMenu()
{
    manageMenu_ = addMenuButton(tr("Manage ▾"));
    const std::pair<QString, void (TimelineController::*)()> entries[] = {
        {tr("Manage Timelines…"), &TimelineController::manageTimelines},
        {tr("Compare…"), &TimelineController::compareTimelines},
        {tr("Edit Calendar…"), &TimelineController::editCalendar},
        {tr("Manage Eras…"), &TimelineController::manageTimelineEras},
        {tr("Manage Markers…"), &TimelineController::manageTimelineMarkers},
    };
    for (const auto& [text, operation] : entries)
        connect(manageMenu_->addAction(text), &QAction::triggered, this, operation);
}

// The filter holds the keys that are switched off, so the number counts lanes left out, not lanes
// shown. The check on the button lets this run before the menu has been added.
void TimelineController::updateFilterButtonText()
{
    if (filterButton_) {
        filterButton_->setText(countedText(tr("Filter ▾"), tr("Filter (%1) ▾"),
                                           timeline_->laneFilter().size()));
    }
}

// Events without a layer count as one more layer, since they are filtered under the empty name:
// switching off one named layer and "(No layer)" gives "Layers (2) ▾".
void TimelineController::updateLayersButtonText()
{
    if (layersButton_) {
        layersButton_->setText(countedText(tr("Layers ▾"), tr("Layers (%1) ▾"),
                                           timeline_->layerFilter().size()));
    }
}

// Adds hidden lanes and hidden series into one number: two hidden lanes and one hidden series give
// "Lanes (3) ▾". Collapsed ones do not count, as they are still on view.
void TimelineController::updateLanesButtonText()
{
    if (!lanesButton_)
        return;
    const QStringList lanes = timeline_->lanes();
    const QStringList series = timeline_->seriesKeys();
    const qsizetype hidden =
        std::ranges::count_if(lanes, [this](const QString& key) {
            return timeline_->isLaneHidden(key);
        }) +
        std::ranges::count_if(series, [this](const QString& key) {
            return timeline_->isSeriesHidden(key);
        });
    lanesButton_->setText(countedText(tr("Lanes ▾"), tr("Lanes (%1) ▾"), hidden));
}

// Saving the current span is offered even without bookmarks. The managing entry is left out by the
// early return until there is something to manage.
void TimelineController::populateBookmarksMenu(QMenu* menu)
{
    resetMenu(menu);
    connect(menu->addAction(tr("Save current span…")), &QAction::triggered, this,
            [this] { saveTimelineBookmark(); });
    menu->addSeparator();
    const app::Workspace* current = currentWorkspace();
    if (!current || current->project()->timelineBookmarks().empty()) {
        menu->addAction(tr("(no bookmarks yet)"))->setEnabled(false);
        return;
    }
    for (const core::TimelineBookmark& bookmark : current->project()->timelineBookmarks()) {
        const QString title = bookmark.name.isEmpty() ? tr("(unnamed bookmark)") : bookmark.name;
        // The two minutes are copied because the bookmark is a reference into the project's list,
        // which may have changed by the time the entry is chosen. Jumping only moves the view and
        // leaves the project alone.
        const qint64 start = bookmark.startMinute;
        const qint64 end = bookmark.endMinute;
        connect(menu->addAction(title), &QAction::triggered, this,
                [this, start, end] { timeline_->fitToView(start, end); });
    }
    menu->addSeparator();
    connect(menu->addAction(tr("Manage Bookmarks…")), &QAction::triggered, this,
            [this] { manageTimelineBookmarks(); });
}

// A reckoning is known here by its position in the panel's list of names, and the same position is
// handed back to setActiveReckoning(). Names therefore need not be unique, but the menu has to be
// refilled after the list changes, which happens on opening.
void TimelineController::populateReckoningMenu(QMenu* menu)
{
    resetMenu(menu);
    auto* group = new QActionGroup(menu);
    group->setExclusive(true);
    const QStringList labels = timeline_->reckoningNames();
    for (int i = 0; i < labels.size(); ++i) {
        QAction* action = menu->addAction(labels[i]);
        action->setCheckable(true);
        action->setChecked(i == timeline_->activeReckoning());
        group->addAction(action);
        connect(action, &QAction::triggered, this,
                [this, i] { timeline_->setActiveReckoning(i); });
    }
    menu->addSeparator();
    connect(menu->addAction(tr("Manage Reckonings…")), &QAction::triggered, this,
            [this] { manageReckonings(); });
}

// Sets the check marks from the project's settings. setChecked() does not emit triggered, so
// syncing the menu does not call setColourMode() and pushes no change. The isValid() test matters
// because an action without data would read as 0 and could match a mode.
void TimelineController::syncColourMenu(QMenu* menu)
{
    const app::Workspace* current = currentWorkspace();
    if (!current)
        return;
    const int mode = int(current->project()->timelineViewSettings().colorBy);
    for (QAction* action : menu->actions())
        action->setChecked(action->data().isValid() && action->data().toInt() == mode);
}

// Works like syncColourMenu(), with the grouping stored in each action's data.
void TimelineController::syncGroupMenu(QMenu* menu)
{
    const app::Workspace* current = currentWorkspace();
    if (!current)
        return;
    const int grouping = int(current->project()->timelineViewSettings().groupBy);
    for (QAction* action : menu->actions())
        action->setChecked(action->data().isValid() && action->data().toInt() == grouping);
}

// A check mark means the lane is shown, while the panel stores the lanes that are filtered out.
// Both the reading and the setting therefore negate: unticking "Mara" passes true to
// setLaneFiltered() for that key.
void TimelineController::populateLaneFilterMenu(QMenu* menu)
{
    resetMenu(menu);
    const QStringList lanes = timeline_->lanes();
    if (lanes.isEmpty()) {
        menu->addAction(tr("No lanes to filter"))->setEnabled(false);
        return;
    }
    const QStringList filtered = timeline_->laneFilter();
    QAction* showAll = menu->addAction(tr("Show all lanes"));
    // With an empty filter all lanes are already shown and there is nothing to clear.
    showAll->setEnabled(!filtered.isEmpty());
    connect(showAll, &QAction::triggered, this, [this] { timeline_->clearLaneFilter(); });
    menu->addSeparator();
    for (const QString& key : lanes) {
        QAction* action = menu->addAction(key);
        action->setCheckable(true);
        action->setChecked(!filtered.contains(key));
        connect(action, &QAction::triggered, this,
                [this, key](bool shown) { timeline_->setLaneFiltered(key, !shown); });
    }
}

// Works like the lane filter, except that events without a layer get an entry too. The menu counts
// as empty only when there are neither layers nor such events; a project with just unlayered
// events still gets "(No layer)".
void TimelineController::populateLayersMenu(QMenu* menu)
{
    resetMenu(menu);
    const QStringList layers = timeline_->layers();
    if (layers.isEmpty() && !timeline_->hasUnlayeredEvents()) {
        menu->addAction(tr("No layers yet"))->setEnabled(false);
        return;
    }
    const QStringList filtered = timeline_->layerFilter();
    QAction* showAll = menu->addAction(tr("Show all layers"));
    showAll->setEnabled(!filtered.isEmpty());
    connect(showAll, &QAction::triggered, this, [this] { timeline_->clearLayerFilter(); });
    menu->addSeparator();
    // The filter is captured by reference, which holds only while this function runs. The slot
    // inside outlives it and copies the layer name instead.
    const auto addLayer = [this, menu, &filtered](const QString& text, const QString& layer) {
        QAction* action = menu->addAction(text);
        action->setCheckable(true);
        action->setChecked(!filtered.contains(layer));
        connect(action, &QAction::triggered, this,
                [this, layer](bool shown) { timeline_->setLayerFiltered(layer, !shown); });
    };
    for (const QString& layer : layers)
        addLayer(layer, layer);
    // Events without a layer are filtered under the empty layer name.
    if (timeline_->hasUnlayeredEvents())
        addLayer(tr("(No layer)"), QString());
}

// Fills up to two sections. Lanes need at least two to appear, while a single series is enough for
// its section. With one lane and two series the lanes are skipped and the series follow; with one
// lane and no series only the disabled note remains.
void TimelineController::populateLanesMenu(QMenu* menu)
{
    resetMenu(menu);
    const QStringList lanes = timeline_->lanes();
    const QStringList series = timeline_->seriesKeys();
    const app::Workspace* current = currentWorkspace();
    if (lanes.size() >= 2 && current) {
        const core::TimelineViewSettings& settings = current->project()->timelineViewSettings();
        const core::TimelineGroupBy grouping = settings.groupBy;
        QAction* reset = menu->addAction(tr("Reset lane arrangement"));
        // Arrangements are stored per grouping. One made while grouping by character does not
        // enable the reset while the timeline is grouped by location.
        reset->setEnabled(std::ranges::any_of(settings.laneArrangements, [grouping](
                                                  const core::TimelineLaneArrangement& entry) {
            return entry.groupBy == grouping;
        }));
        // An empty list stands for no arrangement. The grouping is the one in force when the menu
        // opened.
        connect(reset, &QAction::triggered, this,
                [this, grouping] { applyTimelineLaneArrangement(grouping, {}); });
        menu->addSeparator();
        for (int i = 0; i < lanes.size(); ++i)
            addTimelineLaneSubmenu(menu, lanes[i], i, int(lanes.size()));
    }
    if (lanes.size() < 2 && series.isEmpty()) {
        menu->addAction(tr("No lanes to arrange"))->setEnabled(false);
        return;
    }
    if (!series.isEmpty() && current) {
        menu->addSeparator();
        menu->addSection(tr("Series"));
        QAction* reset = menu->addAction(tr("Reset series arrangement"));
        reset->setEnabled(!current->project()->timelineViewSettings().seriesArrangements.empty());
        connect(reset, &QAction::triggered, this,
                [this] { applyTimelineSeriesArrangement({}); });
        for (int i = 0; i < series.size(); ++i)
            addTimelineSeriesSubmenu(menu, series[i], i, int(series.size()));
    }
}

// The replacement title is for display only. The key is handed on unchanged, even when empty,
// because the arrangement entries are matched by it.
void TimelineController::addTimelineLaneSubmenu(QMenu* menu, const QString& key, int index,
                                             int count)
{
    addArrangementSubmenu(menu, key.isEmpty() ? tr("(unnamed lane)") : key, tr("Hide lane"),
                          index, count, timeline_->isLaneCollapsed(key),
                          timeline_->isLaneHidden(key), false, key);
}

// The series counterpart of addTimelineLaneSubmenu(); the true near the end sends the submenu's
// actions to the series arrangement.
void TimelineController::addTimelineSeriesSubmenu(QMenu* menu, const QString& key, int index,
                                               int count)
{
    addArrangementSubmenu(menu, key.isEmpty() ? tr("(unnamed series)") : key,
                          tr("Hide series"), index, count, timeline_->isSeriesCollapsed(key),
                          timeline_->isSeriesHidden(key), true, key);
}

// Serves lanes and series alike. The caller passes the current state in, and the series flag
// decides which arrangement the entries read and store.
void TimelineController::addArrangementSubmenu(QMenu* menu, const QString& title,
                                            const QString& hideText, int index, int count,
                                            bool collapsed, bool hidden, bool series,
                                            const QString& key)
{
    QMenu* submenu = menu->addMenu(title);
    QAction* up = submenu->addAction(tr("Move Up"));
    // With three entries, index 0 cannot move up and index 2 cannot move down. A single entry has
    // both moves disabled.
    up->setEnabled(index >= 1);
    QAction* down = submenu->addAction(tr("Move Down"));
    down->setEnabled(index < count - 1);
    // Moves go by index and not by key, so they rely on the order the menu was filled with;
    // refilling on each opening keeps the two in step.
    const auto shift = [this, series, index](int delta) {
        if (series)
            moveTimelineSeries(index, delta);
        else
            moveTimelineLane(index, delta);
    };
    connect(up, &QAction::triggered, this, [shift] { shift(-1); });
    connect(down, &QAction::triggered, this, [shift] { shift(+1); });
    submenu->addSeparator();

    // Sets one flag on the entries of this key and stores the arrangement when that changed
    // anything.
    const auto setFlag = [this, series, key](bool core::TimelineSeriesArrangement::*flag,
                                             bool value) {
        // The whole arrangement is read afresh on the click and stored whole, so the other entries
        // keep their order and flags.
        std::vector<core::TimelineSeriesArrangement> entries =
            series ? currentSeriesArrangement() : currentLaneArrangement();
        bool changed = false;
        for (core::TimelineSeriesArrangement& entry : entries) {
            // Compares before writing, so a click that leaves the value as it was, or a key that
            // is no longer in the arrangement, stores nothing and adds no undo step.
            if (entry.label == key && entry.*flag != value) {
                entry.*flag = value;
                changed = true;
            }
        }
        if (!changed || !currentWorkspace())
            return;
        // Lanes are stored under the grouping in force now, the same one currentLaneArrangement()
        // is expected to describe, while series have one arrangement without a grouping.
        if (series)
            applyTimelineSeriesArrangement(entries);
        else
            applyTimelineLaneArrangement(project().timelineViewSettings().groupBy,
                                         entries);
    };
    QAction* collapse = submenu->addAction(tr("Collapse"));
    collapse->setCheckable(true);
    collapse->setChecked(collapsed);
    // Qt flips a checkable action before it emits triggered, so the argument is already the new
    // state.
    connect(collapse, &QAction::triggered, this, [setFlag](bool checked) {
        setFlag(&core::TimelineSeriesArrangement::collapsed, checked);
    });
    QAction* hide = submenu->addAction(hideText);
    hide->setCheckable(true);
    hide->setChecked(hidden);
    connect(hide, &QAction::triggered, this, [setFlag](bool checked) {
        setFlag(&core::TimelineSeriesArrangement::hidden, checked);
    });
}

// Lists the presets that app::timelineViewPresets() makes from the project's own. Choosing one
// replaces the view settings as a whole instead of merging them.
void TimelineController::populatePresetsMenu(QMenu* menu)
{
    resetMenu(menu);
    const app::Workspace* current = currentWorkspace();
    if (current) {
        const core::Project& project = *current->project();
        const core::TimelineViewSettings& settings = project.timelineViewSettings();
        const std::vector<core::TimelineViewPreset> presets =
            app::timelineViewPresets(project.timelineViewPresets());
        for (std::size_t i = 0; i < presets.size(); ++i) {
            QAction* action = menu->addAction(presets[i].name);
            action->setCheckable(true);
            // The mark compares complete settings, so it disappears once a single one differs from
            // the preset. Two presets with equal settings are both marked, which is why there is
            // no exclusive group.
            action->setChecked(presets[i].settings == settings);
            connect(action, &QAction::triggered, this, [this, i] {
                if (!currentWorkspace())
                    return;
                // The list is built again: the project may have changed since the menu opened.
                const core::Project& project = *currentWorkspace()->project();
                const std::vector<core::TimelineViewPreset> now =
                    app::timelineViewPresets(project.timelineViewPresets());
                // The index may lie past the end of the new list, and a preset that is already in
                // force would only add an undo step without effect.
                if (i >= now.size() || now[i].settings == project.timelineViewSettings())
                    return;
                pushViewSettings(now[i].settings);
                // The lane filter belongs to the panel and is not part of the preset. A preset can
                // change the grouping, and the filtered keys would then name lanes of the old one.
                timeline_->clearLaneFilter();
                refreshTimeline();
            });
        }
    }
    menu->addSeparator();
    connect(menu->addAction(tr("Save Current View as Preset…")), &QAction::triggered, this,
            [this] { saveTimelinePreset(); });
    QAction* manage = menu->addAction(tr("Manage Presets…"));
    // Looks at the project's own presets and not at the list shown above.
    manage->setEnabled(current && !current->project()->timelineViewPresets().empty());
    connect(manage, &QAction::triggered, this, [this] { manageTimelineViewPresets(); });
}

// Searches all objects of the project for a first child, since children point to their parent and
// the event is asked for no list of them. The cost grows with the project, but is paid only when
// the menu is filled.
void TimelineController::addTimelineEventCollapseAction(QMenu* menu, const core::ContentId& id)
{
    const core::TimelineEvent* event = findEvent(id);
    if (!event)
        return;
    const auto& objects = currentWorkspace()->project()->objects();
    const bool hasChildren = std::ranges::any_of(objects, [&id](const auto& entry) {
        // An event that names itself as its parent does not count as its own child. The kind is
        // checked first because the cast below is unchecked.
        if (entry.first == id || entry.second->kind() != core::ObjectKind::TimelineEvent)
            return false;
        return static_cast<const core::TimelineEvent&>(*entry.second).parentId() == id;
    });
    if (!hasChildren)
        return;
    connect(menu->addAction(event->collapsed() ? tr("Expand") : tr("Collapse")),
            &QAction::triggered, this, [this, id] { toggleEventCollapsed(id); });
}

// exec() returns only after the menu has closed, so the menu can live on the stack. Filling it is
// a separate step, which lets the entries be built without showing anything.
void TimelineController::showTimelineEventMenu(const core::ContentId& eventId,
                                               const QPoint& globalPosition)
{
    QMenu menu(window_);
    fillTimelineEventMenu(&menu, eventId);
    menu.exec(globalPosition);
}

// A null id, or one that no longer belongs to an event, leaves the menu with "New Event…" alone.
void TimelineController::fillTimelineEventMenu(QMenu* menu, const core::ContentId& eventId)
{
    connect(menu->addAction(tr("New Event…")), &QAction::triggered, this,
            [this] { newTimelineEvent(); });
    const core::TimelineEvent* event = findEvent(eventId);
    if (!event)
        return;
    // Every entry captures the id: the event is looked up again when the entry runs.
    const core::ContentId id = eventId;
    menu->addSeparator();
    connect(menu->addAction(tr("Edit Event…")), &QAction::triggered, this,
            [this, id] { editTimelineEvent(id); });
    addTimelineEventCollapseAction(menu, id);

    const std::vector<core::ContentId>& scenes = event->sceneIds();
    // The scene id is copied into the slot, as the list it comes from belongs to the event.
    const auto open = [this](QAction* action, const core::ContentId& scene) {
        connect(action, &QAction::triggered, this,
                [this, scene] { services().openObject(scene); });
    };
    // One scene opens directly, several get a submenu with their titles, and with none the entry
    // is left out. An id without a document is still listed, under a placeholder title.
    if (scenes.size() == 1) {
        open(menu->addAction(tr("Open Scene")), scenes.front());
    } else if (scenes.size() > 1) {
        QMenu* sceneMenu = menu->addMenu(tr("Open Scene"));
        for (const core::ContentId& scene : scenes) {
            const auto* document = project().findAs<core::Document>(scene);
            open(sceneMenu->addAction(document ? document->title() : tr("(missing scene)")),
                 scene);
        }
    }

    connect(menu->addAction(tr("Duplicate Event")), &QAction::triggered, this,
            [this, id] { duplicateTimelineEvent(id); });
    connect(menu->addAction(tr("Set Colour…")), &QAction::triggered, this,
            [this, id] { editTimelineEventColour(id); });
    // Offered only while the event has a colour of its own; the meaning is cleared with it.
    if (!event->styleColor().isEmpty()) {
        connect(menu->addAction(tr("Clear Colour")), &QAction::triggered, this,
                [this, id] { applyTimelineEventColour(id, {}, {}); });
    }
    connect(menu->addAction(tr("Delete Event")), &QAction::triggered, this,
            [this, id] { deleteTimelineEvent(id); });
}

} // namespace ks::desktop

// The timeline tool bar's menus and view actions: which entries they offer, which changes are
// undoable view-settings steps and which are the panel's own filters, and the management
// dialogs' results.

#include "timelinecontrollerfixture.h"

#include "app/frame/timelineviewpresets.h"
#include "core/document.h"
#include "desktop/timeline/comparetimelinesdialog.h"
#include "desktop/timeline/managebookmarksdialog.h"
#include "desktop/timeline/managereckoningsdialog.h"
#include "desktop/timeline/timelineviewsettingsdialog.h"
#include "support/qtprinters.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

using ks::core::ContentId;
using ks::core::TimelineGroupBy;
using ks::core::TimelineViewSettings;

class TimelineMenusTest : public ks::test::TimelineControllerFixture
{
protected:
    void SetUp() override
    {
        // The base class builds actions_, so it has to run before the container is fetched.
        TimelineControllerFixture::SetUp();
        container_ = actions_->container();
        container_->setParent(window_);
    }

    // Three timelines, so three lanes when grouping by timeline.
    void addThreeLanes()
    {
        // One event per timeline, each at minutes 0 to 10, gives every timeline a lane of its own.
        for (const QString& title : {u"Alpha"_s, u"Beta"_s, u"Gamma"_s})
            addEvent(addTimeline(title), title + u" event"_s, 0, 10);
        // The objects were added behind the panel's back, without a command, so the lanes are
        // rebuilt explicitly before they are compared.
        timeline_->refresh();
        ASSERT_EQ(timeline_->lanes(), QStringList({u"Alpha"_s, u"Beta"_s, u"Gamma"_s}));
    }

    // Returns a reference into the project, so each call reads the settings as they are after the
    // latest step or undo.
    const TimelineViewSettings& viewSettings() { return project().timelineViewSettings(); }

    QWidget* container_ = nullptr;
};

TEST_F(TimelineMenusTest, BookmarksMenuOffersSavedSpans)
{
    QMenu* menu = actions_->bookmarksMenu();
    actions_->populateBookmarksMenu(menu);
    EXPECT_EQ(texts(menu),
              QStringList({u"Save current span…"_s, u"---"_s, u"(no bookmarks yet)"_s}));
    // The last entry is a placeholder that only informs, so it cannot be triggered.
    EXPECT_FALSE(menu->actions().last()->isEnabled());

    // Bookmarks set directly on the project leave no undo step, which is why the count at the end
    // is 1. The second one has no name, to show the text that stands in for it.
    project().setTimelineBookmarks({{u"Act Two"_s, 1000, 5000}, {QString(), 0, 10}});
    // The same menu is filled again. The exact list expected next shows that filling replaces the
    // old entries instead of adding to them.
    actions_->populateBookmarksMenu(menu);
    EXPECT_EQ(texts(menu), QStringList({u"Save current span…"_s, u"---"_s, u"Act Two"_s,
                                        u"(unnamed bookmark)"_s, u"---"_s,
                                        u"Manage Bookmarks…"_s}));

    // Saving appends the visible span under the trimmed name.
    answer({u"  War  "_s});
    // Triggering asks for the name, so the answer has to be queued first.
    entry(menu, u"Save current span…"_s)->trigger();
    // The two bookmarks set above and the one just saved make three, with the new one at the back.
    ASSERT_EQ(project().timelineBookmarks().size(), 3u);
    const ks::core::TimelineBookmark& saved = project().timelineBookmarks().back();
    EXPECT_EQ(saved.name, u"War"_s);
    EXPECT_EQ(saved.startMinute, timeline_->visibleStartInstant());
    EXPECT_EQ(saved.endMinute, timeline_->visibleEndInstant());
    EXPECT_EQ(stack().undoText(), u"Set timeline bookmarks"_s);
    // A cancelled name prompt saves nothing: the count stays at the one step from the save before.
    answer({std::nullopt});
    actions_->saveTimelineBookmark();
    EXPECT_EQ(stack().count(), 1);
}

TEST_F(TimelineMenusTest, GroupingAndColourPushOnlyRealChanges)
{
    addThreeLanes();
    // Grouping by timeline and no colour coding are what the project starts with, so neither call
    // may push a step.
    actions_->setGrouping(TimelineGroupBy::Timeline);
    actions_->setColourMode(ks::core::TimelineColorBy::None);
    EXPECT_EQ(stack().count(), 0);

    // A filter names lanes of the current grouping. Changing the grouping has to empty it, which
    // the check after the menu choice confirms.
    timeline_->setLaneFiltered(u"Beta"_s, true);
    entry(actions_->groupMenu(), u"By character"_s)->trigger();
    EXPECT_EQ(viewSettings().groupBy, TimelineGroupBy::Character);
    EXPECT_EQ(stack().undoText(), u"Change timeline view"_s);
    EXPECT_TRUE(timeline_->laneFilter().isEmpty());

    entry(actions_->colourMenu(), u"Colour by tag"_s)->trigger();
    EXPECT_EQ(viewSettings().colorBy, ks::core::TimelineColorBy::Tag);
    // The menu choices so far are one step each: the grouping first, then the colour.
    EXPECT_EQ(stack().count(), 2);

    // The check mark follows the project, also after an undo.
    stack().undo();
    // The undo took back only the colour step, so colour returns to none while the grouping stays
    // by character. The menus are synced explicitly before their check marks are read.
    actions_->syncColourMenu(actions_->colourMenu());
    EXPECT_TRUE(entry(actions_->colourMenu(), u"No colour coding"_s)->isChecked());
    EXPECT_FALSE(entry(actions_->colourMenu(), u"Colour by tag"_s)->isChecked());
    actions_->syncGroupMenu(actions_->groupMenu());
    EXPECT_TRUE(entry(actions_->groupMenu(), u"By character"_s)->isChecked());
}

TEST_F(TimelineMenusTest, MovingLanesIsOneViewStepEachAndStopsAtTheEnds)
{
    addThreeLanes();
    // With three lanes the valid positions are 0 to 2. Moving lane 0 up aims at -1 and moving lane
    // 2 down aims at 3, so both are ignored without a step.
    actions_->moveTimelineLane(0, -1);
    actions_->moveTimelineLane(2, +1);
    EXPECT_EQ(stack().count(), 0);

    // Lane 0 moves one place down, so Alpha and Beta change places.
    actions_->moveTimelineLane(0, +1);
    EXPECT_EQ(timeline_->lanes(), QStringList({u"Beta"_s, u"Alpha"_s, u"Gamma"_s}));
    EXPECT_EQ(stack().undoText(), u"Change timeline view"_s);
    // Alpha now stands at index 1, so moving that index up restores the first order. This is a new
    // step and not an undo, hence the count of 2.
    actions_->moveTimelineLane(1, -1);
    EXPECT_EQ(timeline_->lanes(), QStringList({u"Alpha"_s, u"Beta"_s, u"Gamma"_s}));
    EXPECT_EQ(stack().count(), 2);

    // The arrangement as it stands changes nothing.
    actions_->applyTimelineLaneArrangement(TimelineGroupBy::Timeline,
                                           actions_->currentLaneArrangement());
    EXPECT_EQ(stack().count(), 2);
}

TEST_F(TimelineMenusTest, ResetLaneArrangementKeepsOtherGroupings)
{
    addThreeLanes();
    TimelineViewSettings settings = viewSettings();
    // One arrangement belongs to the grouping in force and one to another. Reset may drop Gamma's,
    // since lanes are grouped by timeline here, but must keep Hero's.
    settings.laneArrangements = {{TimelineGroupBy::Character, u"Hero"_s, true, false},
                                 {TimelineGroupBy::Timeline, u"Gamma"_s, false, false}};
    project().setTimelineViewSettings(settings);
    timeline_->refresh();

    QMenu* menu = actions_->lanesMenu();
    actions_->populateLanesMenu(menu);
    // The entry is enabled because the current grouping has a stored arrangement to remove.
    QAction* reset = entry(menu, u"Reset lane arrangement"_s);
    ASSERT_TRUE(reset && reset->isEnabled());
    reset->trigger();
    ASSERT_EQ(viewSettings().laneArrangements.size(), 1u);
    EXPECT_EQ(viewSettings().laneArrangements[0].label, u"Hero"_s);

    // The menu is filled again because the enabled state is worked out when it is filled. Only the
    // arrangement for characters is left, so nothing remains to reset for timelines.
    actions_->populateLanesMenu(menu);
    EXPECT_FALSE(entry(menu, u"Reset lane arrangement"_s)->isEnabled());
    // mid(2) skips the first two entries, leaving the lanes themselves in their unarranged order.
    EXPECT_EQ(texts(menu).mid(2), QStringList({u"Alpha"_s, u"Beta"_s, u"Gamma"_s}));
}

TEST_F(TimelineMenusTest, HidingALaneIsUndoableWhileFilteringIsNot)
{
    addThreeLanes();
    QToolButton* lanesButton = actions_->lanesButton();
    QToolButton* filterButton = actions_->filterButton();
    EXPECT_EQ(lanesButton->text(), u"Lanes ▾"_s);

    actions_->populateLaneFilterMenu(actions_->filterMenu());
    // Without a filter there is nothing to show again, so the entry is disabled.
    EXPECT_FALSE(entry(actions_->filterMenu(), u"Show all lanes"_s)->isEnabled());
    QAction* beta = entry(actions_->filterMenu(), u"Beta"_s);
    // Checked means shown. Triggering unchecks Beta and puts it into the filter list, which
    // therefore names the lanes left out and not those kept.
    ASSERT_TRUE(beta->isChecked());
    beta->trigger();
    EXPECT_EQ(timeline_->laneFilter(), QStringList(u"Beta"_s));
    EXPECT_EQ(filterButton->text(), u"Filter (1) ▾"_s);
    EXPECT_EQ(lanesButton->text(), u"Lanes ▾"_s);
    // The filter belongs to the panel and not to the project, so no step is pushed and undo cannot
    // bring it back.
    EXPECT_EQ(stack().count(), 0);
    // Refilled so that the menu reflects the filter just set.
    actions_->populateLaneFilterMenu(actions_->filterMenu());
    entry(actions_->filterMenu(), u"Show all lanes"_s)->trigger();
    EXPECT_EQ(filterButton->text(), u"Filter ▾"_s);

    QMenu* lanes = actions_->lanesMenu();
    actions_->populateLanesMenu(lanes);
    QMenu* gamma = entry(lanes, u"Gamma"_s)->menu();
    ASSERT_NE(gamma, nullptr);
    EXPECT_EQ(texts(gamma), QStringList({u"Move Up"_s, u"Move Down"_s, u"---"_s,
                                         u"Collapse"_s, u"Hide lane"_s}));
    // Gamma is the last of three lanes, so it has no place below it to move to.
    EXPECT_FALSE(entry(gamma, u"Move Down"_s)->isEnabled());
    entry(gamma, u"Hide lane"_s)->trigger();
    EXPECT_TRUE(timeline_->isLaneHidden(u"Gamma"_s));
    EXPECT_EQ(stack().undoText(), u"Change timeline view"_s);
    // Each button counts its own kind: one hidden lane shows on the lanes button, while the filter
    // button stays without a number.
    EXPECT_EQ(lanesButton->text(), u"Lanes (1) ▾"_s);
    EXPECT_EQ(filterButton->text(), u"Filter ▾"_s);

    stack().undo();
    // The undo changes the project's settings; the panel is refreshed before the button text is
    // read again.
    timeline_->refresh();
    EXPECT_EQ(lanesButton->text(), u"Lanes ▾"_s);
}

TEST_F(TimelineMenusTest, OneLaneAloneHasNothingToArrange)
{
    // A single lane leaves nothing to reorder or hide against, so the menu holds just one line of
    // explanation.
    addEvent(addTimeline(u"Only"_s), u"Alone"_s, 0);
    timeline_->refresh();
    actions_->populateLanesMenu(actions_->lanesMenu());
    EXPECT_EQ(texts(actions_->lanesMenu()), QStringList(u"No lanes to arrange"_s));

    // Repeated opening does not pile up submenus under the menu.
    addEvent(addTimeline(u"Second"_s), u"Other"_s, 0);
    timeline_->refresh();
    // Three fills with two lanes would leave six submenus if the old ones stayed behind as
    // children; two are expected, one per lane.
    for (int i = 0; i < 3; ++i)
        actions_->populateLanesMenu(actions_->lanesMenu());
    EXPECT_EQ(actions_->lanesMenu()->findChildren<QMenu*>(Qt::FindDirectChildrenOnly).size(),
              2);
}

TEST_F(TimelineMenusTest, PresetsAreCheckedOnlyWhenEqualInEveryField)
{
    const std::vector<ks::core::TimelineViewPreset> builtIn =
        ks::app::builtInTimelineViewPresets();
    // The test needs two presets: the second as the settings in force and the first to switch to.
    ASSERT_GE(builtIn.size(), 2u);
    // Setting them directly leaves the stack empty, so the count after triggering the same preset
    // can be checked against 0.
    project().setTimelineViewSettings(builtIn[1].settings);

    QMenu* menu = actions_->presetsMenu();
    actions_->populatePresetsMenu(menu);
    EXPECT_TRUE(entry(menu, builtIn[1].name)->isChecked());
    // This project was given no presets of its own, so there is nothing to manage.
    EXPECT_FALSE(entry(menu, u"Manage Presets…"_s)->isEnabled());
    // Choosing the preset already in force changes no field and so pushes no step.
    entry(menu, builtIn[1].name)->trigger();
    EXPECT_EQ(stack().count(), 0);

    // One differing field is enough to lose the check mark.
    TimelineViewSettings almost = builtIn[1].settings;
    // The presets' other fields stay equal; only a series arrangement is added, a field that a
    // comparison of the plain switches alone would miss.
    almost.seriesArrangements.push_back({u"Gold"_s, true, false});
    project().setTimelineViewSettings(almost);
    actions_->populatePresetsMenu(menu);
    EXPECT_FALSE(entry(menu, builtIn[1].name)->isChecked());

    // The settings now differ from this preset, so choosing it is a real change and becomes a
    // step.
    entry(menu, builtIn[0].name)->trigger();
    EXPECT_EQ(viewSettings(), builtIn[0].settings);
    EXPECT_EQ(stack().undoText(), u"Change timeline view"_s);
}

TEST_F(TimelineMenusTest, SavingAPresetUnderAnExistingNameReplacesItInPlace)
{
    // The stored presets and the current settings differ in two fields, so the checks below can
    // tell a replaced preset from an untouched one.
    TimelineViewSettings old;
    old.showLabels = false;
    project().setTimelineViewPresets({{u"Mine"_s, old}, {u"Other"_s, old}});
    TimelineViewSettings current;
    current.colorBy = ks::core::TimelineColorBy::Status;
    project().setTimelineViewSettings(current);

    // "Mine" is already at index 0: the size stays 2, that entry takes the current settings and
    // its neighbour keeps the old ones.
    answer({u"Mine"_s});
    actions_->saveTimelinePreset();
    ASSERT_EQ(project().timelineViewPresets().size(), 2u);
    EXPECT_EQ(project().timelineViewPresets()[0].name, u"Mine"_s);
    EXPECT_EQ(project().timelineViewPresets()[0].settings, current);
    EXPECT_EQ(project().timelineViewPresets()[1].settings, old);

    // A name not yet in the list is appended, which makes three presets. The two saves are the two
    // steps on the stack.
    answer({u"New"_s});
    actions_->saveTimelinePreset();
    EXPECT_EQ(project().timelineViewPresets().size(), 3u);
    EXPECT_EQ(stack().count(), 2);
}

TEST_F(TimelineMenusTest, LifespansFollowTheExactSettingText)
{
    struct Row
    {
        std::optional<QString> stored;
        bool on;
    };
    // Only the exact text "true" switches lifespans on. Another case, another word or a missing
    // key all mean off.
    const Row rows[] = {{u"true"_s, true}, {u"TRUE"_s, false}, {u"false"_s, false},
                        {std::nullopt, false}};
    for (const Row& row : rows) {
        // Each row gets a context of its own, so no setting written by an earlier row can reach a
        // later one.
        ks::test::TestContext context;
        // The value is stored before the controller is built, because the action's check state is
        // tested straight after construction.
        if (row.stored)
            context.settings.setValue(u"timeline/showLifespans", *row.stored);
        context.panels.timeline = new ks::desktop::TimelinePanel(&context.window);
        context.panels.conflicts = new ks::desktop::TimelineConflictPanel(&context.window);
        // Declared after the context, so it is destroyed first at the end of each round.
        ks::desktop::TimelineController actions(context.context);
        actions.container()->setParent(&context.window);
        EXPECT_EQ(actions.lifespansAction()->isChecked(), row.on)
            << row.stored.value_or(u"(absent)"_s).toStdString();
        // Triggering flips the state and stores its new value in plain spelling: a row that began
        // with "TRUE" counts as off, so it ends as "true".
        actions.lifespansAction()->trigger();
        EXPECT_EQ(context.settings.value(u"timeline/showLifespans"),
                  row.on ? u"false"_s : u"true"_s);
    }
}

TEST_F(TimelineMenusTest, ComparisonWindowsCloseWhenTheProjectGoes)
{
    addThreeLanes();
    // Each call opens a window of its own instead of raising the one that is already there.
    actions_->compareTimelines();
    actions_->compareTimelines();
    const auto open = window_->findChildren<ks::desktop::CompareTimelinesDialog*>();
    ASSERT_EQ(open.size(), 2);
    EXPECT_EQ(actions_->openComparisonCount(), 2);
    // A QPointer turns null when its object is destroyed, so the test can ask about windows that
    // are gone.
    QPointer<ks::desktop::CompareTimelinesDialog> first = open[0];
    QPointer<ks::desktop::CompareTimelinesDialog> second = open[1];

    // A window the user closed is gone already and is simply skipped.
    second->close();
    // No event loop runs here, and processing ordinary events would not be sure to carry out a
    // deferred deletion. It is delivered by hand so that the closed window is really destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(second.isNull());
    EXPECT_EQ(actions_->openComparisonCount(), 1);

    // The remaining window has to be gone as soon as this returns, since no posted events are
    // delivered before the check.
    actions_->closeProjectWindows();
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(actions_->openComparisonCount(), 0);
    EXPECT_TRUE(window_->findChildren<ks::desktop::CompareTimelinesDialog*>().isEmpty());
}

TEST_F(TimelineMenusTest, ManagementDialogsPushOnlyWhatTheirRulesSay)
{
    // View settings and bookmarks: nothing when accepted unchanged.
    onDialog_ = [](QDialog&) { return int(QDialog::Accepted); };
    actions_->editTimelineViewSettings();
    // Set directly on the project, so the bookmark itself adds no step to the count below.
    project().setTimelineBookmarks({{u"Act One"_s, 0, 100}});
    actions_->manageTimelineBookmarks();
    EXPECT_EQ(stack().count(), 0);

    // Reckonings: nothing when accepted unchanged either, one step for a change.
    actions_->manageReckonings();
    EXPECT_EQ(stack().count(), 0);
    onDialog_ = [](QDialog& dialog) {
        // The cast to a reference throws if a different dialog is run, so the wrong dialog cannot
        // pass unnoticed.
        dynamic_cast<ks::desktop::ManageReckoningsDialog&>(dialog).addReckoning();
        return int(QDialog::Accepted);
    };
    actions_->manageReckonings();
    EXPECT_EQ(stack().count(), 1);
    EXPECT_EQ(stack().undoText(), u"Set reckonings"_s);
    EXPECT_EQ(project().reckonings().size(), 1u);

    onDialog_ = [](QDialog& dialog) {
        // bookmarks() gives access to the dialog's own list. The end moves from 100 to 50, and
        // accepting carries that to the project as the second step.
        dynamic_cast<ks::desktop::ManageBookmarksDialog&>(dialog).bookmarks()[0].endMinute = 50;
        return int(QDialog::Accepted);
    };
    actions_->manageTimelineBookmarks();
    EXPECT_EQ(stack().count(), 2);
    EXPECT_EQ(project().timelineBookmarks()[0].endMinute, 50);

    onDialog_ = [](QDialog& dialog) {
        // The list is emptied in the dialog, which is then rejected. The project must still hold
        // its bookmark, since edits count only on acceptance.
        dynamic_cast<ks::desktop::ManageBookmarksDialog&>(dialog).bookmarks().clear();
        return int(QDialog::Rejected);
    };
    actions_->manageTimelineBookmarks();
    EXPECT_EQ(project().timelineBookmarks().size(), 1u);
    // Three dialogs accepted unchanged, two accepted with a change and one rejected make six.
    EXPECT_EQ(dialogsRun_, 6);
}

TEST_F(TimelineMenusTest, RegionSelectionFiltersTheTimelineByLocation)
{
    QSignalSpy changed(timeline_, &ks::desktop::TimelinePanel::locationFilterChanged);
    const ContentId harbour = ContentId::generate();
    // Asking twice for the same region signals once, because the second call changes nothing. An
    // empty id clears the filter, which is the second change.
    actions_->filterTimelineByRegion(harbour);
    actions_->filterTimelineByRegion(harbour);
    EXPECT_EQ(changed.count(), 1);
    actions_->filterTimelineByRegion(ContentId());
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(TimelineMenusTest, EventMenuFitsWhatWasClicked)
{
    const ContentId line = addTimeline(u"Main"_s);
    ks::core::TimelineEvent* plain = addEvent(line, u"Feast"_s, 0, 10);
    ks::core::TimelineEvent* war = addEvent(line, u"War"_s, 0, 100);
    ks::core::TimelineEvent* battle = addEvent(line, u"Battle"_s, 10, 10);
    // Having a child makes the war a folding parent, which is what puts Collapse into its menu.
    battle->setParentId(war->id());
    // Clear Colour is offered only for an event that has a colour of its own.
    war->setStyleColor(u"#ff0000"_s);
    auto scene = std::make_unique<ks::core::Document>(ContentId::generate(),
                                                      ks::core::DocumentKind::Prose,
                                                      u"Siege"_s);
    // The id is read from the object addObject returns, as the unique_ptr has been moved from by
    // then.
    const ContentId sceneId = project().addObject(std::move(scene))->id();
    war->setSceneIds({sceneId});
    // The second scene id belongs to no object. It still counts towards the submenu, where it
    // appears as missing.
    battle->setSceneIds({sceneId, ContentId::generate()});

    struct Case
    {
        const char* name;
        ContentId id;
        QStringList entries;
    };
    // These entries open the menu of every event; each case adds what its own event calls for.
    const QStringList common{u"New Event…"_s, u"---"_s, u"Edit Event…"_s};
    const Case cases[] = {
        {"empty space", ContentId(), {u"New Event…"_s}},
        {"an id that is no event", line, {u"New Event…"_s}},
        {"plain event",
         plain->id(),
         common + QStringList{u"Duplicate Event"_s, u"Set Colour…"_s, u"Delete Event"_s}},
        {"folding parent with colour and one scene",
         war->id(),
         common + QStringList{u"Collapse"_s, u"Open Scene"_s, u"Duplicate Event"_s,
                              u"Set Colour…"_s, u"Clear Colour"_s, u"Delete Event"_s}},
        {"two scenes, one gone",
         battle->id(),
         common + QStringList{u"Open Scene"_s, u"Duplicate Event"_s, u"Set Colour…"_s,
                              u"Delete Event"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QMenu menu;
        actions_->fillTimelineEventMenu(&menu, c.id);
        EXPECT_EQ(texts(&menu), c.entries);
    }

    // Several scenes are a submenu named by the scenes' titles; each entry opens its scene.
    std::vector<ContentId> opened;
    // This is set after the controller was built, so the test relies on the controller finding the
    // service in the context when the entry is triggered.
    ctx_.context.services.openObject = [&opened](const ContentId& id) { opened.push_back(id); };
    QMenu menu;
    actions_->fillTimelineEventMenu(&menu, battle->id());
    QAction* scenes = entry(&menu, u"Open Scene"_s);
    ASSERT_NE(scenes, nullptr);
    ASSERT_NE(scenes->menu(), nullptr);
    EXPECT_EQ(texts(scenes->menu()), QStringList({u"Siege"_s, u"(missing scene)"_s}));
    scenes->menu()->actions().first()->trigger();
    EXPECT_EQ(opened, std::vector<ContentId>{sceneId});
}

TEST_F(TimelineMenusTest, EventMenuEntriesActOnTheEvent)
{
    const ContentId line = addTimeline(u"Main"_s);
    // Only the id is kept, because the event object does not outlive the deletion further down.
    const ContentId feast = addEvent(line, u"Feast"_s, 0, 10)->id();
    // event() gives null for ids of other kinds, such as the timeline's, so only events add to the
    // count.
    const auto countEvents = [this] {
        int count = 0;
        for (const ContentId& id : project().ids())
            count += event(id) ? 1 : 0;
        return count;
    };
    // A fresh menu is filled for every action because the entries depend on the event's state:
    // Clear Colour appears only after a colour was set.
    const auto run = [this, feast](const QString& text) {
        QMenu menu;
        actions_->fillTimelineEventMenu(&menu, feast);
        if (QAction* action = entry(&menu, text))
            action->trigger();
    };

    run(u"Duplicate Event"_s);
    EXPECT_EQ(countEvents(), 2);
    EXPECT_EQ(stack().undoText(), u"Add object"_s);

    // Replaces the picker that would fail the test. Green 128 is 80 in hexadecimal, hence #008000
    // below.
    actions_->pickColour = [](const QColor&) { return QColor(0, 128, 0); };
    // After the colour the action asks for a label, so an answer has to be waiting.
    answer({u"harvest"_s});
    run(u"Set Colour…"_s);
    EXPECT_EQ(event(feast)->styleColor(), u"#008000"_s);
    EXPECT_EQ(event(feast)->styleLabel(), u"harvest"_s);

    run(u"Clear Colour"_s);
    EXPECT_TRUE(event(feast)->styleColor().isEmpty());
    EXPECT_TRUE(event(feast)->styleLabel().isEmpty());
    EXPECT_EQ(stack().undoText(), u"Edit timeline event"_s);

    // The original goes and its duplicate stays, which leaves one event. Undo brings the original
    // back under the same id.
    run(u"Delete Event"_s);
    EXPECT_EQ(event(feast), nullptr);
    EXPECT_EQ(countEvents(), 1);
    stack().undo();
    EXPECT_NE(event(feast), nullptr);

    // The panel's right click is what opens the menu.
    bool shown = false;
    // The menu runs its own event loop while it is open. The timer fires inside that loop and
    // closes the popup; without it the emit below would not return.
    QTimer::singleShot(0, [&shown] {
        if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            shown = true;
            popup->close();
        }
    });
    Q_EMIT timeline_->contextMenuRequested(feast, QPoint(10, 10));
    EXPECT_TRUE(shown);
}

} // namespace

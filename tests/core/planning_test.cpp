/*
 * Exercises the writing log, the writing goal, the project's collections and the timeline name
 * tables. The log and goal tests work on values alone. The collection tests go through an undo
 * stack: a command is built on a project, the push applies it, and the project's getters are read
 * after each undo and redo. Dates are counted from one shared day, so no result depends on the
 * clock.
 */
#include "core/planning.h"
#include "core/project.h"
#include "core/timelinesettings.h"
#include "core/undostack.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace ks::core {
namespace {

// A fixed day stands in for the current date, since streaks and word counts are asked for relative
// to a day that the caller passes in.
const QDate today(2026, 12, 14);

// Words added on one day gather in one total, and a day without an entry reads as 0.
TEST(WritingLogTest, AddWordsAndWordsOn)
{
    WritingLog log;
    // Zero and negative counts must leave no entry behind at all. A stored day with 0 words could
    // otherwise be taken for a writing day when entries are counted.
    log.addWords(today, 0);
    log.addWords(today, -5);
    EXPECT_TRUE(log.entries().empty());
    log.addWords(today, 100);
    log.addWords(today, 50);
    EXPECT_EQ(log.wordsOn(today), 150);
    EXPECT_EQ(log.wordsOn(today.addDays(1)), 0);
    // The day already holds 150 words, so adding the largest 32-bit value would overflow. The
    // total has to stop at that maximum instead of wrapping round to a negative number.
    log.addWords(today, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(log.wordsOn(today), std::numeric_limits<std::int32_t>::max());
}

// A streak is the run of consecutive days with words that ends today, or ends yesterday when
// nothing has been written today yet. A day not yet written on therefore does not break the run.
TEST(WritingLogTest, Streaks)
{
    struct Case
    {
        // Shown by SCOPED_TRACE when a case fails, to tell which row it was.
        const char* name;
        // Days counted back from today: 0 is today and 1 is yesterday.
        std::vector<int> daysAgo;
        int streak;
    };
    // Days 1 and 2 give 2, as the run may start at yesterday. Days 0, 1 and 3 also give 2, because
    // the gap at day 2 stops the count before day 3. Day 2 alone gives 0, since both today and
    // yesterday are empty.
    const std::vector<Case> cases = {
        {"two days before today, none today", {1, 2}, 2},
        {"today, yesterday and three days ago", {0, 1, 3}, 2},
        {"no entries", {}, 0},
        {"only today", {0}, 1},
        {"only two days ago", {2}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WritingLog log;
        // The days are added newest first, so the log must work out the streak from the dates and
        // not from the order in which they came in.
        for (int ago : c.daysAgo)
            log.addWords(today.addDays(-ago), 10);
        EXPECT_EQ(log.streak(today), c.streak);
    }
}

// Remaining words are the manuscript target less the words written, kept between 0 and the largest
// 32-bit value.
TEST(WritingGoalTest, TargetsAndRemainingWords)
{
    WritingGoal goal;
    // A negative target is stored as 0, and 0 means that there is no daily target.
    goal.setDailyWordTarget(-3);
    EXPECT_EQ(goal.dailyWordTarget(), 0);
    EXPECT_FALSE(goal.hasDailyTarget());
    // No manuscript target is set yet, so nothing remains, where a plain subtraction would give
    // -80000.
    EXPECT_EQ(goal.remainingWords(80000), 0);
    goal.setManuscriptWordTarget(90000);
    EXPECT_EQ(goal.remainingWords(80000), 10000);
    // Going 5000 words past the target leaves 0 to write, not a negative count.
    EXPECT_EQ(goal.remainingWords(95000), 0);
    // 90000 minus the smallest 32-bit value is 2147573648, which is above the maximum of
    // 2147483647. The difference must be capped and not computed in 32 bits, where it would
    // overflow.
    EXPECT_EQ(goal.remainingWords(std::numeric_limits<std::int32_t>::min()),
              std::numeric_limits<std::int32_t>::max());
    EXPECT_FALSE(goal.hasDeadline());
    goal.setDeadline(today);
    EXPECT_TRUE(goal.hasDeadline());
}

// These starting values matter to the command tests too: a collection that began non-empty could
// make a check for the new value pass before its command was applied.
TEST(ProjectCollectionsTest, NewProjectHasEmptyCollectionsAndDefaultView)
{
    const Project project;
    EXPECT_TRUE(project.savedSearches().empty());
    EXPECT_TRUE(project.plotThreads().empty());
    EXPECT_TRUE(project.beatSheet().templateId.isEmpty());
    EXPECT_TRUE(project.beatSheet().assignments.empty());
    // Compared with a default-constructed goal as a whole, so a field added to the goal is covered
    // if its equality includes it.
    EXPECT_EQ(project.writingGoal(), WritingGoal());
    EXPECT_TRUE(project.writingLog().entries().empty());
    EXPECT_TRUE(project.timelineEras().empty());
    EXPECT_TRUE(project.reckonings().empty());
    const TimelineViewSettings& view = project.timelineViewSettings();
    EXPECT_EQ(view.colorBy, TimelineColorBy::None);
    EXPECT_EQ(view.groupBy, TimelineGroupBy::Timeline);
    EXPECT_EQ(view.density, TimelineDensity::Comfortable);
    EXPECT_TRUE(view.showLabels && view.showGridlines && view.showDensityStrip
                && view.showConflictMarks);
    EXPECT_FALSE(view.ordinalMode);
    EXPECT_EQ(view.labelFormat, TimelineLabelFormat::TitleOnly);
}

// Every collection command: apply, undo and redo give new, previous and new again; an
// unchanged value still makes a step with the command's label.
TEST(ProjectCollectionsTest, EverySetCommandRoundTrips)
{
    // One row per command. The command is made by a function, because the loop needs a new one for
    // each fresh project and a second one for the repeated value.
    struct Case
    {
        const char* label;
        std::function<std::unique_ptr<Command>(Project*)> make;
        // Must be false for a new project, because the same check has to fail after the undo.
        std::function<bool(const Project&)> isNew;
    };
    // The lambdas below capture this and the other locals by reference, so these must be declared
    // before the table and outlive the loop that calls them.
    PlotThread thread{"t1", "Revenge", "#c0392b", "", ContentId::generate()};
    ContinuityRule rule;
    rule.instant = 42;
    TimelineViewSettings byCharacter;
    // Character differs from the default grouping, Timeline, so the view command makes a change
    // that its check can see.
    byCharacter.groupBy = TimelineGroupBy::Character;
    Reckoning reckoning{"Elven", Calendar(), 1440};
    WritingGoal goal;
    goal.setDailyWordTarget(500);
    const std::vector<Case> cases = {
        {"Update saved searches",
         [](Project* p) {
             return std::make_unique<SetSavedSearchesCommand>(
                 p, std::vector<SavedSearch>{{"n", "q"}});
         },
         [](const Project& p) { return p.savedSearches().size() == 1; }},
        {"Update entity templates",
         [](Project* p) {
             return std::make_unique<SetEntityTemplatesCommand>(
                 p, std::vector<EntityTemplate>{{"Hero", {}, {{"age", "30"}}}});
         },
         [](const Project& p) { return p.entityTemplates().size() == 1; }},
        {"Edit audiences",
         [](Project* p) {
             return std::make_unique<SetAudiencesCommand>(p, std::vector<QString>{"GM"});
         },
         [](const Project& p) { return p.audiences() == std::vector<QString>{"GM"}; }},
        {"Edit plot threads",
         [&](Project* p) {
             return std::make_unique<SetPlotThreadsCommand>(p, std::vector<PlotThread>{thread});
         },
         [&](const Project& p) { return p.plotThreads() == std::vector<PlotThread>{thread}; }},
        {"Set continuity rules",
         [&](Project* p) {
             return std::make_unique<SetContinuityRulesCommand>(
                 p, std::vector<ContinuityRule>{rule});
         },
         [](const Project& p) { return p.continuityRules().size() == 1; }},
        {"Edit beat sheet",
         [](Project* p) {
             return std::make_unique<SetBeatSheetCommand>(p, BeatSheet{"three-act", {}});
         },
         [](const Project& p) { return p.beatSheet().templateId == "three-act"; }},
        {"Update mounted libraries",
         [](Project* p) {
             return std::make_unique<SetLibraryMountsCommand>(
                 p, std::vector<LibraryMount>{{"/lib", "Lib", true}});
         },
         [](const Project& p) { return p.libraryMounts().size() == 1; }},
        {"Set writing goal",
         [&](Project* p) { return std::make_unique<SetWritingGoalCommand>(p, goal); },
         [](const Project& p) { return p.writingGoal().dailyWordTarget() == 500; }},
        {"Set timeline eras",
         [](Project* p) {
             return std::make_unique<SetTimelineErasCommand>(
                 p, std::vector<TimelineEra>{{"Dawn", 0, 10, ""}});
         },
         [](const Project& p) { return p.timelineEras().size() == 1; }},
        {"Set timeline markers",
         [](Project* p) {
             return std::make_unique<SetTimelineMarkersCommand>(
                 p, std::vector<TimelineMarker>{{"Now", 5, true}});
         },
         [](const Project& p) { return p.timelineMarkers().size() == 1; }},
        {"Set timeline bookmarks",
         [](Project* p) {
             return std::make_unique<SetTimelineBookmarksCommand>(
                 p, std::vector<TimelineBookmark>{{"War", 1, 2}});
         },
         [](const Project& p) { return p.timelineBookmarks().size() == 1; }},
        {"Set reckonings",
         [&](Project* p) {
             return std::make_unique<SetReckoningsCommand>(p, std::vector<Reckoning>{reckoning});
         },
         [&](const Project& p) { return p.reckonings() == std::vector<Reckoning>{reckoning}; }},
        {"Change timeline view",
         [&](Project* p) {
             return std::make_unique<SetTimelineViewSettingsCommand>(p, byCharacter);
         },
         [](const Project& p) {
             return p.timelineViewSettings().groupBy == TimelineGroupBy::Character;
         }},
        {"Update timeline view presets",
         [&](Project* p) {
             return std::make_unique<SetTimelineViewPresetsCommand>(
                 p, std::vector<TimelineViewPreset>{{"Chars", byCharacter}});
         },
         [](const Project& p) { return p.timelineViewPresets().size() == 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Project project;
        // Declared after the project and so destroyed before it. The commands on the stack were
        // built with a pointer to that project.
        UndoStack stack;
        stack.push(c.make(&project));
        EXPECT_EQ(stack.undoText(), c.label);
        EXPECT_TRUE(c.isNew(project));
        stack.undo();
        EXPECT_FALSE(c.isNew(project));
        stack.redo();
        EXPECT_TRUE(c.isNew(project));
        // Marking the stack clean here leaves the second push as the one thing that can make it
        // modified again.
        stack.setClean();
        stack.push(c.make(&project));
        EXPECT_TRUE(stack.isModified()) << "an unchanged value still makes a step";
        // The repeated command is a step of its own, neither dropped nor merged into the first.
        EXPECT_EQ(stack.count(), 2);
    }
}

// The command replaces the whole list of threads, so removing one means passing the list without
// it. Other collections must stay as they were through that.
TEST(ProjectCollectionsTest, RemovingAPlotThreadLeavesEverythingElse)
{
    Project project;
    UndoStack stack;
    PlotThread thread{"t1", "Revenge", "#c0392b", "desc", ContentId::generate()};
    // Set directly and not through the stack, so the single undo below takes back the removal and
    // nothing earlier.
    project.setPlotThreads({thread});
    project.setAudiences({"GM"});
    stack.push(std::make_unique<SetPlotThreadsCommand>(&project, std::vector<PlotThread>{}));
    EXPECT_TRUE(project.plotThreads().empty());
    EXPECT_EQ(project.audiences(), std::vector<QString>{"GM"});
    stack.undo();
    // Compares whole threads, so the description and the linked id must come back along with the
    // name.
    EXPECT_EQ(project.plotThreads(), std::vector<PlotThread>{thread});
}

// Turning a value into text falls back to a name for unknown values, while turning text into a
// value gives no result for unknown names.
TEST(TimelineEnumNamesTest, DefaultNameForUnknownValues)
{
    EXPECT_EQ(timelineColorByToString(TimelineColorBy::GoodBad), "goodBad");
    EXPECT_EQ(timelineColorByToString(static_cast<TimelineColorBy>(99)), "none");
    // The fallback name is "none" here as well, although a new project groups by Timeline.
    EXPECT_EQ(timelineGroupByToString(static_cast<TimelineGroupBy>(99)), "none");
    EXPECT_EQ(timelineLabelFormatFromString(u"titleAndYear"), TimelineLabelFormat::TitleAndYear);
    // Names are matched with their case: the capital T alone makes this one unknown.
    EXPECT_EQ(timelineLabelFormatFromString(u"TitleAndYear"), std::nullopt);
    EXPECT_EQ(timelineSeriesShapeToString(TimelineSeriesShape::Stepped), "stepped");
    EXPECT_EQ(timelineDensityFromString(u"compact"), TimelineDensity::Compact);
    EXPECT_EQ(timelineLabelPlacementToString(TimelineLabelPlacement::Inline), "inline");
}

} // namespace
} // namespace ks::core

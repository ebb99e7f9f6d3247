/*
 * Checks the figures writingGoalProgress derives from a goal, a manuscript word count and a log of
 * words per day. Each case is a GoalSetup, which run() turns into the real goal and log, counted
 * from one fixed day. The tests cover the daily target, then pace, projected finish and deadline,
 * and last the manuscript fraction and very large logs.
 */
#include "app/world/writinggoalprogress.h"

#include "core/planning.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

// Passed in as the current day, so the results do not depend on the clock of the machine.
const QDate today(2024, 5, 10);

// Daily target, manuscript target, deadline, manuscript words, log.
struct GoalSetup
{
    int daily = 0;
    int manuscript = 0;
    // A default QDate is null and stands for a goal without a deadline.
    QDate deadline;
    int manuscriptWords = 0;
    std::vector<std::pair<int, int>> log; // (days before today, words); negative: after
};

WritingGoalProgress run(const GoalSetup& setup)
{
    core::WritingGoal goal;
    goal.setDailyWordTarget(setup.daily);
    goal.setManuscriptWordTarget(setup.manuscript);
    goal.setDeadline(setup.deadline);
    core::WritingLog log;
    // The offset is negated, so {13, 700} is logged on 27 April 2024 and {-1, 5000} on 11 May, the
    // day after today.
    for (const auto& [daysBefore, words] : setup.log)
        log.addWords(today.addDays(-daysBefore), words);
    return writingGoalProgress(goal, setup.manuscriptWords, log, today);
}

TEST(WritingGoalProgressTest, MeasuresTheDailyTarget)
{
    struct Case
    {
        const char* name;
        GoalSetup setup;
        bool has;
        double fraction;
        bool met;
        int todayWords;
    };
    // The fraction stops at 1.0, so 750 of 500 words is not 1.5, while todayWords keeps the real
    // count. Words of yesterday do not help today. With no target the fraction is 0 and nothing is
    // met, but the words of today are still reported.
    const std::vector<Case> cases = {
        {"over the target", {500, 0, QDate(), 0, {{0, 750}}}, true, 1.0, true, 750},
        {"half way", {500, 0, QDate(), 0, {{0, 250}, {1, 900}}}, true, 0.5, false, 250},
        {"nothing today", {500, 0, QDate(), 0, {{1, 900}}}, true, 0.0, false, 0},
        {"no target", {0, 0, QDate(), 0, {{0, 750}}}, false, 0.0, false, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WritingGoalProgress p = run(c.setup);
        EXPECT_EQ(p.hasDailyTarget, c.has);
        EXPECT_DOUBLE_EQ(p.dailyFraction, c.fraction);
        EXPECT_EQ(p.dailyMet, c.met);
        EXPECT_EQ(p.todayWords, c.todayWords);
    }
}

TEST(WritingGoalProgressTest, ProjectsTheFinishAndWeighsTheDeadline)
{
    struct Case
    {
        const char* name;
        GoalSetup setup;
        int remaining;
        double pace;
        QDate projection; // null: none
        int daysLeft;
        int perDayNeeded;
        bool onTrack;
    };
    // Pace is the words of today and the 13 days before it, divided by 14 even when most days are
    // empty: 700 + 700 gives 100 a day, and 1400 remaining words then take 14 days. The daily need
    // is the remaining words over the days left, rounded up, so 1000 over 3 days is 334. On a
    // deadline of today the whole remainder is due.
    const std::vector<Case> cases = {
        {"pace of 100 a day, fourteen days to go",
         {0, 50000, QDate(), 48600, {{0, 700}, {13, 700}}}, 1400,
         100.0, today.addDays(14), 0, 0, false},
        {"days outside the window do not count",
         {0, 50000, QDate(), 48600, {{14, 5000}, {-1, 5000}}},
         1400, 0.0, QDate(), 0, 0, false},
        {"one word at one fourteenth a day takes exactly fourteen days",
         {0, 10, QDate(), 9, {{5, 1}}}, 1, 1.0 / 14, today.addDays(14),
         0, 0, false},
        {"a pace too slow for a million days gives no projection",
         {0, 2000000, QDate(), 0, {{3, 1}}}, 2000000, 1.0 / 14,
         QDate(), 0, 0, false},
        {"met target: finished today, nothing needed even past the deadline",
         {0, 1000, today.addDays(-1), 1200, {}}, 0, 0.0,
         today, -1, 0, false},
        {"deadline today: everything is due now",
         {0, 1300, today, 1000, {}}, 300, 0.0, QDate(), 0,
         300, false},
        {"deadline in three days rounds the daily need up",
         {0, 2000, today.addDays(3), 1000, {}}, 1000, 0.0,
         QDate(), 3, 334, false},
        {"projection before the deadline is on track",
         {0, 50000, today.addDays(20), 48600, {{0, 1400}}},
         1400, 100.0, today.addDays(14), 20, 70, true},
        {"projection after the deadline is not",
         {0, 50000, today.addDays(10), 48600, {{0, 1400}}},
         1400, 100.0, today.addDays(14), 10, 140, false},
        {"no manuscript target: no projection, nothing needed",
         {0, 0, today.addDays(5), 100, {{0, 1400}}}, 0, 100.0,
         QDate(), 5, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WritingGoalProgress p = run(c.setup);
        EXPECT_EQ(p.wordsRemaining, c.remaining);
        EXPECT_DOUBLE_EQ(p.pacePerDay, c.pace);
        // An invalid date in the table means two things at once: the flag is false and the
        // projected date is null.
        EXPECT_EQ(p.hasProjection, c.projection.isValid());
        EXPECT_EQ(p.projectedFinish, c.projection);
        EXPECT_EQ(p.hasDeadline, c.setup.deadline.isValid());
        EXPECT_EQ(p.daysLeft, c.daysLeft);
        EXPECT_EQ(p.wordsPerDayNeeded, c.perDayNeeded);
        // On track needs both a projection and a deadline: finishing in 14 days passes with 20
        // days left and fails with 10.
        EXPECT_EQ(p.onTrack, c.onTrack);
    }
}

TEST(WritingGoalProgressTest, ManuscriptFractionAndLargeLogs)
{
    const WritingGoalProgress half = run({0, 50000, QDate(), 25000, {}});
    EXPECT_TRUE(half.hasManuscriptTarget);
    EXPECT_DOUBLE_EQ(half.manuscriptFraction, 0.5);
    EXPECT_FALSE(half.manuscriptMet);

    // 150 of 100 words is held at 1.0, like the daily fraction.
    const WritingGoalProgress over = run({0, 100, QDate(), 150, {}});
    EXPECT_DOUBLE_EQ(over.manuscriptFraction, 1.0);
    EXPECT_TRUE(over.manuscriptMet);

    // Fourteen days near the int limit must not wrap into a negative pace.
    GoalSetup heavy{0, 2000000000, QDate(), 0, {}};
    // Days 0 to 13 fill the whole window. Their sum is 28000000000, beyond a 32-bit int, so it has
    // to be added up in a wider type before dividing by 14.
    for (int day = 0; day < 14; ++day)
        heavy.log.push_back({day, 2000000000});
    const WritingGoalProgress p = run(heavy);
    EXPECT_DOUBLE_EQ(p.pacePerDay, 2000000000.0);
    // 2000000000 remaining words at 2000000000 a day take one day.
    EXPECT_EQ(p.projectedFinish, today.addDays(1));
}

} // namespace
} // namespace ks::app

/*
 * Computes a snapshot of a writing goal for one day from the goal, the manuscript's word count and
 * the writing log, changing none of them. The steps build on each other: the words remaining and
 * the total of the recent window give the projected finish, and the deadline part then reads both.
 * Fields of a part that does not apply keep their defaults, so read the matching has-flag first.
 */
#include "app/world/writinggoalprogress.h"

#include "core/planning.h"

#include <algorithm>
#include <limits>

namespace ks::app {

namespace {

constexpr int paceWindowDays = 14;
constexpr std::int64_t maximumProjectionDays = 1000000;

int clampToInt(std::int64_t value)
{
    return int(std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(),
                                        std::numeric_limits<int>::max()));
}

// Ceiling of a / b for a >= 0 and b > 0.
std::int64_t ceilDiv(std::int64_t a, std::int64_t b)
{
    // Adds one only when a remainder is left: 10 / 5 gives 2 and 11 / 5 gives 3. Unlike (a + b -
    // 1) / b, it has no sum that could overflow.
    return a / b + (a % b != 0 ? 1 : 0);
}

} // namespace

WritingGoalProgress writingGoalProgress(const core::WritingGoal& goal, int manuscriptWords,
                                        const core::WritingLog& log, QDate today)
{
    WritingGoalProgress progress;
    progress.todayWords = log.wordsOn(today);
    progress.hasDailyTarget = goal.hasDailyTarget();
    progress.dailyTarget = goal.dailyWordTarget();
    // The flag also guards the division by the target below.
    if (progress.hasDailyTarget) {
        progress.dailyFraction
            = std::clamp(double(progress.todayWords) / progress.dailyTarget, 0.0, 1.0);
        progress.dailyMet = progress.todayWords >= progress.dailyTarget;
    }

    progress.hasManuscriptTarget = goal.hasManuscriptTarget();
    progress.manuscriptTarget = goal.manuscriptWordTarget();
    progress.manuscriptWords = manuscriptWords;
    if (progress.hasManuscriptTarget) {
        // Subtracted in 64 bits and floored at zero, so a manuscript past its target has nothing
        // remaining rather than a negative count.
        progress.wordsRemaining = clampToInt(
            std::max<std::int64_t>(0, std::int64_t(progress.manuscriptTarget) - manuscriptWords));
        progress.manuscriptFraction
            = std::clamp(double(manuscriptWords) / progress.manuscriptTarget, 0.0, 1.0);
        progress.manuscriptMet = manuscriptWords >= progress.manuscriptTarget;
    }

    // Summed in 64 bits: fourteen days of counts near the int limit must not wrap.
    std::int64_t windowWords = 0;
    for (const auto& [day, words] : log.entries()) {
        // Both ends count, so the window runs from 13 days ago to today, and entries dated later
        // are left out. Each entry is tested, so their order does not matter.
        if (day >= today.addDays(-(paceWindowDays - 1)) && day <= today)
            windowWords += words;
    }
    // Always divided by 14, even if fewer days have entries: 7000 words written in two days give a
    // pace of 500.
    progress.pacePerDay = double(windowWords) / paceWindowDays;

    if (progress.hasManuscriptTarget) {
        if (progress.wordsRemaining == 0) {
            progress.hasProjection = true;
            progress.projectedFinish = today;
        } else if (windowWords > 0) {
            // remaining / (windowWords / 14), in integers so that exact quotients do not
            // round up by a floating-point hair.
            const std::int64_t days
                = ceilDiv(std::int64_t(progress.wordsRemaining) * paceWindowDays, windowWords);
            // The limit is applied to the day count before it is added to the date.
            if (days <= maximumProjectionDays) {
                progress.hasProjection = true;
                progress.projectedFinish = today.addDays(days);
            }
        }
    }

    if (!goal.hasDeadline())
        return progress;
    progress.hasDeadline = true;
    progress.deadline = goal.deadline();
    progress.daysLeft = clampToInt(today.daysTo(progress.deadline));
    if (progress.hasManuscriptTarget && progress.wordsRemaining > 0) {
        // 1000 words with 3 days left need 334 a day. The test for a positive day count also keeps
        // zero and negative values out of the division.
        progress.wordsPerDayNeeded
            = progress.daysLeft > 0
                  ? clampToInt(ceilDiv(progress.wordsRemaining, progress.daysLeft))
                  : progress.wordsRemaining;
    }
    // Without a manuscript target there is no projection, so such a goal is never on track,
    // whatever its deadline.
    progress.onTrack = progress.hasProjection && progress.projectedFinish <= progress.deadline;
    return progress;
}

} // namespace ks::app

#pragma once
// The project's writing goal measured on a given day: today's words against the daily
// target, the manuscript against its target, the pace of the last fourteen days, a
// projected finishing date and what the deadline still asks for.

#include <QDate>

#include <cstdint>

namespace ks::core {
class WritingGoal;
class WritingLog;
} // namespace ks::core

namespace ks::app {

struct WritingGoalProgress
{
    bool hasDailyTarget = false;
    int dailyTarget = 0;
    int todayWords = 0;
    double dailyFraction = 0.0; // 0..1
    bool dailyMet = false;

    bool hasManuscriptTarget = false;
    int manuscriptTarget = 0;
    int manuscriptWords = 0;
    int wordsRemaining = 0;
    double manuscriptFraction = 0.0; // 0..1
    bool manuscriptMet = false;

    double pacePerDay = 0.0; // words of the 14 days up to today, divided by 14
    bool hasProjection = false;
    QDate projectedFinish;

    bool hasDeadline = false;
    QDate deadline;
    int daysLeft = 0; // negative once the deadline has passed
    int wordsPerDayNeeded = 0;
    bool onTrack = false; // the projection falls on or before the deadline

    friend bool operator==(const WritingGoalProgress&, const WritingGoalProgress&) = default;
};

// No projection when the pace would need more than a million days; with the deadline today
// or past, everything remaining is due at once.
WritingGoalProgress writingGoalProgress(const core::WritingGoal& goal, int manuscriptWords,
                                        const core::WritingLog& log, QDate today);

} // namespace ks::app

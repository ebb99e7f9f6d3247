#pragma once
// Entity values over time: timed values that read as numbers, drawn by the timeline as
// lines in lanes of their own, and the user's order and state of those lines.

#include "core/entity.h"
#include "core/timelinesettings.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace ks::app {

struct ValuePoint
{
    std::int64_t minute = 0;
    double value = 0.0; // always finite

    friend bool operator==(const ValuePoint&, const ValuePoint&) = default;
};

// The numeric timed values of one key, ascending by minute, at most one per minute.
struct ValueSeries
{
    QString fieldKey;
    std::vector<ValuePoint> points;

    friend bool operator==(const ValueSeries&, const ValueSeries&) = default;
};

struct ValueRange
{
    double minimum = 0.0;
    double maximum = 0.0;

    friend bool operator==(const ValueRange&, const ValueRange&) = default;
};

// The trimmed text read in the C locale; a number only when finite.
std::optional<double> parseNumericValue(const QString& text);

// Records the number (15 significant digits) at the instant: the first timed value of that
// key and instant gets the new text, else one is appended.
std::vector<core::TimedValue> withTimedValue(std::vector<core::TimedValue> values,
                                             const QString& fieldKey, std::int64_t instant,
                                             double value);

// The keys that have at least one numeric timed value, once each, in code-unit order.
std::vector<QString> numericTimedValueKeys(const std::vector<core::TimedValue>& values);

// The numeric values of exactly that key; at a repeated instant the later stored one wins.
ValueSeries buildValueSeries(const std::vector<core::TimedValue>& values,
                             const QString& fieldKey);

// Nothing for a series without points.
std::optional<ValueRange> seriesValueRange(const ValueSeries& series);

// The y of a value in a lane: the maximum 4 px below the lane's top, the minimum 4 px above
// its bottom, values outside the range at the nearer bound; the lane's middle when the lane
// or the range leaves nothing to scale.
int valueToLaneY(double value, double minimum, double maximum, int laneTop, int laneHeight);

// Every current label once per occurrence: first those the saved arrangement names, in its
// order and with its flags, then the new ones in build order, shown and expanded.
std::vector<core::TimelineSeriesArrangement> mergeSeriesArrangements(
    const std::vector<QString>& labels,
    const std::vector<core::TimelineSeriesArrangement>& saved);

// The entries worth storing: those with a label.
std::vector<core::TimelineSeriesArrangement> namedSeriesArrangements(
    const std::vector<core::TimelineSeriesArrangement>& arrangements);

} // namespace ks::app

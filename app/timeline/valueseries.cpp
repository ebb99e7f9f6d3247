/*
 * Turns timed values stored as text into numeric series, places numbers vertically in a lane, and
 * reconciles a saved order of series with the current labels. One parser decides what counts as a
 * number both when listing keys and when building a series, so a key listed from a set of values
 * gets at least one point from that same set. The functions share no state: they return new values
 * and leave the caller's data as it was.
 */
#include "app/timeline/valueseries.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>

namespace ks::app {

std::optional<double> parseNumericValue(const QString& text)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::vector<core::TimedValue> withTimedValue(std::vector<core::TimedValue> values,
                                             const QString& fieldKey, std::int64_t instant,
                                             double value)
{
    // Digits past the fifteenth are lost: the sum of 0.1 and 0.2 is stored as 0.3.
    const QString text = QString::number(value, 'g', 15);
    const auto found = std::find_if(values.begin(), values.end(), [&](const core::TimedValue& v) {
        return v.fieldKey == fieldKey && v.instant == instant;
    });
    if (found != values.end())
        found->value = text;
    else
        values.push_back({fieldKey, instant, text});
    return values;
}

std::vector<QString> numericTimedValueKeys(const std::vector<core::TimedValue>& values)
{
    // The set both removes repeated keys and gives the order of the result.
    std::set<QString> keys;
    for (const core::TimedValue& value : values)
        if (parseNumericValue(value.value))
            keys.insert(value.fieldKey);
    return {keys.begin(), keys.end()};
}

ValueSeries buildValueSeries(const std::vector<core::TimedValue>& values,
                             const QString& fieldKey)
{
    // Keyed by instant, so the points come out ascending and a repeated instant overwrites. Text
    // that is not a number is skipped rather than erasing: "5" and then "n/a" at one instant keep
    // 5.
    std::map<std::int64_t, double> byInstant;
    for (const core::TimedValue& value : values) {
        if (value.fieldKey != fieldKey)
            continue;
        if (const auto number = parseNumericValue(value.value))
            byInstant[value.instant] = *number;
    }
    ValueSeries series{fieldKey, {}};
    series.points.reserve(byInstant.size());
    for (const auto& [minute, number] : byInstant)
        series.points.push_back({minute, number});
    return series;
}

std::optional<ValueRange> seriesValueRange(const ValueSeries& series)
{
    if (series.points.empty())
        return std::nullopt;
    // Starts from the first point, not from 0, so a series from 40 to 60 does not stretch down to
    // 0. A single point gives equal bounds, which valueToLaneY draws in the middle.
    ValueRange range{series.points.front().value, series.points.front().value};
    for (const ValuePoint& point : series.points) {
        range.minimum = std::min(range.minimum, point.value);
        range.maximum = std::max(range.maximum, point.value);
    }
    return range;
}

int valueToLaneY(double value, double minimum, double maximum, int laneTop, int laneHeight)
{
    // Widened to 64 bits so that top plus height cannot overflow int.
    const std::int64_t top = laneTop;
    const std::int64_t height = laneHeight;
    const std::int64_t usable = height - 8;
    const auto toInt = [](double y) {
        constexpr double lowest = std::numeric_limits<int>::min();
        constexpr double highest = std::numeric_limits<int>::max();
        return static_cast<int>(std::clamp(y, lowest, highest));
    };
    // Written as a negation so that NaN bounds land here along with equal and reversed ones;
    // std::clamp below needs ordered bounds.
    if (usable < 1 || !(minimum < maximum))
        return toInt(static_cast<double>(top + height / 2));
    const double clamped = std::clamp(value, minimum, maximum);
    double offset = clamped - minimum;
    double range = maximum - minimum;
    // Finite values can still be so far apart that their difference overflows to infinity.
    if (!std::isfinite(range)) {
        // Halving each term before subtracting keeps the ratio and stays finite: for 0 between
        // -1.5e308 and 1.5e308 it is 0.75e308 / 1.5e308 = 0.5.
        offset = clamped / 2 - minimum / 2;
        range = maximum / 2 - minimum / 2;
    }
    // Pixels grow downwards, so the offset is subtracted from the bottom. Top 100, height 48 and
    // 2.5 in 0 to 10 give 144 - 0.25 * 40 = 134.
    const double y = static_cast<double>(top + height - 4)
                     - offset / range * static_cast<double>(usable);
    return toInt(std::round(y));
}

std::vector<core::TimelineSeriesArrangement> mergeSeriesArrangements(
    const std::vector<QString>& labels,
    const std::vector<core::TimelineSeriesArrangement>& saved)
{
    // A saved entry can claim only the first occurrence of a label. Labels A, B, A with saved B, A
    // give B, A and then the second A with default flags.
    QHash<QString, std::size_t> firstPosition;
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (!firstPosition.contains(labels[i]))
            firstPosition.insert(labels[i], i);

    std::vector<bool> used(labels.size(), false);
    std::vector<core::TimelineSeriesArrangement> result;
    for (const core::TimelineSeriesArrangement& entry : saved) {
        const auto found = firstPosition.constFind(entry.label);
        // Drops saved entries whose label is gone or already claimed; the end test must come
        // first, as the iterator is dereferenced after it.
        if (found == firstPosition.constEnd() || used[*found])
            continue;
        used[*found] = true;
        result.push_back({labels[*found], entry.hidden, entry.collapsed});
    }
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (!used[i])
            result.push_back({labels[i], false, false});
    return result;
}

std::vector<core::TimelineSeriesArrangement> namedSeriesArrangements(
    const std::vector<core::TimelineSeriesArrangement>& arrangements)
{
    std::vector<core::TimelineSeriesArrangement> result;
    // Order is kept, because mergeSeriesArrangements reads it as the saved order.
    for (const core::TimelineSeriesArrangement& entry : arrangements)
        if (!entry.label.isEmpty())
            result.push_back(entry);
    return result;
}

} // namespace ks::app

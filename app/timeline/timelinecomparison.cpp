/*
 * Pairs events through queues of positions in the second list, one queue per normalised title, so
 * that repeated titles are matched in order. The walk over the first list consumes the queues and
 * marks what it took; whatever stays unmarked is reported from the second list at the end.
 */
#include "app/timeline/timelinecomparison.h"

#include <deque>
#include <map>

namespace ks::app {

namespace {

QString eventMatchKey(const QString& title)
{
    // Titles of nothing but spaces all reduce to the same empty key, so such events pair with one
    // another.
    return title.trimmed().toLower();
}

} // namespace

std::vector<TimelineComparisonRow> compareTimelines(const std::vector<ComparedEvent>& first,
                                                    const std::vector<ComparedEvent>& second)
{
    std::map<QString, std::deque<std::size_t>> secondByKey;
    for (std::size_t j = 0; j < second.size(); ++j)
        secondByKey[eventMatchKey(second[j].title)].push_back(j);
    std::vector<bool> matched(second.size(), false);

    std::vector<TimelineComparisonRow> rows;
    std::vector<TimelineComparisonRow> onlyFirst;
    for (const ComparedEvent& a : first) {
        const auto queue = secondByKey.find(eventMatchKey(a.title));
        // An emptied queue means the first list repeats the title more often: with three events
        // called Siege against two, the third is only in the first.
        if (queue == secondByKey.end() || queue->second.empty()) {
            onlyFirst.push_back({a.id, {}, a.title, TimelineChange::OnlyInFirst, a.startMinute,
                                 a.endMinute, 0, 0});
            continue;
        }
        const std::size_t j = queue->second.front();
        queue->second.pop_front();
        matched[j] = true;
        const ComparedEvent& b = second[j];
        const bool changed = a.startMinute != b.startMinute || a.endMinute != b.endMinute;
        rows.push_back({a.id, b.id, a.title,
                        changed ? TimelineChange::Changed : TimelineChange::Unchanged,
                        a.startMinute, a.endMinute, b.startMinute, b.endMinute});
    }
    rows.insert(rows.end(), onlyFirst.begin(), onlyFirst.end());
    for (std::size_t j = 0; j < second.size(); ++j)
        if (!matched[j])
            rows.push_back({{}, second[j].id, second[j].title, TimelineChange::OnlyInSecond, 0, 0,
                            second[j].startMinute, second[j].endMinute});
    return rows;
}

} // namespace ks::app

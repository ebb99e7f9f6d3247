/*
 * Builds the agenda in one pass over the project's ids, tagging each open, dated task with its
 * bucket for the given day, and then sorts the rows.
 */
#include "app/world/agenda.h"

#include "core/project.h"

#include <algorithm>

namespace ks::app {

namespace {

DueBucket bucketFor(QDate due, QDate day)
{
    if (due < day)
        return DueBucket::Overdue;
    if (due == day)
        return DueBucket::Today;
    // Earlier and equal dates have returned already. For 1 March, 8 March is still ThisWeek and 9
    // March is Later.
    if (due <= day.addDays(7))
        return DueBucket::ThisWeek;
    return DueBucket::Later;
}

} // namespace

bool dueTaskLess(const DueTask& a, const DueTask& b)
{
    // Compares the enumerators' numeric values, so renumbering DueBucket reorders the agenda.
    if (a.bucket != b.bucket)
        return a.bucket < b.bucket;
    if (a.dueDate != b.dueDate)
        return a.dueDate < b.dueDate;
    if (a.priority != b.priority)
        return a.priority > b.priority;
    return a.title < b.title;
}

std::vector<DueTask> collectDueTasks(const core::Project& project, QDate day)
{
    std::vector<DueTask> rows;
    for (const core::ContentId& id : project.ids()) {
        const auto* task = project.findAs<core::Task>(id);
        if (!task || task->isDone() || !task->dueDate().isValid())
            continue;
        // Positional: the order must match DueTask's members.
        rows.push_back({task->id(), task->targetId(), task->title(), task->dueDate(),
                        task->priority(), bucketFor(task->dueDate(), day)});
    }
    // Stable, so rows equal in every key keep the id order.
    std::stable_sort(rows.begin(), rows.end(), dueTaskLess);
    return rows;
}

} // namespace ks::app

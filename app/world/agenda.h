#pragma once
// The agenda's rows: every open task with a due date, in a bucket relative to a given day.

#include "core/id.h"
#include "core/task.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

enum class DueBucket : std::int32_t {
    Overdue = 0,  // due before the day
    Today = 1,    // due on the day
    ThisWeek = 2, // due one to seven days after the day
    Later = 3,    // due more than seven days after the day
};

struct DueTask
{
    core::ContentId taskId;
    core::ContentId targetId; // the linked object; null when none
    QString title;
    QDate dueDate;
    core::TaskPriority priority = core::TaskPriority::Normal;
    DueBucket bucket = DueBucket::Later;

    friend bool operator==(const DueTask&, const DueTask&) = default;
};

// Agenda order: bucket, then due date, then higher priority, then title by code units.
bool dueTaskLess(const DueTask& a, const DueTask& b);

// Open tasks with a valid due date, sorted by dueTaskLess; done and undated tasks are left
// out.
std::vector<DueTask> collectDueTasks(const core::Project& project, QDate day);

} // namespace ks::app

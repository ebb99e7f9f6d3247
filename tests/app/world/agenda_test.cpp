/*
 * Checks which tasks an agenda lists for a given day, in which bucket and in what order. A table
 * row becomes a fresh project, goes through collectDueTasks and is reduced to title and bucket;
 * the second test compares a complete result instead. The day is passed in, so results do not
 * depend on the clock.
 */
#include "app/world/agenda.h"

#include "core/document.h"
#include "core/project.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

const QDate day(2024, 5, 10);

// Trailing fields may be left out of a table row, which gives an open task of Normal priority. An
// invalid QDate stands for no due date.
struct PlannedTask
{
    QString title;
    QDate due;
    core::TaskPriority priority = core::TaskPriority::Normal;
    bool done = false;
};

struct Row
{
    QString title;
    DueBucket bucket;

    // Lets EXPECT_EQ compare whole vectors, so the order is checked along with the content.
    friend bool operator==(const Row&, const Row&) = default;
};

std::vector<Row> agendaOf(const std::vector<PlannedTask>& planned)
{
    core::Project project;
    for (const PlannedTask& plan : planned) {
        auto task = std::make_unique<core::Task>(core::ContentId::generate(), plan.title);
        task->setDueDate(plan.due);
        task->setPriority(plan.priority);
        task->setDone(plan.done);
        project.addObject(std::move(task));
    }
    // A scene among the tasks shows that objects of other kinds are passed over.
    project.addObject(std::make_unique<core::Document>(core::ContentId::generate(),
                                                       core::DocumentKind::Prose, "Scene"));
    std::vector<Row> rows;
    for (const DueTask& task : collectDueTasks(project, day))
        rows.push_back({task.title, task.bucket});
    return rows;
}

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of Row
// for failures to print readable rows.
void PrintTo(const Row& row, std::ostream* os)
{
    *os << row.title.toStdString() << "/" << int(row.bucket);
}

TEST(AgendaTest, BucketsAndSortsOpenDatedTasks)
{
    using P = core::TaskPriority;
    using B = DueBucket;
    struct Case
    {
        const char* name;
        std::vector<PlannedTask> tasks;
        std::vector<Row> expected;
    };
    // ThisWeek covers the seven days after the day, not a calendar week: 17 May is 10 + 7, and 18
    // May is Later. Within one date the order is Urgent, High, Normal, Low; then Z (0x5A) comes
    // before a (0x61).
    const std::vector<Case> cases = {
        {"buckets around the day",
         {{"later", QDate(2024, 5, 18)},
          {"week end", QDate(2024, 5, 17)},
          {"tomorrow", QDate(2024, 5, 11)},
          {"today", QDate(2024, 5, 10)},
          {"yesterday", QDate(2024, 5, 9)}},
         {{"yesterday", B::Overdue},
          {"today", B::Today},
          {"tomorrow", B::ThisWeek},
          {"week end", B::ThisWeek},
          {"later", B::Later}}},
        {"done and undated tasks never appear",
         {{"done", QDate(2024, 5, 9), P::Urgent, true}, {"undated", QDate()}, {"open", day}},
         {{"open", B::Today}}},
        {"earlier date first even against priority",
         {{"urgent later", QDate(2024, 5, 5), P::Urgent},
          {"low earlier", QDate(2024, 5, 1), P::Low}},
         {{"low earlier", B::Overdue}, {"urgent later", B::Overdue}}},
        {"same date: priority, then title by code units",
         {{"apple", day}, {"Zebra", day}, {"urgent", day, P::Urgent}, {"high", day, P::High},
          {"low", day, P::Low}},
         {{"urgent", B::Today},
          {"high", B::Today},
          {"Zebra", B::Today},
          {"apple", B::Today},
          {"low", B::Today}}},
        {"nothing dated", {{"undated", QDate()}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(agendaOf(c.tasks), c.expected);
    }
}

TEST(AgendaTest, RowsCarryTheTaskFields)
{
    core::Project project;
    const core::ContentId taskId = core::ContentId::generate();
    const core::ContentId targetId = core::ContentId::generate();
    auto task = std::make_unique<core::Task>(taskId, "Revise");
    task->setDueDate(day);
    task->setPriority(core::TaskPriority::High);
    task->setTargetId(targetId);
    project.addObject(std::move(task));
    const std::vector<DueTask> rows = collectDueTasks(project, day);
    ASSERT_EQ(rows.size(), 1u);
    // The target id comes through as set, although no object in this project has it.
    EXPECT_EQ(rows[0], (DueTask{taskId, targetId, "Revise", day, core::TaskPriority::High,
                                DueBucket::Today}));
}

} // namespace
} // namespace ks::app

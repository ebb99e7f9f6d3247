/*
 * Pins how a task is written to JSON and what the reader makes of missing, mistyped or
 * out-of-range values. Bad values do not make the read fail in these cases; they fall back field
 * by field. The tests build a task or parse a small object, pass it through taskToJson or
 * taskFromJson, and compare fields or whole JSON objects. A submission is written only when it
 * holds more than a kind.
 */
#include "app/storage/taskfile.h"
#include "core/task.h"

#include "kindfixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace ks::app {
namespace {

using core::SubmissionKind;
using core::Task;
using core::TaskPriority;
using ks::test::fixtureId;
using ks::test::parseObject;

// Starts from an empty object, so a key that the writer leaves out is really absent from the
// result and can be tested for.
QJsonObject written(const Task& task)
{
    QJsonObject json;
    taskToJson(task, json);
    return json;
}

TEST(TaskFileTest, EveryFieldMatchesTheFixture)
{
    Task task(fixtureId(1), QStringLiteral("Send \"The Ferryman\" out"));
    task.setDescription(QStringLiteral("Third round of queries."));
    task.setDone(true);
    task.setBoard(QStringLiteral("Submissions"));
    task.setPriority(TaskPriority::Urgent);
    task.setDueDate(QDate(2024, 2, 29));
    task.setStatus(QStringLiteral("Submitted"));
    task.setTargetId(fixtureId(2));
    task.setSortIndex(-3);
    task.setSubmission({QStringLiteral("Quill Review"), SubmissionKind::Magazine,
                        QDate(2024, 1, 15), QStringLiteral("Simultaneous submission")});
    ks::test::expectFixtureRoundTrip(task, QStringLiteral("task.json"), taskFromJson,
                                     taskToJson);
}

TEST(TaskFileTest, NewTaskIsWrittenWithEmptyTextsAndReadsBackEqual)
{
    const Task task(fixtureId(1), QStringLiteral("Plan"));
    const QJsonObject json = written(task);
    // An unset due date and target are written as empty strings, while the empty submission gets
    // no key at all. Comparing whole objects also catches an extra key.
    EXPECT_EQ(json, parseObject(R"({"title": "Plan", "description": "", "done": false,
        "board": "Tasks", "priority": "normal", "dueDate": "", "status": "To Do",
        "targetId": "", "sortIndex": 0})"));
    EXPECT_EQ(written(*taskFromJson(fixtureId(1), json)), json);
}

TEST(TaskFileTest, Reading)
{
    struct Case
    {
        const char* name;
        const char* json;
        std::function<void(const Task&)> check;
    };
    // Integers must be whole and fit 32 signed bits: 2147483648 is one above the largest such
    // value and reads as 0, as do 2.5 and the text "4". Names and dates are matched strictly, but
    // an id may stand in braces.
    const std::vector<Case> cases = {
        {"only a title: empty board and status", R"({"title": "Draft"})",
         [](const Task& t) {
             EXPECT_EQ(t.title(), "Draft");
             // Reading does not apply the defaults of a new task: that one has the board "Tasks"
             // and the status "To Do", while missing keys leave both empty.
             EXPECT_TRUE(t.board().isEmpty());
             EXPECT_TRUE(t.status().isEmpty());
             EXPECT_EQ(t.priority(), TaskPriority::Normal);
             EXPECT_TRUE(t.submission().isEmpty());
         }},
        {"capitalised priority is normal", R"({"priority": "High"})",
         [](const Task& t) { EXPECT_EQ(t.priority(), TaskPriority::Normal); }},
        {"numeric priority is normal", R"({"priority": 3})",
         [](const Task& t) { EXPECT_EQ(t.priority(), TaskPriority::Normal); }},
        {"impossible date is no date", R"({"dueDate": "2024-02-30"})",
         [](const Task& t) { EXPECT_FALSE(t.dueDate().isValid()); }},
        {"leap day", R"({"dueDate": "2024-02-29"})",
         [](const Task& t) { EXPECT_EQ(t.dueDate(), QDate(2024, 2, 29)); }},
        {"fractional sort index is 0", R"({"sortIndex": 2.5})",
         [](const Task& t) { EXPECT_EQ(t.sortIndex(), 0); }},
        {"sort index as text is 0", R"({"sortIndex": "4"})",
         [](const Task& t) { EXPECT_EQ(t.sortIndex(), 0); }},
        {"sort index beyond 32 bits is 0", R"({"sortIndex": 2147483648})",
         [](const Task& t) { EXPECT_EQ(t.sortIndex(), 0); }},
        {"negative sort index", R"({"sortIndex": -3})",
         [](const Task& t) { EXPECT_EQ(t.sortIndex(), -3); }},
        {"target with braces",
         R"({"targetId": "{00000000-0000-4000-8000-000000000002}"})",
         [](const Task& t) { EXPECT_EQ(t.targetId(), fixtureId(2)); }},
        {"target that is no id", R"({"targetId": "chapter one"})",
         [](const Task& t) { EXPECT_TRUE(t.targetId().isNull()); }},
        {"submission that is an array has all defaults", R"({"submission": [1]})",
         [](const Task& t) {
             EXPECT_EQ(t.submission(), core::TaskSubmission{});
             // A submission equal to the default counts as empty, so the unusable array disappears
             // on the next write.
             EXPECT_FALSE(written(t).contains(QLatin1String("submission")));
         }},
        {"submission keys", R"({"submission": {"recipient": "Ink", "kind": "Contest",
                                "submittedOn": "2023-13-01", "notes": 4}})",
         [](const Task& t) {
             // Only the recipient survives: "Contest" with a capital falls back to Agent, month 13
             // gives no date, and the number 4 is no text.
             EXPECT_EQ(t.submission(), (core::TaskSubmission{QStringLiteral("Ink"),
                                                             SubmissionKind::Agent, {}, {}}));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto task = taskFromJson(fixtureId(9), parseObject(c.json));
        // Stops here on an empty result, because the check below dereferences it.
        ASSERT_TRUE(task);
        c.check(*task);
    }
}

TEST(TaskFileTest, SubmissionWithOnlyAKindIsNotWritten)
{
    Task task(fixtureId(1), {});
    // A kind alone does not make a submission worth writing, so Contest is lost here and reads
    // back as the default, Agent.
    task.setSubmission({{}, SubmissionKind::Contest, {}, {}});
    // The value 7 has no written name: the writer gives an empty string, which the reader then
    // takes as Normal.
    task.setPriority(static_cast<TaskPriority>(7));
    const QJsonObject json = written(task);
    EXPECT_FALSE(json.contains(QLatin1String("submission")));
    EXPECT_EQ(json.value(QLatin1String("priority")), "");
    const auto back = taskFromJson(fixtureId(1), json);
    EXPECT_EQ(back->submission().kind, SubmissionKind::Agent);
    EXPECT_EQ(back->priority(), TaskPriority::Normal);
}

} // namespace
} // namespace ks::app

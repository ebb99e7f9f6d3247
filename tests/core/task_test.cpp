/*
 * Covers a task's default values, the text names of priorities and submission kinds, the emptiness
 * rule of a submission and the undoable commands that edit one field each. The name and command
 * tests are driven by tables. For commands, each row builds one on a fresh task, sends it through
 * the round-trip helper and compares a snapshot of the fields, so a side effect on another field
 * shows up as a failure.
 */
#include "core/task.h"
#include "core/undostack.h"

#include "commandroundtrip.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace ks::core {
namespace {

using ks::test::expectApplyRevertApply;
using ks::test::numberedId;

TEST(TaskTest, NewTaskDefaults)
{
    // Only the id and title are passed in. Everything below is a default, and it puts the task in
    // the first column of the first default board.
    const Task task(numberedId(1), QStringLiteral("Outline act two"));
    EXPECT_EQ(task.kind(), ObjectKind::Task);
    EXPECT_EQ(task.board(), "Tasks");
    EXPECT_EQ(task.status(), "To Do");
    EXPECT_EQ(task.sortIndex(), 0);
    EXPECT_EQ(task.priority(), TaskPriority::Normal);
    EXPECT_FALSE(task.isDone());
    // An invalid date stands for no due date, just as a null id stands for no linked target.
    EXPECT_FALSE(task.dueDate().isValid());
    EXPECT_TRUE(task.targetId().isNull());
    EXPECT_TRUE(task.submission().isEmpty());
}

TEST(TaskTest, NameTables)
{
    // Each text goes through both parsers. A nullopt means that the parser must refuse it, so a
    // priority name can't pass as a submission kind or the other way round.
    struct Case
    {
        const char* text;
        std::optional<TaskPriority> priority;
        std::optional<SubmissionKind> kind;
    };
    // The last three rows pin down exact matching: a capital letter, a leading space and an empty
    // text are all refused.
    const std::vector<Case> cases = {
        {"low", TaskPriority::Low, std::nullopt},
        {"normal", TaskPriority::Normal, std::nullopt},
        {"high", TaskPriority::High, std::nullopt},
        {"urgent", TaskPriority::Urgent, std::nullopt},
        {"agent", std::nullopt, SubmissionKind::Agent},
        {"publisher", std::nullopt, SubmissionKind::Publisher},
        {"magazine", std::nullopt, SubmissionKind::Magazine},
        {"contest", std::nullopt, SubmissionKind::Contest},
        {"other", std::nullopt, SubmissionKind::Other},
        {"Urgent", std::nullopt, std::nullopt},
        {" urgent", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(taskPriorityFromString(text), c.priority);
        EXPECT_EQ(submissionKindFromString(text), c.kind);
        // Only names that parse have a value to turn back into text, and the optional must not be
        // dereferenced otherwise.
        if (c.priority) {
            EXPECT_EQ(taskPriorityToString(*c.priority), text);
        }
        if (c.kind) {
            EXPECT_EQ(submissionKindToString(*c.kind), text);
        }
    }
    // Numbers that match no named value give an empty text instead of some other entry's name.
    EXPECT_EQ(taskPriorityToString(static_cast<TaskPriority>(7)), "");
    EXPECT_EQ(submissionKindToString(static_cast<SubmissionKind>(5)), "");
}

TEST(TaskTest, SubmissionIsEmptyIgnoresTheKind)
{
    struct Case
    {
        const char* name;
        TaskSubmission submission;
        bool empty;
    };
    // The kind doesn't count, since a submission holds one even when nothing was entered. 30
    // February is no real date, so QDate is invalid and the submission still counts as empty.
    const std::vector<Case> cases = {
        {"default", {}, true},
        {"only a kind", {{}, SubmissionKind::Magazine, {}, {}}, true},
        {"a recipient", {QStringLiteral("Quill Review"), SubmissionKind::Agent, {}, {}}, false},
        {"a date", {{}, SubmissionKind::Agent, QDate(2025, 3, 1), {}}, false},
        {"an invalid date", {{}, SubmissionKind::Agent, QDate(2025, 2, 30), {}}, true},
        {"notes", {{}, SubmissionKind::Agent, {}, QStringLiteral("resend")}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.submission.isEmpty(), c.empty);
    }
}

TEST(TaskTest, FieldCommandsChangeOneFieldAndUndo)
{
    // The defaulted comparison covers all ten members, so one equality check proves both the
    // intended change and the absence of others.
    struct Snapshot
    {
        QString title, description, status, board;
        bool done;
        QDate due;
        TaskPriority priority;
        TaskSubmission submission;
        ContentId target;
        std::int32_t sortIndex;
        bool operator==(const Snapshot&) const = default;
    };
    const auto snapshot = [](const Task& t) {
        return Snapshot{t.title(),   t.description(), t.status(),     t.board(),
                        t.isDone(),  t.dueDate(),     t.priority(),   t.submission(),
                        t.targetId(), t.sortIndex()};
    };
    // Used by both the command and the expected change in the submission row, which capture it by
    // reference. It has to outlive the table.
    const TaskSubmission submission{QStringLiteral("Quill Review"), SubmissionKind::Magazine,
                                    QDate(2025, 3, 1), QStringLiteral("Simultaneous")};
    struct Case
    {
        const char* label;
        // Takes the task as an argument because the task is created later, once per row.
        std::function<std::unique_ptr<Command>(Task*)> make;
        // Makes on the snapshot the same change that the command should make on the task.
        std::function<void(Snapshot&)> change;
    };
    // Completing a task leaves its status alone, and changing the status to "Done" leaves the done
    // flag alone. The labels for completing and reopening depend on the value being set, not on
    // the current one.
    const std::vector<Case> cases = {
        {"Rename task",
         [](Task* t) { return std::make_unique<SetTaskTitleCommand>(t, QStringLiteral("B")); },
         [](Snapshot& s) { s.title = QStringLiteral("B"); }},
        {"Edit task details",
         [](Task* t) {
             return std::make_unique<SetTaskDescriptionCommand>(t, QStringLiteral("more"));
         },
         [](Snapshot& s) { s.description = QStringLiteral("more"); }},
        {"Complete task", [](Task* t) { return std::make_unique<SetTaskDoneCommand>(t, true); },
         [](Snapshot& s) { s.done = true; }},
        {"Reopen task", [](Task* t) { return std::make_unique<SetTaskDoneCommand>(t, false); },
         [](Snapshot& s) { s.done = false; }},
        {"Change task due date",
         [](Task* t) { return std::make_unique<SetTaskDueDateCommand>(t, QDate(2026, 1, 2)); },
         [](Snapshot& s) { s.due = QDate(2026, 1, 2); }},
        {"Change task priority",
         [](Task* t) { return std::make_unique<SetTaskPriorityCommand>(t, TaskPriority::Low); },
         [](Snapshot& s) { s.priority = TaskPriority::Low; }},
        {"Change task status",
         [](Task* t) {
             return std::make_unique<SetTaskStatusCommand>(t, QStringLiteral("Done"));
         },
         [](Snapshot& s) { s.status = QStringLiteral("Done"); }},
        {"Move task to board",
         [](Task* t) {
             return std::make_unique<SetTaskBoardCommand>(t, QStringLiteral("Submissions"));
         },
         [](Snapshot& s) { s.board = QStringLiteral("Submissions"); }},
        {"Change submission details",
         [&](Task* t) { return std::make_unique<SetTaskSubmissionCommand>(t, submission); },
         [&](Snapshot& s) { s.submission = submission; }},
        {"Link task",
         [](Task* t) { return std::make_unique<SetTaskTargetCommand>(t, numberedId(9)); },
         [](Snapshot& s) { s.target = numberedId(9); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Task task(numberedId(1), QStringLiteral("A"));
        // Starting as done makes reopening a real change, while completing then changes nothing
        // and must still undo cleanly. The sort index of 4 differs from the default, so a status
        // or board command that reset it would be noticed.
        task.setDone(true);
        task.setSortIndex(4);
        auto command = c.make(&task);
        EXPECT_EQ(command->description(), c.label);
        const auto [before, after] =
            expectApplyRevertApply(*command, [&] { return snapshot(task); });
        // Starting from the state before the command carries over the fields that must not change,
        // so the row only has to name its own.
        Snapshot expected = before;
        c.change(expected);
        EXPECT_EQ(after, expected);
    }
}

} // namespace
} // namespace ks::core

#pragma once
// A task: a to-do item of the writing work or a tracked submission. It stands on a named
// board in the column named by its status, ordered there by its sort index. Boards and
// columns are derived from the tasks (taskboard.h).

#include "core/command.h"
#include "core/contentobject.h"

#include <QDate>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>

namespace ks::core {

enum class TaskPriority : std::uint32_t { Low = 0, Normal = 1, High = 2, Urgent = 3 };

enum class SubmissionKind : std::uint32_t {
    Agent = 0, Publisher = 1, Magazine = 2, Contest = 3, Other = 4
};

// Names in files; a value outside a table is written as the empty string.
QString taskPriorityToString(TaskPriority priority);
std::optional<TaskPriority> taskPriorityFromString(QStringView name);
QString submissionKindToString(SubmissionKind kind);
std::optional<SubmissionKind> submissionKindFromString(QStringView name);

// Where and when the work was submitted.
struct TaskSubmission
{
    QString recipient;
    SubmissionKind kind = SubmissionKind::Agent;
    QDate submittedOn;
    QString notes;

    // Recipient, date and notes are all unset; the kind alone does not count.
    bool isEmpty() const
    {
        return recipient.isEmpty() && !submittedOn.isValid() && notes.isEmpty();
    }

    friend bool operator==(const TaskSubmission&, const TaskSubmission&) = default;
};

// The setters store any value: board and status texts, also empty ones, are compared
// exactly and case-sensitively wherever tasks are grouped.
class Task : public ContentObject
{
public:
    static constexpr ObjectKind staticKind = ObjectKind::Task;

    Task(ContentId id, QString title) : ContentObject(id, staticKind), title_(std::move(title)) {}

    const QString& title() const { return title_; }
    void setTitle(QString title) { title_ = std::move(title); }
    const QString& description() const { return description_; }
    void setDescription(QString description) { description_ = std::move(description); }
    bool isDone() const { return done_; }
    void setDone(bool done) { done_ = done; }
    TaskPriority priority() const { return priority_; }
    void setPriority(TaskPriority priority) { priority_ = priority; }
    QDate dueDate() const { return dueDate_; }
    void setDueDate(QDate date) { dueDate_ = date; }
    const QString& board() const { return board_; }
    void setBoard(QString board) { board_ = std::move(board); }
    const QString& status() const { return status_; }
    void setStatus(QString status) { status_ = std::move(status); }
    // The object the task is about; null when not linked.
    ContentId targetId() const { return targetId_; }
    void setTargetId(ContentId id) { targetId_ = id; }
    // Position within the column; smaller first.
    std::int32_t sortIndex() const { return sortIndex_; }
    void setSortIndex(std::int32_t index) { sortIndex_ = index; }
    const TaskSubmission& submission() const { return submission_; }
    void setSubmission(TaskSubmission submission) { submission_ = std::move(submission); }

private:
    QString title_;
    QString description_;
    bool done_ = false;
    TaskPriority priority_ = TaskPriority::Normal;
    QDate dueDate_;
    QString board_ = QStringLiteral("Tasks");
    QString status_ = QStringLiteral("To Do");
    ContentId targetId_;
    std::int32_t sortIndex_ = 0;
    TaskSubmission submission_;
};

// Field commands: each changes one field and nothing else (a status change keeps the sort
// index, a board change keeps status and sort index).
class SetTaskTitleCommand : public SetValueCommand<Task, QString>
{
public:
    SetTaskTitleCommand(Task* task, QString title);
};

class SetTaskDescriptionCommand : public SetValueCommand<Task, QString>
{
public:
    SetTaskDescriptionCommand(Task* task, QString description);
};

// Labelled "Complete task" or "Reopen task" by the value it sets.
class SetTaskDoneCommand : public SetValueCommand<Task, bool>
{
public:
    SetTaskDoneCommand(Task* task, bool done);
};

class SetTaskDueDateCommand : public SetValueCommand<Task, QDate>
{
public:
    SetTaskDueDateCommand(Task* task, QDate dueDate);
};

class SetTaskPriorityCommand : public SetValueCommand<Task, TaskPriority>
{
public:
    SetTaskPriorityCommand(Task* task, TaskPriority priority);
};

class SetTaskStatusCommand : public SetValueCommand<Task, QString>
{
public:
    SetTaskStatusCommand(Task* task, QString status);
};

class SetTaskBoardCommand : public SetValueCommand<Task, QString>
{
public:
    SetTaskBoardCommand(Task* task, QString board);
};

class SetTaskSubmissionCommand : public SetValueCommand<Task, TaskSubmission>
{
public:
    SetTaskSubmissionCommand(Task* task, TaskSubmission submission);
};

class SetTaskTargetCommand : public SetValueCommand<Task, ContentId>
{
public:
    SetTaskTargetCommand(Task* task, ContentId targetId);
};

} // namespace ks::core

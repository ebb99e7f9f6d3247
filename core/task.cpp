/*
 * Converts task priorities and submission kinds to and from their file names, and builds the
 * commands that each set one field of a task. Both directions of a conversion read the same table,
 * so they cannot drift apart. The commands hold no logic of their own: they pass the task, the new
 * value, a getter, a setter and a label to SetValueCommand.
 */
#include "core/task.h"

#include "core/enumnames.h"

#include <array>

namespace ks::core {

namespace {

// These texts end up in files, so renaming one affects files that already contain it. A new
// priority needs a row here and a larger array size.
constexpr std::array<EnumName<TaskPriority>, 4> priorityNames{{
    {TaskPriority::Low, u"low"},
    {TaskPriority::Normal, u"normal"},
    {TaskPriority::High, u"high"},
    {TaskPriority::Urgent, u"urgent"},
}};

constexpr std::array<EnumName<SubmissionKind>, 5> submissionNames{{
    {SubmissionKind::Agent, u"agent"},
    {SubmissionKind::Publisher, u"publisher"},
    {SubmissionKind::Magazine, u"magazine"},
    {SubmissionKind::Contest, u"contest"},
    {SubmissionKind::Other, u"other"},
}};

} // namespace

QString taskPriorityToString(TaskPriority priority)
{
    return enumToName<TaskPriority>(priorityNames, priority);
}

std::optional<TaskPriority> taskPriorityFromString(QStringView name)
{
    return enumFromName<TaskPriority>(priorityNames, name);
}

QString submissionKindToString(SubmissionKind kind)
{
    return enumToName<SubmissionKind>(submissionNames, kind);
}

std::optional<SubmissionKind> submissionKindFromString(QStringView name)
{
    return enumFromName<SubmissionKind>(submissionNames, name);
}

// Defines one command constructor. For SetTaskTitleCommand the lambdas call title() and
// setTitle(), and the label is "Rename task". The label has to be a string literal because
// QStringLiteral builds its data at compile time.
#define KS_TASK_COMMAND(Class, Type, getter, setter, label)                                  \
    Class::Class(Task* task, Type value)                                                     \
        : SetValueCommand(                                                                   \
              task, std::move(value), [](const Task& t) { return Type(t.getter()); },      \
              [](Task& t, Type v) { t.setter(std::move(v)); }, QStringLiteral(label))       \
    {                                                                                        \
    }

// Type must match the value type in the class's SetValueCommand base. SetTaskDoneCommand is
// written out separately because its label depends on the value being set.
KS_TASK_COMMAND(SetTaskTitleCommand, QString, title, setTitle, "Rename task")
KS_TASK_COMMAND(SetTaskDescriptionCommand, QString, description, setDescription,
                "Edit task details")
KS_TASK_COMMAND(SetTaskDueDateCommand, QDate, dueDate, setDueDate, "Change task due date")
KS_TASK_COMMAND(SetTaskPriorityCommand, TaskPriority, priority, setPriority,
                "Change task priority")
KS_TASK_COMMAND(SetTaskStatusCommand, QString, status, setStatus, "Change task status")
KS_TASK_COMMAND(SetTaskBoardCommand, QString, board, setBoard, "Move task to board")
KS_TASK_COMMAND(SetTaskSubmissionCommand, TaskSubmission, submission, setSubmission,
                "Change submission details")
KS_TASK_COMMAND(SetTaskTargetCommand, ContentId, targetId, setTargetId, "Link task")

#undef KS_TASK_COMMAND

SetTaskDoneCommand::SetTaskDoneCommand(Task* task, bool done)
    : SetValueCommand(
          task, done, [](const Task& t) { return t.isDone(); },
          [](Task& t, bool v) { t.setDone(v); },
          done ? QStringLiteral("Complete task") : QStringLiteral("Reopen task"))
{
}

} // namespace ks::core

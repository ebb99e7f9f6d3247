// The task tools: list_tasks, create_task and update_task, over the writer's kanban boards
// and submission tracker. Titles address tasks, so create_task keeps them unique.

#include "core/objectcommands.h"
#include "core/undostack.h"
#include "mcp/tools/project/projectsupport.h"
#include "mcp/tools/project/projecttools.h"

#include <QDate>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <memory>
#include <optional>

namespace ks::app::projecttools {

namespace {

// The task fields one call gives; each member present exactly when its key was sent.
struct TaskFields
{
    // Not empty when present, as readTaskFields refuses an empty title.
    std::optional<QString> newTitle;
    std::optional<QString> description;
    std::optional<QString> status;
    // May be present and empty, which stands for the default board.
    std::optional<QString> board;
    std::optional<bool> done;
    std::optional<core::TaskPriority> priority;
    // Has three states: no value when "due" wasn't sent, a null date to clear it, and a valid date
    // to set it. submittedOn works the same way.
    std::optional<QDate> due;
    std::optional<QString> submittedTo;
    std::optional<core::SubmissionKind> submissionType;
    std::optional<QDate> submittedOn;
    std::optional<QString> submissionNotes;
};

// An empty text clears the date (the null date); anything else must be a real YYYY-MM-DD.
std::optional<QDate> readDate(const QString& text)
{
    // Returns an optional that holds a null date, which is different from nullopt: the callers
    // treat the first as a request to clear and the second as an error.
    if (text.isEmpty())
        return QDate();
    // Static, so the pattern is built once and shared by later calls.
    static const QRegularExpression shape(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate date = QDate::fromString(text, Qt::ISODate);
    // Both tests are needed. "2025-2-3" fails the pattern, and "2025-02-30" fits the pattern but
    // isn't a day in the calendar.
    if (!shape.match(text).hasMatch() || !date.isValid())
        return std::nullopt;
    return date;
}

// Turns the arguments into TaskFields and stops at the first bad value with its message in error.
// It touches no task, so both tools can call it before their first push and refuse a call without
// leaving half of it applied. Fields read before the bad one stay filled, and the callers discard
// them.
bool readTaskFields(const QJsonObject& args, TaskFields& fields, QString& error)
{
    // Tests for the key alone, so a key sent with null counts as given and goes through the checks
    // of its field.
    const auto has = [&args](const char* key) { return args.contains(QLatin1String(key)); };
    if (has("new_title")) {
        const QString title = trimmedText(args, QLatin1String("new_title"));
        // Tasks are addressed by title, so an empty one would leave the task out of reach of
        // update_task.
        if (title.isEmpty()) {
            error = QStringLiteral("\"new_title\" must be a non-empty string.");
            return false;
        }
        fields.newTitle = title;
    }
    if (has("description"))
        fields.description = rawText(args, QLatin1String("description"));
    if (has("status")) {
        const QString status = trimmedText(args, QLatin1String("status"));
        // An empty status is refused because a task has to stand in some column, whereas an empty
        // board below is accepted.
        if (status.isEmpty()) {
            error = QStringLiteral("\"status\" must be a non-empty string (a board column).");
            return false;
        }
        fields.status = status;
    }
    // No check for empty: "" is a valid request and moves the task to the default board.
    if (has("board"))
        fields.board = trimmedText(args, QLatin1String("board"));
    if (has("done")) {
        const QJsonValue done = args.value(QLatin1String("done"));
        // The type is checked first because toBool gives false for anything that isn't a boolean,
        // so "done": "true" sent as a string would otherwise mark the task as not done.
        if (!done.isBool()) {
            error = QStringLiteral("\"done\" must be true or false.");
            return false;
        }
        fields.done = done.toBool();
    }
    if (has("priority")) {
        const QString word = wordText(args, QLatin1String("priority"));
        const auto priority = core::taskPriorityFromString(word);
        // The message spells the accepted words out by hand, so it has to be kept in step with
        // taskPriorityFromString and with the tool schemas.
        if (!priority) {
            error = QStringLiteral("Unknown priority '%1'; use low, normal, high, or urgent.")
                        .arg(word);
            return false;
        }
        fields.priority = *priority;
    }
    if (has("due")) {
        const QString text = trimmedText(args, QLatin1String("due"));
        fields.due = readDate(text);
        // Asks whether there is a value at all, not whether the date is valid. For "" the optional
        // holds a null date and passes; for "2025-02-30" it is empty and the call is refused.
        if (!fields.due) {
            error = QStringLiteral("The due date '%1' was not understood; use YYYY-MM-DD, or "
                                   "\"\" to clear it.")
                        .arg(text);
            return false;
        }
    }
    if (has("submitted_to"))
        fields.submittedTo = trimmedText(args, QLatin1String("submitted_to"));
    if (has("submission_type")) {
        const QString word = wordText(args, QLatin1String("submission_type"));
        const auto kind = core::submissionKindFromString(word);
        // As with the priority, the words in the message are a separate copy of what
        // submissionKindFromString accepts.
        if (!kind) {
            error = QStringLiteral("Unknown submission_type '%1'; use agent, publisher, "
                                   "magazine, contest, or other.")
                        .arg(word);
            return false;
        }
        fields.submissionType = *kind;
    }
    if (has("submitted_on")) {
        const QString text = trimmedText(args, QLatin1String("submitted_on"));
        fields.submittedOn = readDate(text);
        // The same test as for "due": a null date passes and clears the field, and just a text
        // that readDate couldn't use is refused.
        if (!fields.submittedOn) {
            error = QStringLiteral("The submitted_on date '%1' was not understood; use "
                                   "YYYY-MM-DD, or \"\" to clear it.")
                        .arg(text);
            return false;
        }
    }
    if (has("submission_notes"))
        fields.submissionNotes = rawText(args, QLatin1String("submission_notes"));
    return true;
}

// One command per present field, whether or not it changes anything; the submission record
// is replaced as a whole by one command. Returns the labels in push order.
QStringList applyTaskFields(core::UndoStack& stack, core::Task& task, const TaskFields& fields)
{
    // Collects a label beside each push. createTaskTool lists them in its reply, and
    // updateTaskTool takes an empty list to mean that no field was sent.
    QStringList labels;
    if (fields.newTitle) {
        stack.push(std::make_unique<core::SetTaskTitleCommand>(&task, *fields.newTitle));
        labels.append(QStringLiteral("title"));
    }
    if (fields.description) {
        stack.push(std::make_unique<core::SetTaskDescriptionCommand>(&task, *fields.description));
        labels.append(QStringLiteral("description"));
    }
    if (fields.status) {
        stack.push(std::make_unique<core::SetTaskStatusCommand>(&task, *fields.status));
        labels.append(QStringLiteral("status"));
    }
    if (fields.board) {
        stack.push(std::make_unique<core::SetTaskBoardCommand>(&task, *fields.board));
        labels.append(QStringLiteral("board"));
    }
    // Tests whether the field was sent, not what it holds, so done=false gets in here and reopens
    // a finished task.
    if (fields.done) {
        stack.push(std::make_unique<core::SetTaskDoneCommand>(&task, *fields.done));
        labels.append(QStringLiteral("done"));
    }
    if (fields.priority) {
        stack.push(std::make_unique<core::SetTaskPriorityCommand>(&task, *fields.priority));
        labels.append(QStringLiteral("priority"));
    }
    // A null date counts as a value here and is passed on, which is how "due": "" clears the due
    // date.
    if (fields.due) {
        stack.push(std::make_unique<core::SetTaskDueDateCommand>(&task, *fields.due));
        labels.append(QStringLiteral("due date"));
    }
    // Any one of the four keys is enough to write the record, and together they still make one
    // command and one label.
    if (fields.submittedTo || fields.submissionType || fields.submittedOn
        || fields.submissionNotes) {
        // Starts from the task's present record because the command replaces it whole. If just
        // "submitted_on" is sent, the recipient, kind and notes are carried over from here; a
        // fresh record would lose them.
        core::TaskSubmission submission = task.submission();
        if (fields.submittedTo)
            submission.recipient = *fields.submittedTo;
        if (fields.submissionType)
            submission.kind = *fields.submissionType;
        if (fields.submittedOn)
            submission.submittedOn = *fields.submittedOn;
        if (fields.submissionNotes)
            submission.notes = *fields.submissionNotes;
        stack.push(std::make_unique<core::SetTaskSubmissionCommand>(&task, submission));
        labels.append(QStringLiteral("submission"));
    }
    return labels;
}

// One checklist line per task, with the usual cases left out to keep it short. An open task "Query
// letters" in "To Do" with high priority, due 1 March 2025, gives "- [ ] **Query letters** -- To
// Do, high priority, due 2025-03-01".
QString taskLine(const core::Task& task)
{
    // The three texts go into one arg call, so a "%3" inside a title stays as it is and isn't
    // replaced by the status.
    QString line = QStringLiteral("- [%1] **%2** -- %3")
                       .arg(task.isDone() ? QStringLiteral("x") : QStringLiteral(" "),
                            task.title(), task.status());
    if (task.priority() != core::TaskPriority::Normal)
        line += QStringLiteral(", %1 priority").arg(core::taskPriorityToString(task.priority()));
    // A task without a due date holds a null date, which isn't valid, so the part is left out.
    if (task.dueDate().isValid())
        line += QStringLiteral(", due %1").arg(task.dueDate().toString(Qt::ISODate));
    return line;
}

// Works in three passes: it gathers the tasks that pass the filters, sorts them by board, status
// and position, then prints them with a heading wherever the board changes. The headings rely on
// the sort, which puts the tasks of one board next to each other.
McpToolResult listTasksTool(const core::Project& project, const QJsonObject& args)
{
    const QString board = trimmedText(args, QLatin1String("board"));
    // The default of true also applies when the value isn't a boolean, so a malformed
    // "include_done" shows finished tasks rather than hiding them.
    const bool includeDone = args.value(QLatin1String("include_done")).toBool(true);
    std::vector<const core::Task*> tasks;
    for (const core::ContentId& id : project.ids()) {
        const auto* task = project.findAs<core::Task>(id);
        // The null test has to come first, since ids of other kinds of object give null and the
        // tests after it read the task.
        if (!task || task->aiExcluded() || (!includeDone && task->isDone()))
            continue;
        // An empty argument means no filter, not the default board. Boards are compared by
        // nameKey, the same key that the sort and the headings use.
        if (!board.isEmpty() && nameKey(task->board()) != nameKey(board))
            continue;
        tasks.push_back(task);
    }
    // Finding no task is still a success, with a text in place of the list.
    if (tasks.empty())
        return {true, board.isEmpty()
                          ? QStringLiteral("No tasks yet.")
                          : QStringLiteral("No tasks on the board '%1'.").arg(board)};
    // A stable sort keeps tasks with the same board, status and index in the order of
    // project.ids(), so equal entries don't change places between calls.
    std::stable_sort(tasks.begin(), tasks.end(), [](const core::Task* a, const core::Task* b) {
        const QString boardA = nameKey(a->board());
        const QString boardB = nameKey(b->board());
        if (boardA != boardB)
            return boardA < boardB;
        // Columns are ordered by comparing their keys as text, so they don't necessarily follow
        // the order in which a board shows them.
        const QString statusA = nameKey(a->status());
        const QString statusB = nameKey(b->status());
        if (statusA != statusB)
            return statusA < statusB;
        // Reached just within one column of one board, where the task's own position decides.
        return a->sortIndex() < b->sortIndex();
    });
    QStringList lines;
    const core::Task* previous = nullptr;
    for (const core::Task* task : tasks) {
        // True for the first task and whenever the board's key differs from that of the task
        // before. Boards spelled differently but with the same key share one heading, which takes
        // the spelling of the first task in the group.
        if (!previous || nameKey(previous->board()) != nameKey(task->board()))
            lines.append(QStringLiteral("## Board: %1").arg(boardLabel(task->board())));
        lines.append(taskLine(*task));
        previous = task;
    }
    return {true, joinLines(lines)};
}

// Checks the title and every field before the first push, so a refused call creates nothing. The
// task is then added bare, and its fields follow as separate commands through applyTaskFields, the
// same path that update_task takes.
McpToolResult createTaskTool(core::Project& project, core::UndoStack& stack,
                             const QJsonObject& args)
{
    const QString title = trimmedText(args, QLatin1String("title"));
    if (title.isEmpty())
        return {false, QStringLiteral("create_task needs a non-empty \"title\".")};
    // Excluded tasks count too: a second task of the same title would leave one of them
    // unaddressable by name.
    for (const core::ContentId& id : project.ids()) {
        // Null for objects that aren't tasks. Both sides go through nameKey, so a title that
        // differs from an existing one just in ways the key ignores is refused too.
        const auto* task = project.findAs<core::Task>(id);
        if (task && nameKey(task->title()) == nameKey(title))
            return {false, QStringLiteral("A task titled '%1' already exists; choose a distinct "
                                          "title so each task stays addressable.")
                               .arg(title)};
    }
    TaskFields fields;
    QString error;
    // Has to stay ahead of the push below: a bad date found later would leave a task without its
    // fields in the project.
    if (!readTaskFields(args, fields, error))
        return {false, error};

    auto owned = std::make_unique<core::Task>(core::ContentId::generate(), title);
    // Taken before the move, because owned is null afterwards. Moving a unique_ptr changes the
    // owner and not the address, so the reference still points to the task while the command or
    // the project holds it.
    core::Task& task = *owned;
    // The task is added before its fields are set, so undoing in reverse order takes the fields
    // back first and removes the task last.
    stack.push(std::make_unique<core::AddObjectCommand>(&project, std::move(owned)));
    const QStringList labels = applyTaskFields(stack, task, fields);
    // Reads the board from the task after the fields are applied, so the reply names the board
    // that was just given, or the default one when none was.
    QString text = QStringLiteral("Created the task '%1' on the %2 board.")
                       .arg(title, boardLabel(task.board()));
    // Left out for a call with just a title; with a status and a due date the reply ends in "Also
    // set: status, due date."
    if (!labels.isEmpty())
        text += QStringLiteral(" Also set: %1.").arg(labels.join(QStringLiteral(", ")));
    return {true, text};
}

// Pushes commands just for the fields that were sent, so the rest of the task stays as it is. The
// values, the lookup and the edit come in that order, and the first two can refuse before anything
// is pushed.
McpToolResult updateTaskTool(core::Project& project, core::UndoStack& stack,
                             const QJsonObject& args)
{
    const QString name = trimmedText(args, QLatin1String("task"));
    if (name.isEmpty())
        return {false, QStringLiteral("update_task needs \"task\" (the task's title).")};
    // The values are checked before the lookup, so a bad value is reported even when the
    // title is wrong too.
    TaskFields fields;
    QString error;
    if (!readTaskFields(args, fields, error))
        return {false, error};
    // The current title is the sole handle on the task. When the lookup gives null, error holds
    // the reason, which is returned as it is.
    core::Task* task =
        findNamedObject<core::Task>(project, name, QStringLiteral("task"), true, error);
    if (!task)
        return {false, error};
    const QStringList labels = applyTaskFields(stack, *task, fields);
    // Empty just when none of the field keys was sent, and then nothing was pushed either. Sending
    // a value that the task already has still gives a label and counts as an update.
    if (labels.isEmpty())
        return {false, QStringLiteral("update_task changed nothing; provide at least one of "
                                      "new_title, description, status, board, done, priority, "
                                      "due, submitted_to, submission_type, submitted_on, or "
                                      "submission_notes.")};
    // The title is read from the task after the commands were pushed, not from the argument.
    // Renaming "Draft" to "Final" and setting a date is answered with "Updated the task 'Final'
    // (title, due date)."
    return {true, QStringLiteral("Updated the task '%1' (%2).")
                      .arg(task->title(), labels.join(QStringLiteral(", ")))};
}

} // namespace

// The three handlers are plain functions passed as they are, since they need no more than the
// project, the stack and the arguments and keep no state between calls. The property names in the
// schemas have to match the keys that the handlers and readTaskFields look up.
void registerTaskTools(McpServer& server, Workspace& workspace, McpChangeLog& log)
{
    addReadingTool(
        server, workspace,
        toolDef("list_tasks",
                QStringLiteral("Lists tasks grouped by kanban board: done state, status column, "
                               "priority, and due date. Optional board filter; pass "
                               "include_done=false to hide completed tasks."),
                toolSchema({{QStringLiteral("board"),
                             stringProperty(QStringLiteral("Only this board's tasks."))},
                            {QStringLiteral("include_done"),
                             booleanProperty(QStringLiteral(
                                 "Include completed tasks (default true)."))}})),
        listTasksTool);

    // Just "title" is required; createTaskTool leaves a field that isn't sent at whatever a new
    // task starts with.
    addEditingTool(
        server, workspace, log,
        toolDef("create_task",
                QStringLiteral("Creates a task (unique title) with optional description, status "
                               "(board column), board, priority (low|normal|high|urgent), due "
                               "date (YYYY-MM-DD), and -- for a submission-tracker task -- "
                               "submitted_to / submission_type / submitted_on / "
                               "submission_notes."),
                toolSchema(
                    {{QStringLiteral("title"),
                      stringProperty(QStringLiteral("The new task's title (must not exist yet)."))},
                     {QStringLiteral("description"),
                      stringProperty(QStringLiteral("Free-text details."))},
                     {QStringLiteral("status"),
                      stringProperty(QStringLiteral("The board column, e.g. \"To Do\"."))},
                     {QStringLiteral("board"),
                      stringProperty(QStringLiteral(
                          "The board to file it on (default board when absent)."))},
                     {QStringLiteral("priority"),
                      stringProperty(QStringLiteral("low, normal, high, or urgent."))},
                     {QStringLiteral("due"), stringProperty(QStringLiteral("YYYY-MM-DD."))},
                     {QStringLiteral("submitted_to"),
                      stringProperty(QStringLiteral(
                          "Submission tracker: who the work was sent to."))},
                     {QStringLiteral("submission_type"),
                      stringProperty(QStringLiteral(
                          "agent, publisher, magazine, contest, or other."))},
                     {QStringLiteral("submitted_on"),
                      stringProperty(QStringLiteral("Date submitted (YYYY-MM-DD)."))},
                     {QStringLiteral("submission_notes"),
                      stringProperty(QStringLiteral(
                          "Submission notes (response, terms, fee)."))}},
                    {QStringLiteral("title")})),
        QStringLiteral("MCP: create task"), createTaskTool);

    // Here "task" finds the task and "new_title" renames it, so the two can't be confused. Just
    // "task" is required by the schema; that at least one field comes with it is checked in
    // updateTaskTool.
    addEditingTool(
        server, workspace, log,
        toolDef("update_task",
                QStringLiteral(
                    "Updates one task (addressed by title). Sparse: only the provided keys "
                    "change -- new_title, description, status (board column), board (\"\" = the "
                    "default board), done, priority (low|normal|high|urgent), due (YYYY-MM-DD, "
                    "\"\" clears). For a submission-tracker task the submission-pipeline fields "
                    "submitted_to / submission_type / submitted_on / submission_notes are set "
                    "here too (the response-due date IS \"due\" and the pipeline stage IS "
                    "\"status\")."),
                toolSchema(
                    {{QStringLiteral("task"),
                      stringProperty(QStringLiteral("The task's current title."))},
                     {QStringLiteral("new_title"), stringProperty(QStringLiteral("A new title."))},
                     {QStringLiteral("description"),
                      stringProperty(QStringLiteral("New free-text details."))},
                     {QStringLiteral("status"),
                      stringProperty(QStringLiteral("The new board column, e.g. \"Doing\"."))},
                     {QStringLiteral("board"),
                      stringProperty(QStringLiteral("The board to move the task to."))},
                     {QStringLiteral("done"),
                      booleanProperty(QStringLiteral("The new completion state."))},
                     {QStringLiteral("priority"),
                      stringProperty(QStringLiteral("low, normal, high, or urgent."))},
                     {QStringLiteral("due"),
                      stringProperty(QStringLiteral("YYYY-MM-DD, or \"\" to clear."))},
                     {QStringLiteral("submitted_to"),
                      stringProperty(QStringLiteral(
                          "Submission tracker: who the work was sent to (empty clears)."))},
                     {QStringLiteral("submission_type"),
                      stringProperty(QStringLiteral(
                          "agent, publisher, magazine, contest, or other."))},
                     {QStringLiteral("submitted_on"),
                      stringProperty(QStringLiteral(
                          "Date submitted (YYYY-MM-DD, \"\" clears)."))},
                     {QStringLiteral("submission_notes"),
                      stringProperty(QStringLiteral(
                          "Submission notes (response, terms, fee)."))}},
                    {QStringLiteral("task")})),
        QStringLiteral("MCP: update task"), updateTaskTool);
}

} // namespace ks::app::projecttools

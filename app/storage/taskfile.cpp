/*
 * Converts a task, with its optional submission, to and from the keys of its object file. Reading
 * fills a new task key by key and takes a default where a text names no known priority or kind.
 * Writing adds the keys to an object the caller supplies, with the submission nested as an object
 * of its own.
 */
#include "app/storage/taskfile.h"

#include "app/storage/objectfiles.h"
#include "core/task.h"

#include <QDate>
#include <QJsonValue>

namespace ks::app {

namespace {

// The empty text, another JSON type and text that is no ISO date all give no date.
QDate taskDateFromJson(const QJsonValue& value)
{
    const QString text = value.toString();
    // A day that does not exist, such as 2023-02-30, also gives an invalid date.
    return text.isEmpty() ? QDate() : QDate::fromString(text, Qt::ISODate);
}

// An object without keys gives empty texts, no date and the kind Agent.
core::TaskSubmission submissionFrom(const QJsonObject& json)
{
    core::TaskSubmission submission;
    submission.recipient = jsonKey(json, "recipient").toString();
    submission.kind = core::submissionKindFromString(jsonKey(json, "kind").toString())
                          .value_or(core::SubmissionKind::Agent);
    submission.submittedOn = taskDateFromJson(jsonKey(json, "submittedOn"));
    submission.notes = jsonKey(json, "notes").toString();
    return submission;
}

} // namespace

std::unique_ptr<core::Task> taskFromJson(core::ContentId id, const QJsonObject& json)
{
    auto task = std::make_unique<core::Task>(id, jsonKey(json, "title").toString());
    task->setDescription(jsonKey(json, "description").toString());
    // Only a JSON true counts as done; the number 1 or the text "true" reads as false.
    task->setDone(jsonKey(json, "done").toBool(false));
    task->setBoard(jsonKey(json, "board").toString());
    task->setPriority(core::taskPriorityFromString(jsonKey(json, "priority").toString())
                          .value_or(core::TaskPriority::Normal));
    task->setDueDate(taskDateFromJson(jsonKey(json, "dueDate")));
    task->setStatus(jsonKey(json, "status").toString());
    task->setTargetId(idFromJson(jsonKey(json, "targetId")));
    task->setSortIndex(int32FromJson(jsonKey(json, "sortIndex")));
    // Without the key the task keeps the submission it was constructed with. A value that is no
    // object is still passed on, as an empty object.
    if (json.contains(QLatin1String("submission")))
        task->setSubmission(submissionFrom(jsonKey(json, "submission").toObject()));
    return task;
}

void taskToJson(const core::Task& task, QJsonObject& json)
{
    json.insert(QLatin1String("title"), task.title());
    json.insert(QLatin1String("description"), task.description());
    json.insert(QLatin1String("done"), task.isDone());
    json.insert(QLatin1String("board"), task.board());
    json.insert(QLatin1String("priority"), core::taskPriorityToString(task.priority()));
    json.insert(QLatin1String("dueDate"), dateToJson(task.dueDate()));
    json.insert(QLatin1String("status"), task.status());
    json.insert(QLatin1String("targetId"), idToJsonText(task.targetId()));
    json.insert(QLatin1String("sortIndex"), task.sortIndex());
    const core::TaskSubmission& submission = task.submission();
    // The key is only added here and not removed, so json has to come in without one for an empty
    // submission to be absent from the file.
    if (!submission.isEmpty())
        json.insert(QLatin1String("submission"),
                    QJsonObject{
                        {QLatin1String("recipient"), submission.recipient},
                        {QLatin1String("kind"), core::submissionKindToString(submission.kind)},
                        {QLatin1String("submittedOn"), dateToJson(submission.submittedOn)},
                        {QLatin1String("notes"), submission.notes},
                    });
}

} // namespace ks::app

#pragma once
// The kind-specific keys of task object files. The reader never fails; missing keys give
// the reader's fallbacks, which for board and status are empty texts, not the defaults of
// a new task.

#include "core/id.h"

#include <QJsonObject>

#include <memory>

namespace ks::core {
class Task;
} // namespace ks::core

namespace ks::app {

std::unique_ptr<core::Task> taskFromJson(core::ContentId id, const QJsonObject& json);
// Adds the task's keys ("submission" only when it is not empty) to an object holding the
// common keys.
void taskToJson(const core::Task& task, QJsonObject& json);

} // namespace ks::app

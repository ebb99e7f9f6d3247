#pragma once
// The modal steps of the task views (the yes/no question before a deletion, the task editor)
// behind replaceable functions, so an embedding window or a test can answer them without a
// modal loop. The defaults show the real message box and dialog.

#include "core/id.h"

#include <QString>

#include <QPoint>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

struct TaskViewHooks
{
    // True when the user answered Yes to the question.
    std::function<bool(QWidget* parent, const QString& title, const QString& text)> confirm;
    // Runs the task editor on the task; true when the user confirmed it.
    std::function<bool(QWidget* parent, app::Workspace* workspace, core::ContentId taskId)>
        editTask;
    // Asks for one line of text; empty when cancelled.
    std::function<std::optional<QString>(QWidget* parent, const QString& title,
                                         const QString& label)>
        askText;
    // Runs a context menu at a global position; the triggered entry acts by itself.
    std::function<void(QMenu& menu, const QPoint& globalPosition)> runMenu;

    // The real message box and the real task editor.
    static TaskViewHooks interactive();
};

// Where a task view tells the writer that the task went away while its dialog was open.
using TaskGoneReport = std::function<void(const QString& message)>;

// Asks the question through the hooks and on Yes removes the task in one undo step. False,
// doing nothing, without an open project, without a task, on No, or when the task was
// deleted while the question was open (then reported).
bool removeTaskIfConfirmed(const TaskViewHooks& hooks, QWidget* parent,
                           app::Workspace* workspace, core::ContentId taskId,
                           const QString& title, const QString& question,
                           const TaskGoneReport& gone);

// Runs the task editor through the hooks. True when the user confirmed it and the task is
// still there; a task deleted while the editor was open is reported and nothing changes.
bool editTaskThroughHooks(const TaskViewHooks& hooks, QWidget* parent,
                          app::Workspace* workspace, core::ContentId taskId,
                          const TaskGoneReport& gone);

} // namespace ks::desktop

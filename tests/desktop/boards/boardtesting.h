#pragma once
// Helpers for the board and task view tests: a workspace with tasks, and hooks that answer
// the modal steps without a modal loop.

#include "app/storage/workspace.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/task.h"
#include "desktop/boards/taskviewhooks.h"

#include <QAction>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QMenu>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>
#include <memory>

namespace ks::test::boards {

inline core::Task* addTask(app::Workspace& workspace, const QString& title,
                           const QString& board = QStringLiteral("Tasks"),
                           const QString& status = QStringLiteral("To Do"), int sortIndex = 0,
                           QDate due = {})
{
    auto task = std::make_unique<core::Task>(core::ContentId::generate(), title);
    task->setBoard(board);
    task->setStatus(status);
    task->setSortIndex(sortIndex);
    task->setDueDate(due);
    return static_cast<core::Task*>(workspace.project()->addObject(std::move(task)));
}

// Processes the deletions that rebuilt views scheduled.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Records what the modal steps were asked and answers them as configured.
struct ScriptedHooks
{
    bool answerYes = true;
    bool acceptEditor = true;
    std::optional<QString> typedText;
    QString menuChoice; // text of the entry to trigger; empty triggers none
    QStringList questions;
    std::vector<core::ContentId> editedIds;
    QStringList menuEntries; // "&"-free texts, submenus as "Parent/Entry", "-" for separators
    QStringList disabledMenus;
    std::function<void(app::Workspace*, core::ContentId)> onEdit;

    desktop::TaskViewHooks hooks()
    {
        desktop::TaskViewHooks h;
        h.confirm = [this](QWidget*, const QString& title, const QString& text) {
            questions << title + QStringLiteral(": ") + text;
            return answerYes;
        };
        h.editTask = [this](QWidget*, app::Workspace* workspace, core::ContentId id) {
            editedIds.push_back(id);
            if (onEdit)
                onEdit(workspace, id);
            return acceptEditor;
        };
        h.askText = [this](QWidget*, const QString&, const QString&) { return typedText; };
        h.runMenu = [this](QMenu& menu, const QPoint&) {
            QAction* chosen = nullptr;
            collect(menu, QString(), chosen);
            if (chosen)
                chosen->trigger();
        };
        return h;
    }

private:
    void collect(QMenu& menu, const QString& prefix, QAction*& chosen)
    {
        for (QAction* action : menu.actions()) {
            if (action->isSeparator()) {
                menuEntries << QStringLiteral("-");
                continue;
            }
            const QString text = prefix + action->text();
            menuEntries << text;
            if (action->menu()) {
                if (!action->menu()->isEnabled())
                    disabledMenus << text;
                collect(*action->menu(), text + QLatin1Char('/'), chosen);
            } else if (text == menuChoice) {
                chosen = action;
            }
        }
    }
};

} // namespace ks::test::boards

/*
 * Shows the tasks through a list model and turns key presses, double clicks and menu entries into
 * additions, edits and deletions. New tasks are pushed straight onto the workspace's undo stack,
 * while editing and deleting run through the shared hook functions. After a successful action the
 * model is refreshed first and tasksChanged is emitted second, so listeners find the list up to
 * date. The panel and its model must be given the same workspace, because ids read from the model
 * are looked up in the panel's one.
 */
#include "desktop/boards/tasklistpanel.h"

#include "app/storage/workspace.h"
#include "app/world/tasklistmodel.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/task.h"
#include "desktop/frame/lookupagain.h"

#include <QFont>
#include <QKeySequence>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QShortcut>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QUuid>
#include <QVBoxLayout>

#include <memory>

namespace ks::desktop {

namespace {

// Strikes out done tasks.
class TaskItemDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    ~TaskItemDelegate() override = default;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        // The base call fills the option, font included, from the index, so the strike-out has to
        // be added after it or it could be overwritten.
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked)
            option->font.setStrikeOut(true);
    }
};

} // namespace

TaskListPanel::TaskListPanel(QWidget* parent) : QWidget(parent)
{
    model_ = new app::TaskListModel(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    newTaskEdit_ = new QLineEdit(this);
    newTaskEdit_->setPlaceholderText(tr("New task…"));
    layout->addWidget(newTaskEdit_, 0);
    list_ = new QListView(this);
    list_->setModel(model_);
    list_->setItemDelegate(new TaskItemDelegate(list_));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(list_, 1);

    connect(newTaskEdit_, &QLineEdit::returnPressed, this, [this] { addTask(); });
    connect(list_, &QAbstractItemView::doubleClicked, this, [this] { editCurrentTask(); });
    connect(list_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(position); });
    auto* deleteShortcut = new QShortcut(QKeySequence::Delete, list_);
    // The shortcut works only while the list itself has the focus, so Delete typed in the new-task
    // line still edits the text there.
    deleteShortcut->setContext(Qt::WidgetShortcut);
    connect(deleteShortcut, &QShortcut::activated, this, [this] { deleteCurrentTask(); });
}

TaskListPanel::~TaskListPanel() = default;

void TaskListPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    model_->setTasks(workspace);
}

void TaskListPanel::refresh()
{
    model_->refresh();
}

void TaskListPanel::setHooks(TaskViewHooks hooks)
{
    hooks_ = std::move(hooks);
}

void TaskListPanel::addTask()
{
    if (!workspace_ || !workspace_->project())
        return;
    // The title is trimmed before the test, so "  Buy ink " is stored as "Buy ink" and a line of
    // spaces adds no task.
    const QString title = newTaskEdit_->text().trimmed();
    if (title.isEmpty())
        return;
    workspace_->undoStack().push(std::make_unique<core::AddObjectCommand>(
        workspace_->project(),
        std::make_unique<core::Task>(core::ContentId(QUuid::createUuid()), title)));
    // Emptied without a step of its own to take back: the next undo takes back the task.
    newTaskEdit_->setText(QString());
    model_->refresh();
    Q_EMIT tasksChanged();
}

void TaskListPanel::editCurrentTask()
{
    // The id is taken before the editor opens, so a change of the current row meanwhile cannot
    // redirect the edit to another task.
    const core::ContentId id = model_->taskIdAt(list_->currentIndex());
    if (!workspace_ || id.isNull())
        return;
    // False covers both a cancelled editor and a task that vanished meanwhile; neither refreshes
    // the list nor emits the signal.
    if (!editTaskThroughHooks(hooks_, this, workspace_, id, statusOf(this)))
        return;
    model_->refresh();
    Q_EMIT tasksChanged();
}

void TaskListPanel::deleteCurrentTask()
{
    // A missing workspace or a null id needs no check here, since the called function refuses both
    // before asking.
    if (!removeTaskIfConfirmed(hooks_, this, workspace_, model_->taskIdAt(list_->currentIndex()),
                               tr("Delete Task"),
                               tr("Delete this task? This cannot be redone across a reload."),
                               statusOf(this)))
        return;
    model_->refresh();
    Q_EMIT tasksChanged();
}

void TaskListPanel::showContextMenu(const QPoint& position)
{
    // The position only decides whether and where the menu opens; its entries act on the current
    // row.
    if (!list_->indexAt(position).isValid())
        return;
    QMenu menu(this);
    menu.addAction(tr("Edit Task…"), this, [this] { editCurrentTask(); });
    menu.addAction(tr("Delete Task"), this, [this] { deleteCurrentTask(); });
    hooks_.runMenu(menu, list_->viewport()->mapToGlobal(position));
}

} // namespace ks::desktop

/*
 * Lists the tasks of one board in a table and lets the user add, edit and delete them. The rows
 * are copies of the project's data, tied to it only by the task id kept in the first column. After
 * a change the panel therefore fills the table again with refresh() and then emits tasksChanged().
 * Adding pushes a command on the workspace's undo stack, while editing and deleting go through
 * shared helpers that are given the hooks.
 */
#include "desktop/boards/submissionspanel.h"

#include "app/formats/objecttitle.h"
#include "app/storage/workspace.h"
#include "core/objectcommands.h"
#include "core/project.h"
#include "core/task.h"
#include "desktop/frame/lookupagain.h"

#include <QAbstractItemView>
#include <QDate>
#include <QHeaderView>
#include <QKeySequence>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QShortcut>
#include <QStandardItem>
#include <QStandardItemModel>
#include <QTableView>
#include <QUuid>
#include <QVBoxLayout>

#include <memory>

namespace ks::desktop {

namespace {

// Written into new tasks and compared in refresh(), so it is not translated: with another value,
// tasks already stored would drop out of the table.
const QString submissionsBoard = QStringLiteral("Submissions");

QString kindName(core::SubmissionKind kind)
{
    switch (kind) {
    case core::SubmissionKind::Agent:
        return SubmissionsPanel::tr("Agent");
    case core::SubmissionKind::Publisher:
        return SubmissionsPanel::tr("Publisher");
    case core::SubmissionKind::Magazine:
        return SubmissionsPanel::tr("Magazine");
    case core::SubmissionKind::Contest:
        return SubmissionsPanel::tr("Contest");
    case core::SubmissionKind::Other:
        return SubmissionsPanel::tr("Other");
    }
    // Reached only by a value outside the enumeration. With no default case, a compiler can warn
    // when a new kind is not handled.
    return {};
}

QString dateText(QDate date)
{
    // ISO dates, such as 2024-03-09, sort by time even when compared as text, which is how the
    // table's cells are sorted.
    return date.isValid() ? date.toString(Qt::ISODate) : QStringLiteral("—");
}

QStandardItem* cell(const QString& text)
{
    auto* item = new QStandardItem(text);
    // Keeps a double click from opening an editor in the cell; it is meant to open the submission
    // instead.
    item->setEditable(false);
    return item;
}

} // namespace

SubmissionsPanel::SubmissionsPanel(QWidget* parent) : QWidget(parent)
{
    // The six columns must stay in step with the row built in refresh(), which fills them by
    // position.
    model_ = new QStandardItemModel(0, 6, this);
    model_->setHorizontalHeaderLabels({tr("Work"), tr("Sent to"), tr("Type"), tr("Submitted"),
                                       tr("Response due"), tr("Stage")});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    newSubmissionEdit_ = new QLineEdit(this);
    newSubmissionEdit_->setPlaceholderText(tr("New submission (agent / publisher / contest)…"));
    layout->addWidget(newSubmissionEdit_, 0);
    table_ = new QTableView(this);
    table_->setModel(model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setSortingEnabled(true);
    table_->setContextMenuPolicy(Qt::CustomContextMenu);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(table_, 1);

    connect(newSubmissionEdit_, &QLineEdit::returnPressed, this, [this] { addSubmission(); });
    connect(table_, &QAbstractItemView::doubleClicked, this,
            [this] { editSelectedSubmission(); });
    connect(table_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(position); });
    auto* deleteShortcut = new QShortcut(QKeySequence::Delete, table_);
    // Delete acts only while the table itself has the focus; in the entry field the key still
    // erases text.
    deleteShortcut->setContext(Qt::WidgetShortcut);
    connect(deleteShortcut, &QShortcut::activated, this,
            [this] { deleteSelectedSubmission(); });
}

SubmissionsPanel::~SubmissionsPanel() = default;

void SubmissionsPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    refresh();
}

void SubmissionsPanel::setHooks(TaskViewHooks hooks)
{
    hooks_ = std::move(hooks);
}

void SubmissionsPanel::refresh()
{
    // Removes the rows only; clear() would take the column headings with it.
    model_->removeRows(0, model_->rowCount());
    if (!workspace_ || !workspace_->project())
        return;
    const core::Project& project = *workspace_->project();
    for (const core::ContentId& id : project.ids()) {
        const core::Task* task = project.findAs<core::Task>(id);
        // Objects that are not tasks come back null and are passed over, like tasks of other
        // boards.
        if (!task || task->board() != submissionsBoard)
            continue;
        // The title of the object the task points at comes first; if that is empty, the task's own
        // title stands in, as for an entry just typed into the field.
        QString work = app::objectTitle(project.find(task->targetId()));
        if (work.isEmpty())
            work = task->title();
        auto* workItem = cell(work);
        // selectedTaskId() reads this back. The id travels with the item when the table is sorted,
        // which a row number would not.
        workItem->setData(id.toString(), Qt::UserRole);
        const core::TaskSubmission& submission = task->submission();
        model_->appendRow({workItem, cell(submission.recipient), cell(kindName(submission.kind)),
                           cell(dateText(submission.submittedOn)), cell(dateText(task->dueDate())),
                           cell(task->status())});
    }
    table_->resizeColumnsToContents();
}

void SubmissionsPanel::addSubmission()
{
    if (!workspace_ || !workspace_->project())
        return;
    const QString text = newSubmissionEdit_->text().trimmed();
    if (text.isEmpty())
        return;
    // The typed text becomes both title and recipient. Kind and stage start from fixed values, as
    // the field asks for neither.
    auto task = std::make_unique<core::Task>(core::ContentId(QUuid::createUuid()), text);
    task->setBoard(submissionsBoard);
    task->setStatus(QStringLiteral("Querying"));
    core::TaskSubmission submission;
    submission.recipient = text;
    submission.kind = core::SubmissionKind::Agent;
    task->setSubmission(submission);
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(task)));
    // Emptied without a step of its own to take back: the next undo takes back the entry.
    newSubmissionEdit_->setText(QString());
    // The table is brought up to date before the signal, so listeners find it matching the
    // project.
    refresh();
    Q_EMIT tasksChanged();
}

// Reads the id from the first column of the current row, whichever cell was clicked. Gives a null
// id when no row is current.
core::ContentId SubmissionsPanel::selectedTaskId() const
{
    const QModelIndex current = table_->currentIndex();
    if (!current.isValid())
        return {};
    return core::ContentId(
        QUuid::fromString(model_->index(current.row(), 0).data(Qt::UserRole).toString()));
}

void SubmissionsPanel::editSelectedSubmission()
{
    const core::ContentId id = selectedTaskId();
    if (!workspace_ || id.isNull())
        return;
    // On false the table is left as it is and no signal is sent.
    if (!editTaskThroughHooks(hooks_, this, workspace_, id, statusOf(this)))
        return;
    refresh();
    Q_EMIT tasksChanged();
}

void SubmissionsPanel::deleteSelectedSubmission()
{
    // The selected id is handed over with the question's title and text; refresh and signal follow
    // only when the helper reports a removal.
    if (!removeTaskIfConfirmed(
            hooks_, this, workspace_, selectedTaskId(), tr("Delete Submission"),
            tr("Delete this submission? This cannot be redone across a reload."),
            statusOf(this)))
        return;
    refresh();
    Q_EMIT tasksChanged();
}

void SubmissionsPanel::showContextMenu(const QPoint& position)
{
    // No menu over the empty part of the table. The position serves only for this check and for
    // placing the menu; the actions work on the current row.
    if (!table_->indexAt(position).isValid())
        return;
    QMenu menu(this);
    menu.addAction(tr("Edit Submission…"), this, [this] { editSelectedSubmission(); });
    menu.addAction(tr("Delete Submission"), this, [this] { deleteSelectedSubmission(); });
    // For a scroll area the requested position is relative to the viewport; mapping it from the
    // table itself would be off by the height of the header.
    hooks_.runMenu(menu, table_->viewport()->mapToGlobal(position));
}

} // namespace ks::desktop

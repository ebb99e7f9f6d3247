/*
 * Shows dated tasks as a two-level tree, with a heading per due bucket and the tasks below it, or
 * an empty page when there are none. refresh() throws the tree away and builds it again from the
 * workspace; the ids stored in the rows are what the actions later read back. Edit and delete go
 * through hooks_, and when one reports a change the panel refreshes itself first and then emits
 * tasksChanged().
 */
#include "desktop/boards/agendapanel.h"

#include "app/storage/workspace.h"
#include "app/world/agenda.h"
#include "core/project.h"
#include "desktop/frame/emptystatewidget.h"
#include "desktop/frame/lookupagain.h"

#include <QBrush>
#include <QColor>
#include <QDate>
#include <QFont>
#include <QKeySequence>
#include <QMenu>
#include <QPalette>
#include <QShortcut>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QUuid>
#include <QVBoxLayout>

namespace ks::desktop {

namespace {

// Holds the id of the linked object; Qt::UserRole itself holds the task id, or the bucket number
// on a heading.
constexpr int TargetRole = Qt::UserRole + 1;

QString bucketName(app::DueBucket bucket)
{
    switch (bucket) {
    case app::DueBucket::Overdue:
        return AgendaPanel::tr("Overdue");
    case app::DueBucket::Today:
        return AgendaPanel::tr("Today");
    case app::DueBucket::ThisWeek:
        return AgendaPanel::tr("This week");
    case app::DueBucket::Later:
        return AgendaPanel::tr("Later");
    }
    return {};
}

} // namespace

AgendaPanel::AgendaPanel(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    pages_ = new QStackedWidget(this);
    tree_ = new QTreeWidget(pages_);
    tree_->setHeaderHidden(true);
    tree_->setContextMenuPolicy(Qt::CustomContextMenu);
    pages_->addWidget(tree_);
    // This is page 1 and the tree is page 0. refresh() switches by these numbers, so the order of
    // the two calls matters.
    pages_->addWidget(new EmptyStateWidget(tr("Nothing due — you're all caught up.")));
    layout->addWidget(pages_);

    connect(tree_, &QTreeWidget::itemDoubleClicked, this, [this] { editSelectedTask(); });
    connect(tree_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& position) { showContextMenu(position); });
    auto* deleteShortcut = new QShortcut(QKeySequence::Delete, tree_);
    // Delete reacts while the tree itself has the focus, not elsewhere in the window.
    deleteShortcut->setContext(Qt::WidgetShortcut);
    connect(deleteShortcut, &QShortcut::activated, this, [this] { deleteSelectedTask(); });
    refresh();
}

AgendaPanel::~AgendaPanel() = default;

void AgendaPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    refresh();
}

void AgendaPanel::setHooks(TaskViewHooks hooks)
{
    hooks_ = std::move(hooks);
}

void AgendaPanel::refresh()
{
    tree_->clear();
    if (!workspace_ || !workspace_->project()) {
        pages_->setCurrentIndex(1);
        return;
    }
    const QDate today = QDate::currentDate();
    // A white base has lightness 1.0 and gets the dark red; a base of (32, 32, 32) has about 0.13
    // and gets the light one, so overdue rows stand out on both.
    const bool darkBase = tree_->palette().color(QPalette::Base).lightnessF() < 0.5;
    const QColor overdueColor = darkBase ? QColor(255, 138, 128) : QColor(192, 57, 43);
    QTreeWidgetItem* group = nullptr;
    for (const app::DueTask& entry : app::collectDueTasks(*workspace_->project(), today)) {
        // A new heading starts whenever the bucket differs from that of the last heading, so the
        // tasks must arrive with equal buckets side by side. Overdue, Overdue, Later gives two
        // headings; Overdue, Later, Overdue would give three.
        if (!group || group->data(0, Qt::UserRole).toInt() != int(entry.bucket)) {
            group = new QTreeWidgetItem(tree_);
            group->setText(0, bucketName(entry.bucket));
            group->setData(0, Qt::UserRole, int(entry.bucket));
            QFont font = group->font(0);
            font.setWeight(QFont::Bold);
            group->setFont(0, font);
            // Enabled but not selectable. A heading can still become the current item, which is
            // why selectedTaskId() looks for a parent.
            group->setFlags(Qt::ItemIsEnabled);
        }
        auto* item = new QTreeWidgetItem(group);
        item->setText(0, entry.title + QStringLiteral("  —  ")
                             + entry.dueDate.toString(Qt::ISODate));
        item->setData(0, Qt::UserRole, entry.taskId.toString());
        item->setData(0, TargetRole, entry.targetId.toString());
        if (entry.bucket == app::DueBucket::Overdue)
            item->setForeground(0, QBrush(overdueColor));
    }
    tree_->expandAll();
    pages_->setCurrentIndex(tree_->topLevelItemCount() == 0 ? 1 : 0);
}

core::ContentId AgendaPanel::selectedTaskId() const
{
    const QTreeWidgetItem* item = tree_->currentItem();
    // Group items hold their bucket number, which never parses as an id.
    if (!item || !item->parent())
        return {};
    return core::ContentId(QUuid::fromString(item->data(0, Qt::UserRole).toString()));
}

void AgendaPanel::editSelectedTask()
{
    const core::ContentId id = selectedTaskId();
    if (!workspace_ || id.isNull())
        return;
    if (!editTaskThroughHooks(hooks_, this, workspace_, id, statusOf(this)))
        return;
    refresh();
    Q_EMIT tasksChanged();
}

void AgendaPanel::deleteSelectedTask()
{
    if (!removeTaskIfConfirmed(hooks_, this, workspace_, selectedTaskId(), tr("Delete Task"),
                               tr("Delete this task? This cannot be redone across a reload."),
                               statusOf(this)))
        return;
    refresh();
    Q_EMIT tasksChanged();
}

void AgendaPanel::goToLinkedObject()
{
    const QTreeWidgetItem* item = tree_->currentItem();
    if (!item)
        return;
    // A heading has no data in this role, so its empty text parses to a null id and no signal is
    // sent.
    const core::ContentId target(QUuid::fromString(item->data(0, TargetRole).toString()));
    if (!target.isNull())
        Q_EMIT navigateRequested(target);
}

// The position serves to place the menu; the actions work on the current item. No menu opens when
// that is a heading or missing.
void AgendaPanel::showContextMenu(const QPoint& position)
{
    if (selectedTaskId().isNull())
        return;
    QMenu menu(this);
    menu.addAction(tr("Edit Task…"), this, [this] { editSelectedTask(); });
    menu.addAction(tr("Go to Linked Object"), this, [this] { goToLinkedObject(); });
    menu.addAction(tr("Delete Task"), this, [this] { deleteSelectedTask(); });
    hooks_.runMenu(menu, tree_->viewport()->mapToGlobal(position));
}

} // namespace ks::desktop

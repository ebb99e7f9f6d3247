/*
 * Runs the timeline validator and the continuity rules and lists what they find. noteEdits()
 * compares each change set with readIds_, the ids the last run depended on, and sets edited_;
 * refreshIfEdited() then runs check() on the record kept in objects_, while refresh() drops that
 * record first. check() rebuilds list_, conflicts_ and readIds_ together. Row n of the list is
 * conflicts_[n], which activation and the context menu rely on.
 */
#include "desktop/timeline/timelineconflictpanel.h"

#include "app/storage/workspace.h"
#include "core/changeset.h"
#include "core/project.h"
#include "core/timelineevent.h"
#include "desktop/frame/emptystatewidget.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ks::desktop {

TimelineConflictPanel::TimelineConflictPanel(QWidget* parent) : QWidget(parent)
{
    list_ = new QListWidget(this);
    list_->setWordWrap(true);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    stack_ = new QStackedWidget(this);
    // The order matters: check() selects page 0 for the list and page 1 for the empty state.
    stack_->addWidget(list_);
    stack_->addWidget(new EmptyStateWidget(
        tr("No timeline conflicts — your timeline is consistent."), QString(), stack_));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);

    connect(list_, &QListWidget::itemActivated, this, &TimelineConflictPanel::activateItem);
    connect(list_, &QListWidget::customContextMenuRequested, this,
            &TimelineConflictPanel::showContextMenu);
    refresh();
}

TimelineConflictPanel::~TimelineConflictPanel() = default;

void TimelineConflictPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    // A full refresh, because the record in objects_ was read from the previous session's project.
    refresh();
}

void TimelineConflictPanel::noteEdits(const core::ChangeSet& edits)
{
    if (!workspace_ || !workspace_->project())
        return;
    // An object no event or rule names matters only as a new event or map.
    const bool touched = objects_.noteEdits(
        *workspace_->project(), workspace_->libraries(), edits, readIds_,
        [](const core::ContentObject& object) {
            return object.kind() == core::ObjectKind::TimelineEvent
                || object.kind() == core::ObjectKind::Map;
        });
    // An earlier relevant edit stays noted when a later one is irrelevant. The call above is kept
    // out of this expression on purpose: after edited_ ||, it would be skipped once the flag is
    // set, and objects_ would miss edits.
    edited_ = edited_ || touched;
}

void TimelineConflictPanel::refreshIfEdited()
{
    if (edited_)
        check();
}

void TimelineConflictPanel::refresh()
{
    // Without a record, check() reads the events and maps afresh instead of relying on the edits
    // noted so far.
    objects_.forget();
    check();
}

void TimelineConflictPanel::check()
{
    list_->clear();
    conflicts_.clear();
    edited_ = false;
    readIds_.clear();
    // Tested after the clearing above, so closing a project leaves no old findings behind; the
    // page shown is the same as for no conflicts.
    if (!workspace_) {
        stack_->setCurrentIndex(1);
        return;
    }
    const core::Project& project = *workspace_->project();
    if (!objects_.isRead())
        objects_.read(project, workspace_->libraries());
    readIds_.insert(objects_.maps().begin(), objects_.maps().end());
    for (const core::ContentId& id : objects_.events()) {
        const auto* event = project.findAs<core::TimelineEvent>(id);
        if (!event)
            continue;
        readIds_.insert(id);
        // Added without looking the objects up, so that an edit that brings back a missing place
        // or participant also counts as relevant.
        readIds_.insert(event->locationId());
        readIds_.insert(event->participants().begin(), event->participants().end());
    }
    for (const core::ContinuityRule& rule : project.continuityRules())
        readIds_.insert(rule.entityId);
    conflicts_ = app::validateTimeline(project, workspace_->libraries(), objects_);
    for (app::TimelineConflict& conflict :
         app::checkContinuityRules(project, project.continuityRules()))
        conflicts_.push_back(std::move(conflict));
    // One row for each conflict, in the same order, since rows are turned back into conflicts by
    // number.
    for (const app::TimelineConflict& conflict : conflicts_)
        list_->addItem(conflict.description);
    stack_->setCurrentIndex(conflicts_.empty() ? 1 : 0);
}

void TimelineConflictPanel::activateItem(QListWidgetItem* item)
{
    const int row = list_->row(item);
    if (row < 0 || row >= static_cast<int>(conflicts_.size()))
        return;
    // Activation opens only the first object and does nothing if that id is null; the context menu
    // offers the others.
    const auto& ids = conflicts_[static_cast<std::size_t>(row)].eventIds;
    if (!ids.empty() && !ids.front().isNull())
        Q_EMIT fixRequested(ids.front());
}

void TimelineConflictPanel::showContextMenu(const QPoint& position)
{
    QMenu menu(this);
    fillContextMenu(menu, position);
    // The position is in the coordinates of the list's viewport, not of the panel, so it is mapped
    // from there.
    menu.exec(list_->viewport()->mapToGlobal(position));
}

void TimelineConflictPanel::fillContextMenu(QMenu& menu, const QPoint& position)
{
    QListWidgetItem* item = list_->itemAt(position);
    // A click on empty space gives -1, and the menu then has only its last two entries, which need
    // no conflict.
    const int row = item ? list_->row(item) : -1;
    if (row >= 0 && row < static_cast<int>(conflicts_.size())) {
        // A copy, so that an action still sees its conflict after a refresh.
        const app::TimelineConflict conflict = conflicts_[static_cast<std::size_t>(row)];
        const auto& ids = conflict.eventIds;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (ids[i].isNull())
                continue;
            // Numbers follow the position in eventIds, so a skipped null id leaves a gap: first
            // and third ids valid and the second null gives "Jump to Event 1" and "Jump to Event
            // 3".
            const QString text = ids.size() < 2 ? tr("Jump to Event")
                                                : tr("Jump to Event %1").arg(i + 1);
            // Copied for the lambda, because ids refers to the local conflict, which is gone when
            // the action is triggered.
            const core::ContentId id = ids[i];
            connect(menu.addAction(text), &QAction::triggered, this,
                    [this, id] { Q_EMIT fixRequested(id); });
        }
        connect(menu.addAction(tr("Copy Description")), &QAction::triggered, this,
                [description = conflict.description] {
                    QGuiApplication::clipboard()->setText(description);
                });
        connect(menu.addAction(tr("Suggest Fix with AI…")), &QAction::triggered, this,
                [this, conflict] { Q_EMIT suggestFixRequested(conflict); });
        menu.addSeparator();
    }
    // Runs the full refresh(), so it works even when no edit has been noted.
    connect(menu.addAction(tr("Re-check Timeline")), &QAction::triggered, this,
            &TimelineConflictPanel::refresh);
    connect(menu.addAction(tr("Manage Continuity Rules…")), &QAction::triggered, this,
            &TimelineConflictPanel::manageRulesRequested);
}

} // namespace ks::desktop

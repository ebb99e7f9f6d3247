/*
 * Lists the pinned objects of the current session and turns clicks and menu choices into signals
 * carrying an object id. setSession stores the workspace and calls refresh, which rebuilds the
 * list and rowIds_ together, so that row n of the list shows the object with id rowIds_[n]. User
 * input goes the other way, from item to row to id through idOfRow, and a null id ends it there.
 * The workspace is only read, and the pointer must stay valid until setSession replaces it.
 */
#include "desktop/frame/pinnedpanel.h"

#include "app/formats/objecttitle.h"
#include "app/storage/workspace.h"
#include "core/project.h"

#include <QListWidget>
#include <QMenu>
#include <QVBoxLayout>

namespace ks::desktop {

PinnedPanel::PinnedPanel(QWidget* parent) : QWidget(parent), list_(new QListWidget(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list_);
    list_->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(list_, &QListWidget::itemClicked, this, &PinnedPanel::choose);
    connect(list_, &QListWidget::itemActivated, this, &PinnedPanel::choose);
    connect(list_, &QListWidget::customContextMenuRequested, this,
            &PinnedPanel::showContextMenu);
}

void PinnedPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    refresh();
}

void PinnedPanel::refresh()
{
    list_->clear();
    rowIds_.clear();
    if (!workspace_)
        return;
    const core::Project& project = *workspace_->project();
    for (const core::ContentId& id : project.pinnedIds()) {
        // A pin whose object is no longer found is left out of both the list and rowIds_, so the
        // two stay aligned.
        const core::ContentObject* object = project.find(id);
        if (!object)
            continue;
        rowIds_.push_back(id);
        list_->addItem(app::objectTitle(object));
    }
    if (rowIds_.empty()) {
        auto* placeholder = new QListWidgetItem(tr("No pinned items."));
        // Without flags the placeholder can be neither selected nor activated. It also has no
        // entry in rowIds_, so idOfRow(0) gives a null id for it.
        placeholder->setFlags(Qt::NoItemFlags);
        list_->addItem(placeholder);
    }
}

core::ContentId PinnedPanel::idOfRow(int row) const
{
    return row >= 0 && row < int(rowIds_.size()) ? rowIds_[size_t(row)] : core::ContentId();
}

void PinnedPanel::choose(QListWidgetItem* item)
{
    const core::ContentId id = idOfRow(item ? list_->row(item) : -1);
    if (!id.isNull())
        Q_EMIT objectChosen(id);
}

void PinnedPanel::showContextMenu(const QPoint& position)
{
    QListWidgetItem* item = list_->itemAt(position);
    const core::ContentId id = idOfRow(item ? list_->row(item) : -1);
    if (id.isNull())
        return;
    QMenu menu(this);
    // The id is captured by value, so the action does not depend on the row still being there when
    // it fires.
    connect(menu.addAction(tr("Open")), &QAction::triggered, this,
            [this, id] { Q_EMIT objectChosen(id); });
    connect(menu.addAction(tr("Unpin")), &QAction::triggered, this,
            [this, id] { Q_EMIT unpinRequested(id); });
    menu.exec(list_->viewport()->mapToGlobal(position));
}

} // namespace ks::desktop

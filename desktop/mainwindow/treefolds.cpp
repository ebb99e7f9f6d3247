#include "desktop/mainwindow/treefolds.h"

#include <QAbstractItemModel>
#include <QTreeView>

#include <memory>
#include <set>
#include <utility>

namespace ks::desktop {

void keepFoldsAcrossResets(QTreeView* tree,
                           std::function<core::ContentId(const QModelIndex&)> idAt,
                           std::function<QModelIndex(const core::ContentId&)> indexFor)
{
    auto folded = std::make_shared<std::set<core::ContentId>>();
    QObject::connect(tree, &QTreeView::collapsed, tree,
                     [folded, idAt](const QModelIndex& index) { folded->insert(idAt(index)); });
    QObject::connect(tree, &QTreeView::expanded, tree,
                     [folded, idAt](const QModelIndex& index) { folded->erase(idAt(index)); });
    QObject::connect(tree->model(), &QAbstractItemModel::modelReset, tree,
                     [tree, folded, indexFor] {
                         const std::set<core::ContentId> kept = std::exchange(*folded, {});
                         tree->expandAll();
                         for (const core::ContentId& id : kept) {
                             if (const QModelIndex index = indexFor(id); index.isValid())
                                 tree->collapse(index);
                         }
                     });
}

} // namespace ks::desktop

#include "desktop/mainwindow/treefolds.h"

#include <QAbstractItemModel>
#include <QTreeView>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace ks::desktop {

namespace {

// Opens every row that has rows under it. Right after a reset the tree's layout is still to
// come, and each row is then only noted as open: a tree out of sight lays out nothing now,
// where expandAll would lay out every row of the project at once.
void openEveryRow(QTreeView* tree)
{
    const QAbstractItemModel* model = tree->model();
    std::vector<QModelIndex> pending{QModelIndex()};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        const int rows = model->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (!model->hasChildren(index))
                continue;
            tree->expand(index);
            pending.push_back(index);
        }
    }
}

} // namespace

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
                         openEveryRow(tree);
                         for (const core::ContentId& id : kept) {
                             if (const QModelIndex index = indexFor(id); index.isValid())
                                 tree->collapse(index);
                         }
                     });
}

} // namespace ks::desktop

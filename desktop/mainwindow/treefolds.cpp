/*
 * Opens a tree's rows as its model fills and shuts again those the user folded, all from signal
 * handlers that use the tree as their context. The collapsed and expanded signals keep one set of
 * folded ids. A model reset opens every row and then folds what the set held, while inserted and
 * moved rows are checked against the set before they open. The tree needs its model before either
 * function is called, since the handlers connect to the model it has then.
 */
#include "desktop/mainwindow/treefolds.h"

#include <QAbstractItemModel>
#include <QTreeView>

#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace ks::desktop {

namespace {

// Opens every row below the given one (the whole tree for the root) that has rows under it,
// through `open`. Right after a reset the tree's layout is still to come, and each row is
// then only noted as open: a tree out of sight lays out nothing now, where expandAll would
// lay out every row of the project at once.
template <typename Open>
void openEveryRow(QTreeView* tree, const QModelIndex& top, Open open)
{
    const QAbstractItemModel* model = tree->model();
    std::vector<QModelIndex> pending{top};
    while (!pending.empty()) {
        const QModelIndex parent = pending.back();
        pending.pop_back();
        const int rows = model->rowCount(parent);
        for (int row = 0; row < rows; ++row) {
            const QModelIndex index = model->index(row, 0, parent);
            if (!model->hasChildren(index))
                continue;
            open(index);
            pending.push_back(index);
        }
    }
}

} // namespace

void keepFoldsAcrossResets(QTreeView* tree,
                           std::function<core::ContentId(const QModelIndex&)> idAt,
                           std::function<QModelIndex(const core::ContentId&)> indexFor)
{
    // Shared by the handlers and the test given to openRowsAsTheyCome, so it outlives this call.
    auto folded = std::make_shared<std::set<core::ContentId>>();
    QObject::connect(tree, &QTreeView::collapsed, tree,
                     [folded, idAt](const QModelIndex& index) { folded->insert(idAt(index)); });
    QObject::connect(tree, &QTreeView::expanded, tree,
                     [folded, idAt](const QModelIndex& index) { folded->erase(idAt(index)); });
    QObject::connect(tree->model(), &QAbstractItemModel::modelReset, tree,
                     [tree, folded, indexFor] {
                         // Emptied before any row opens: expand emits expanded, whose handler
                         // would erase the very ids still to be folded. The collapse calls below
                         // fill the set again through the collapsed handler, so an id that no
                         // longer finds a row is forgotten.
                         const std::set<core::ContentId> kept = std::exchange(*folded, {});
                         openEveryRow(tree, {},
                                      [tree](const QModelIndex& index) { tree->expand(index); });
                         for (const core::ContentId& id : kept) {
                             if (const QModelIndex index = indexFor(id); index.isValid())
                                 tree->collapse(index);
                         }
                     });
    openRowsAsTheyCome(tree, idAt,
                       [folded](const core::ContentId& id) { return folded->contains(id); });
}

void openRowsAsTheyCome(QTreeView* tree, std::function<core::ContentId(const QModelIndex&)> idAt,
                        std::function<bool(const core::ContentId&)> folded)
{
    const auto open = [tree, idAt, folded](const QModelIndex& index) {
        if (index.isValid() && !folded(idAt(index)))
            tree->expand(index);
    };
    QObject::connect(tree->model(), &QAbstractItemModel::rowsInserted, tree,
                     [tree, open](const QModelIndex& parent, int first, int last) {
                         // The parent may just have got its first rows; for top-level rows it is
                         // the invalid root, which open passes over.
                         open(parent);
                         const QAbstractItemModel* model = tree->model();
                         for (int row = first; row <= last; ++row) {
                             const QModelIndex index = model->index(row, 0, parent);
                             if (!model->hasChildren(index))
                                 continue;
                             open(index);
                             // Runs below a folded row too: it stays shut, but the rows under it
                             // that are not folded themselves are open once the user unfolds it.
                             openEveryRow(tree, index, open);
                         }
                     });
    QObject::connect(tree->model(), &QAbstractItemModel::rowsMoved, tree,
                     [open](const QModelIndex&, int, int, const QModelIndex& destination, int) {
                         open(destination);
                     });
}

} // namespace ks::desktop

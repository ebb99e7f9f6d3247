#pragma once
// The project's trees (the codex, the documents) keep what the writer folded when their
// model is rebuilt: after an edit, a reload from disk or another audience, every row the
// writer did not fold is open, a new one's included, and the folded ones stay folded. The
// folds are noted as they happen, by id: when the model is rebuilt, the project it read may
// be gone already. Rows a model inserts or moves without a rebuild are opened the same way.

#include "core/id.h"

#include <QModelIndex>

#include <functional>

class QTreeView;

namespace ks::desktop {

// The model of the tree must stay the same for the tree's life.
void keepFoldsAcrossResets(QTreeView* tree,
                           std::function<core::ContentId(const QModelIndex&)> idAt,
                           std::function<QModelIndex(const core::ContentId&)> indexFor);
// Only the rows that come without a rebuild: a row inserted with rows under it shows them
// open, and a row that gets its first rows, inserted or moved below it, opens to show them;
// a row that `folded` names stays as it is.
void openRowsAsTheyCome(QTreeView* tree, std::function<core::ContentId(const QModelIndex&)> idAt,
                        std::function<bool(const core::ContentId&)> folded);

} // namespace ks::desktop

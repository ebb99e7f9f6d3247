#pragma once
// The project's trees (the codex, the documents) keep what the writer folded when their
// model is rebuilt: after an edit, a reload from disk or another audience, every row the
// writer did not fold is open, a new one's included, and the folded ones stay folded. The
// folds are noted as they happen, by id: when the model is rebuilt, the project it read may
// be gone already.

#include "core/id.h"

#include <QModelIndex>

#include <functional>

class QTreeView;

namespace ks::desktop {

// The model of the tree must stay the same for the tree's life.
void keepFoldsAcrossResets(QTreeView* tree,
                           std::function<core::ContentId(const QModelIndex&)> idAt,
                           std::function<QModelIndex(const core::ContentId&)> indexFor);

} // namespace ks::desktop

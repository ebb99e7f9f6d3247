#pragma once
// The codex as a tree for the codex view: categories as nested folders, and under each
// category first its sub-categories (in id order), then its entities sorted by name.
// Entities whose category the tree does not show stand at the top level after the
// categories. One column, display role only, filtered by an audience (entities only:
// categories carry no audiences).
//
// Unlike the document tree this model keeps its own node tree, rebuilt from the project on
// every reset (setProject, setAudience, refresh) and never read from the project between
// resets. Nodes hold ids and texts, not pointers into the project, so a stale tree shows
// stale texts but never touches freed objects.

#include "core/id.h"

#include <QAbstractItemModel>
#include <QModelIndex>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

class CodexTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    struct Node
    {
        // 0 a category, 1 an entity; the root is a category node with null ids.
        std::uint8_t kind = 0;
        core::ContentId categoryId;
        core::ContentId entityId;
        QString text;
        Node* parent = nullptr;
        std::vector<std::unique_ptr<Node>> children;
    };

    explicit CodexTreeModel(QObject* parent = nullptr);
    ~CodexTreeModel() override;

    // Not owned; null empties the model. Each setter rebuilds the tree inside a reset.
    void setProject(const core::Project* project);
    void setAudience(const QString& audience);
    const QString& audience() const { return audience_; }
    // Rebuilds the tree; call it after changes to categories or entities.
    void refresh();

    // The id of the row's category or entity; null for a row of the other kind.
    core::ContentId categoryIdAt(const QModelIndex& index) const;
    core::ContentId entityIdAt(const QModelIndex& index) const;
    // The row of the category, or of the entity (entity rows only); invalid when the tree
    // does not show it.
    QModelIndex indexForCategoryId(const core::ContentId& id) const;
    QModelIndex indexForId(const core::ContentId& id) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void rebuild();
    QModelIndex indexOfNode(const Node* node) const;
    QModelIndex findNode(std::uint8_t kind, const core::ContentId& id) const;
    static Node* nodeOf(const QModelIndex& index);

    const core::Project* project_ = nullptr;
    QString audience_;
    std::unique_ptr<Node> root_;
};

} // namespace ks::app

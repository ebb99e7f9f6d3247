#pragma once
// The codex as a tree for the codex view: categories as nested folders, and under each
// category first its sub-categories (in id order), then its entities sorted by name.
// Entities whose category the tree does not show stand at the top level after the
// categories. One column, display role only, filtered by an audience (entities only:
// categories carry no audiences).
//
// The model keeps its own node tree, built from the project on a reset (setProject,
// setAudience, refresh) or read beforehand where the project was read (read) and updated row by row for the entities an edit names (refresh with
// the ids): a renamed entity moves to its sorted place, a new one is inserted, a removed one
// taken out, so the view keeps its folds, its current row and where it is scrolled. Nodes
// hold ids and texts, not pointers into the project, so a stale tree shows stale texts but
// never touches freed objects.

#include "core/id.h"

#include <QAbstractItemModel>
#include <QModelIndex>
#include <QString>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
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
        // An entity's category, shown or not: entities at the top level stand group by group.
        core::ContentId group;
        QString text;
        Node* parent = nullptr;
        // Categories first, then the entities sorted by group, name and id.
        std::vector<std::unique_ptr<Node>> children;
        std::size_t categoryRows = 0;
    };

    // The rows of a whole codex, sorted, with their lookups.
    struct Tree
    {
        // What it was read from, so that a tree is never taken for another project's.
        const core::Project* project = nullptr;
        QString audience;
        std::unique_ptr<Node> root = std::make_unique<Node>();
        std::unordered_map<core::ContentId, Node*> categoryNodes;
        std::unordered_map<core::ContentId, Node*> entityNodes;
    };

    explicit CodexTreeModel(QObject* parent = nullptr);
    ~CodexTreeModel() override;

    // The tree setProject would build, read on any thread while nothing changes the project
    // (on the worker that read it, say): a large codex is sorted there instead of on the
    // window's thread.
    static std::shared_ptr<Tree> read(const core::Project& project, const QString& audience);

    // Not owned; null empties the model. Each setter rebuilds the tree inside a reset;
    // setProject takes the tree read beforehand instead when it was read from this project,
    // unchanged since, for the audience the model shows (it is taken, and left empty).
    void setProject(const core::Project* project, std::shared_ptr<Tree> read = nullptr);
    void setAudience(const QString& audience);
    const QString& audience() const { return audience_; }
    // Reads the tree again inside a reset; call it whenever what changed is not known. The
    // rows of entities that did not change are taken over in their order when few changed.
    void refresh();
    // Reads again the entities of these ids (others are passed over): each row is updated,
    // moved, inserted or removed as the entity now stands, without a reset. The categories
    // must be as they were at the last reset.
    void refresh(const std::set<core::ContentId>& touched);
    // Reads the categories again, inside a reset, keeping the entity rows as they were
    // (each goes under its category as the tree now shows it), then the entities of these
    // ids as refresh does: the codex is not sorted again for a change of categories.
    void refreshCategories(const std::set<core::ContentId>& touched);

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
    // Reads the categories again and puts the entity rows, in their order, under them.
    void regroupRows();
    // Compares every entity with its row and, when few changed, regroups the rows and puts
    // those entities' rows right, quietly; false, with nothing done, otherwise.
    bool takeOverRows();
    static void buildCategories(const core::Project& project, Tree& tree);
    // The node the entities of that category go under: the category's, or the root.
    static Node* shownParent(const Tree& tree, const core::ContentId& categoryId);
    static void sortEntityRows(Tree& tree);
    void follow(const core::ContentId& id);
    void removeEntityNode(Node* node);
    int rowOf(const Node* node) const;
    QModelIndex indexOfNode(const Node* node) const;
    static Node* nodeOf(const QModelIndex& index);

    const core::Project* project_ = nullptr;
    QString audience_;
    Tree tree_;
    // While the rows change inside a reset: no signal for each.
    bool quiet_ = false;
};

} // namespace ks::app

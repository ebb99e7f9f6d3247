/*
 * Keeps a project's categories and entities as a tree of owned nodes and shows it to Qt views. A
 * full read places the category nodes first, then hangs the entity rows under them and sorts each
 * parent's run with entityBefore. Later, follow brings one entity's row up to date, while
 * regroupRows renews the categories and keeps the entity nodes. Finding a row or a new place is a
 * binary search over the group and text stored in the nodes, so those fields may change only
 * together with the row's place.
 */
#include "app/world/codextreemodel.h"

#include "core/categoryoutline.h"
#include "core/entity.h"
#include "core/objectsof.h"
#include "core/project.h"
#include "core/taxonomy.h"
#include "core/treedepth.h"

#include <algorithm>
#include <deque>
#include <iterator>
#include <utility>

namespace ks::app {

namespace {

constexpr std::uint8_t categoryKind = 0;
constexpr std::uint8_t entityKind = 1;

// The order of entity rows under one parent: by category (which differs only at the top
// level), then by name in code units, then by id, so that equal names keep one order.
bool entityBefore(const CodexTreeModel::Node& row, const core::ContentId& group,
                  const QString& name, const core::ContentId& id)
{
    if (row.group != group)
        return row.group < group;
    // Code units put capitals first: Z (90) comes before a (97), so Zed stands above ada.
    if (const int order = QString::compare(row.text, name); order != 0)
        return order < 0;
    // A row is never before itself, so a search with a row's own group, name and id stops on that
    // row; rowOf depends on this.
    return row.entityId < id;
}

} // namespace

CodexTreeModel::CodexTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

CodexTreeModel::~CodexTreeModel() = default;

void CodexTreeModel::setProject(const core::Project* project, std::shared_ptr<Tree> read)
{
    beginResetModel();
    project_ = project;
    if (read && read->root && project && read->project == project
        && read->audience == audience_) {
        tree_ = std::move(*read);
        *read = Tree();
    } else {
        rebuild();
    }
    endResetModel();
}

void CodexTreeModel::setAudience(const QString& audience)
{
    beginResetModel();
    audience_ = audience;
    rebuild();
    endResetModel();
}

void CodexTreeModel::refresh()
{
    beginResetModel();
    if (!takeOverRows())
        rebuild();
    endResetModel();
}

void CodexTreeModel::refresh(const std::set<core::ContentId>& touched)
{
    if (!project_)
        return;
    for (const core::ContentId& id : touched)
        follow(id);
}

void CodexTreeModel::refreshCategories(const std::set<core::ContentId>& touched)
{
    if (!project_) {
        refresh();
        return;
    }
    beginResetModel();
    regroupRows();
    endResetModel();
    // Done after the reset has ended, because follow announces each change with its own begin and
    // end signals, which must not be nested in a reset. It also needs the new category nodes to
    // find each row's parent.
    refresh(touched);
}

void CodexTreeModel::regroupRows()
{
    // The entity rows are taken over into the new categories as they are, each parent's
    // run still in order: only the categories are read again.
    std::vector<std::unique_ptr<Node>> entities;
    entities.reserve(tree_.entityNodes.size());
    std::vector<Node*> pending{tree_.root.get()};
    while (!pending.empty()) {
        Node* node = pending.back();
        pending.pop_back();
        auto& children = node->children;
        for (std::size_t row = 0; row < node->categoryRows; ++row)
            pending.push_back(children[row].get());
        // Moving the pointers leaves the nodes at their addresses, so entityNodes stays right
        // without being filled again. The emptied slots left behind are cut off by the resize.
        std::move(children.begin() + std::ptrdiff_t(node->categoryRows), children.end(),
                  std::back_inserter(entities));
        children.resize(node->categoryRows);
    }
    // Replacing the root frees the old category nodes. categoryNodes still points to them and has
    // to be cleared before buildCategories checks it for categories already shown.
    tree_.root = std::make_unique<Node>();
    tree_.categoryNodes.clear();
    buildCategories(*project_, tree_);
    for (std::unique_ptr<Node>& entity : entities) {
        // The stored group is used, not the entity's present category: a row whose category has
        // changed is put right afterwards by follow.
        Node* parentNode = shownParent(tree_, entity->group);
        entity->parent = parentNode;
        parentNode->children.push_back(std::move(entity));
    }
    sortEntityRows(tree_);
}

bool CodexTreeModel::takeOverRows()
{
    if (!project_ || tree_.entityNodes.empty())
        return false;
    // More changed entities than this are read afresh: each row put elsewhere moves the
    // rows after it.
    constexpr std::size_t mostChanged = 256;
    std::vector<core::ContentId> changed;
    std::size_t withRows = 0;
    for (const core::Entity* entity : core::objectsOf<core::Entity>(*project_)) {
        const bool shown = audience_.isEmpty() || entity->isVisibleTo(audience_);
        const auto found = tree_.entityNodes.find(entity->id());
        if (found != tree_.entityNodes.end())
            ++withRows;
        if (found == tree_.entityNodes.end() ? shown
                                        : !shown || found->second->text != entity->name()
                                              || found->second->group != entity->categoryId())
            changed.push_back(entity->id());
        if (changed.size() > mostChanged)
            return false;
    }
    // Rows whose entity left the project.
    if (withRows < tree_.entityNodes.size()) {
        // With 300 rows of which 290 still have an entity, 10 are gone; 250 other changes make
        // that 260, above 256, and the rows are read afresh.
        if (tree_.entityNodes.size() - withRows + changed.size() > mostChanged)
            return false;
        for (const auto& [id, node] : tree_.entityNodes)
            if (!project_->findAs<core::Entity>(id))
                changed.push_back(id);
    }
    // From here the tree is altered, so every test that can answer false has to come before this
    // line.
    regroupRows();
    // Inside the reset: the rows change without a word to the views.
    quiet_ = true;
    for (const core::ContentId& id : changed)
        follow(id);
    quiet_ = false;
    return true;
}

void CodexTreeModel::buildCategories(const core::Project& project, Tree& tree)
{
    const core::Taxonomy& taxonomy = project.taxonomy();
    // Every list of children read in one pass: asking the taxonomy for each category's
    // would scan all of them for each.
    const core::CategoryOutline outline(taxonomy);
    // Breadth first from the roots, then from one category of each loop of parent links
    // (files of other programs can hold them): the loop's categories are shown from there,
    // at the top level, rather than nowhere. A category whose parent is missing is never
    // reached, nor is one deeper than a tree view can lay out (it is named instead); a
    // category is shown once, so the walk always ends.
    struct Pending
    {
        const core::Category* category;
        Node* parent;
        int level;
    };
    std::deque<Pending> queue;
    for (const core::Category* category : outline.children(core::ContentId()))
        queue.push_back({category, tree.root.get(), 1});
    const auto walk = [&] {
        while (!queue.empty()) {
            const auto [category, parentNode, level] = queue.front();
            queue.pop_front();
            if (level > core::kDeepestTreeLevel || tree.categoryNodes.contains(category->id()))
                continue;
            auto node = std::make_unique<Node>();
            node->kind = categoryKind;
            node->categoryId = category->id();
            node->text = category->name();
            node->parent = parentNode;
            Node* added = parentNode->children.emplace_back(std::move(node)).get();
            // The tree holds only categories at this stage, so the number of children is also the
            // number of category rows. Entity rows must be added after this function has run.
            parentNode->categoryRows = parentNode->children.size();
            tree.categoryNodes.emplace(category->id(), added);
            for (const core::Category* child : outline.children(category->id()))
                queue.push_back({child, added, level + 1});
        }
    };
    walk();
    // If A and B are each other's parent and A is the head, A goes to the top level and B under
    // it; A then comes up again as B's child and is dropped because categoryNodes has it.
    for (const core::ContentId& head : core::unplacedCategories(taxonomy).loopHeads)
        if (const core::Category* category = taxonomy.find(head))
            queue.push_back({category, tree.root.get(), 1});
    walk();
}

CodexTreeModel::Node* CodexTreeModel::shownParent(const Tree& tree,
                                                  const core::ContentId& categoryId)
{
    const auto found = tree.categoryNodes.find(categoryId);
    return found != tree.categoryNodes.end() ? found->second : tree.root.get();
}

void CodexTreeModel::sortEntityRows(Tree& tree)
{
    const auto before = [](const auto& a, const auto& b) {
        return entityBefore(*a, b->group, b->text, b->entityId);
    };
    std::vector<Node*> parents{tree.root.get()};
    for (const auto& [id, node] : tree.categoryNodes)
        parents.push_back(node);
    for (Node* parentNode : parents) {
        auto& children = parentNode->children;
        const auto first = children.begin() + std::ptrdiff_t(parentNode->categoryRows);
        // A run taken over whole by regroupRows is still in order; the test costs one pass and
        // spares the sort.
        if (!std::is_sorted(first, children.end(), before))
            std::sort(first, children.end(), before);
    }
}

void CodexTreeModel::rebuild()
{
    // Without a project a new Tree is used, whose root is empty but not null, so rowCount and
    // index can follow the root unchecked.
    if (project_)
        tree_ = std::move(*read(*project_, audience_));
    else
        tree_ = Tree();
}

std::shared_ptr<CodexTreeModel::Tree> CodexTreeModel::read(const core::Project& project,
                                                           const QString& audience)
{
    auto tree = std::make_shared<Tree>();
    tree->project = &project;
    tree->audience = audience;
    buildCategories(project, *tree);
    for (const core::Entity* entity : core::objectsOf<core::Entity>(project)) {
        if (!audience.isEmpty() && !entity->isVisibleTo(audience))
            continue;
        Node* parentNode = shownParent(*tree, entity->categoryId());
        auto node = std::make_unique<Node>();
        node->kind = entityKind;
        node->entityId = entity->id();
        node->group = entity->categoryId();
        node->text = entity->name();
        node->parent = parentNode;
        // Registered before the push, since the move leaves node null.
        tree->entityNodes.try_emplace(node->entityId, node.get());
        parentNode->children.push_back(std::move(node));
    }
    sortEntityRows(*tree);
    return tree;
}

// Compares one entity with its row and makes the smallest change that fits: insert, remove, move,
// rename or nothing. A missing entity and one hidden from the audience are treated alike: the row
// goes, if there is one.
void CodexTreeModel::follow(const core::ContentId& id)
{
    const auto* entity = project_->findAs<core::Entity>(id);
    const bool shown = entity && (audience_.isEmpty() || entity->isVisibleTo(audience_));
    const auto known = tree_.entityNodes.find(id);
    Node* node = known != tree_.entityNodes.end() ? known->second : nullptr;
    if (!shown) {
        if (node)
            removeEntityNode(node);
        return;
    }
    const core::ContentId& group = entity->categoryId();
    const QString& name = entity->name();
    Node* parentNode = shownParent(tree_, group);
    auto& siblings = parentNode->children;
    // The first entity row that sorts after the entity as it is now. The rows are sorted by
    // what they showed, the entity's own row included, so the search holds either way.
    const auto place = std::partition_point(
        siblings.begin() + std::ptrdiff_t(parentNode->categoryRows), siblings.end(),
        [&](const auto& sibling) { return entityBefore(*sibling, group, name, id); });
    // Counted with the entity's own row still in its old place, as beginMoveRows expects of a
    // destination.
    const int to = int(place - siblings.begin());
    const QModelIndex parentIndex = indexOfNode(parentNode);

    if (!node) {
        if (!quiet_)
            beginInsertRows(parentIndex, to, to);
        auto added = std::make_unique<Node>();
        added->kind = entityKind;
        added->entityId = id;
        added->group = group;
        added->text = name;
        added->parent = parentNode;
        tree_.entityNodes.emplace(id, added.get());
        siblings.insert(siblings.begin() + to, std::move(added));
        if (!quiet_)
            endInsertRows();
        return;
    }
    const bool renamed = node->text != name;
    if (!renamed && node->group == group && node->parent == parentNode)
        return;
    // Read while the node still has its old group and text, because rowOf searches by them.
    const int from = rowOf(node);
    Node* oldParent = node->parent;
    // A destination of from or from + 1 means the row keeps its place, and beginMoveRows refuses
    // such a move within one parent. Renaming Ada to Adb above Bo, for instance, gives from 0 and
    // to 1, since the row sorts before its own new name.
    const bool stays = oldParent == parentNode && (to == from || to == from + 1);
    if (!stays) {
        if (!quiet_)
            beginMoveRows(indexOfNode(oldParent), from, from, parentIndex, to);
        std::unique_ptr<Node> moving = std::move(oldParent->children[std::size_t(from)]);
        oldParent->children.erase(oldParent->children.begin() + from);
        // Taking the row out shifts those after it by one: with from 1 and to 4 under the same
        // parent, the row goes in at 3.
        const int at = oldParent == parentNode && to > from ? to - 1 : to;
        moving->parent = parentNode;
        siblings.insert(siblings.begin() + at, std::move(moving));
    }
    // The new sort keys are set after the row has moved and before endMoveRows, when views may ask
    // for indexes again: rowOf then finds the row in its new place.
    node->group = group;
    node->text = name;
    if (!stays && !quiet_)
        endMoveRows();
    // Sent after the move has ended, so that the index carries the new row. A change of category
    // alone leaves the text as it was and needs no such signal.
    if (renamed && !quiet_) {
        const QModelIndex changed = indexOfNode(node);
        Q_EMIT dataChanged(changed, changed, {Qt::DisplayRole});
    }
}

void CodexTreeModel::removeEntityNode(Node* node)
{
    Node* parentNode = node->parent;
    const int row = rowOf(node);
    if (!quiet_)
        beginRemoveRows(indexOfNode(parentNode), row, row);
    // The lookup entry goes first because its key is read from the node, which the next line
    // destroys.
    tree_.entityNodes.erase(node->entityId);
    parentNode->children.erase(parentNode->children.begin() + row);
    if (!quiet_)
        endRemoveRows();
}

// The index has to come from this model, since its pointer is cast without a check. An invalid
// index, which stands for the root, gives null.
CodexTreeModel::Node* CodexTreeModel::nodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

// The node must not be the root, which has no parent. An entity's group and text must be those its
// place was sorted by, or the search lands on another row.
int CodexTreeModel::rowOf(const Node* node) const
{
    const auto& siblings = node->parent->children;
    const auto firstEntity = siblings.begin() + std::ptrdiff_t(node->parent->categoryRows);
    // A parent holds few categories and may hold tens of thousands of entities: an entity's
    // row is found by its sort place.
    const auto found =
        node->kind == categoryKind
            ? std::find_if(siblings.begin(), firstEntity,
                           [node](const auto& child) { return child.get() == node; })
            : std::partition_point(firstEntity, siblings.end(), [node](const auto& sibling) {
                  return entityBefore(*sibling, node->group, node->text, node->entityId);
              });
    return int(found - siblings.begin());
}

QModelIndex CodexTreeModel::indexOfNode(const Node* node) const
{
    if (!node || node == tree_.root.get() || !node->parent)
        return {};
    return createIndex(rowOf(node), 0, const_cast<Node*>(node));
}

core::ContentId CodexTreeModel::categoryIdAt(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    return node && node->kind == categoryKind ? node->categoryId : core::ContentId();
}

core::ContentId CodexTreeModel::entityIdAt(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    return node && node->kind == entityKind ? node->entityId : core::ContentId();
}

QModelIndex CodexTreeModel::indexForCategoryId(const core::ContentId& id) const
{
    const auto found = tree_.categoryNodes.find(id);
    return found != tree_.categoryNodes.end() ? indexOfNode(found->second) : QModelIndex();
}

QModelIndex CodexTreeModel::indexForId(const core::ContentId& id) const
{
    const auto found = tree_.entityNodes.find(id);
    return found != tree_.entityNodes.end() ? indexOfNode(found->second) : QModelIndex();
}

QModelIndex CodexTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const Node* node = tree_.root.get();
    if (parent.isValid()) {
        node = nodeOf(parent);
        if (!node)
            return {};
    }
    if (std::size_t(row) >= node->children.size())
        return {};
    // The index carries the node's address, which stays the same when rows shift or the node
    // changes parent.
    return createIndex(row, 0, node->children[std::size_t(row)].get());
}

QModelIndex CodexTreeModel::parent(const QModelIndex& child) const
{
    const Node* node = nodeOf(child);
    if (!node || !node->parent || node->parent == tree_.root.get())
        return {};
    return indexOfNode(node->parent);
}

int CodexTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(tree_.root->children.size());
    const Node* node = nodeOf(parent);
    return node ? int(node->children.size()) : 0;
}

int CodexTreeModel::columnCount(const QModelIndex&) const
{
    return 1;
}

QVariant CodexTreeModel::data(const QModelIndex& index, int role) const
{
    const Node* node = nodeOf(index);
    // Other roles get an empty QVariant, which leaves the view to its defaults.
    if (role != Qt::DisplayRole || !node)
        return {};
    return node->text;
}

} // namespace ks::app

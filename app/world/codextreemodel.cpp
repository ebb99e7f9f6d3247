#include "app/world/codextreemodel.h"

#include "core/entity.h"
#include "core/objectsof.h"
#include "core/project.h"
#include "core/taxonomy.h"

#include <algorithm>
#include <deque>
#include <map>
#include <utility>

namespace ks::app {

namespace {

constexpr std::uint8_t categoryKind = 0;
constexpr std::uint8_t entityKind = 1;

} // namespace

CodexTreeModel::CodexTreeModel(QObject* parent)
    : QAbstractItemModel(parent), root_(std::make_unique<Node>())
{
}

CodexTreeModel::~CodexTreeModel() = default;

void CodexTreeModel::setProject(const core::Project* project)
{
    beginResetModel();
    project_ = project;
    rebuild();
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
    rebuild();
    endResetModel();
}

void CodexTreeModel::rebuild()
{
    root_ = std::make_unique<Node>();
    if (!project_)
        return;
    const core::Taxonomy& taxonomy = project_->taxonomy();

    // Categories breadth first from the roots. A category whose parent is missing is never
    // reached, and neither is a cycle of parent links, so the walk always ends.
    std::map<core::ContentId, Node*> categoryNodes;
    std::deque<std::pair<core::ContentId, Node*>> queue;
    for (const core::Category* category : taxonomy.roots())
        queue.emplace_back(category->id(), root_.get());
    while (!queue.empty()) {
        const auto [id, parentNode] = queue.front();
        queue.pop_front();
        auto node = std::make_unique<Node>();
        node->kind = categoryKind;
        node->categoryId = id;
        if (const core::Category* category = taxonomy.find(id))
            node->text = category->name();
        node->parent = parentNode;
        Node* added = parentNode->children.emplace_back(std::move(node)).get();
        categoryNodes.try_emplace(id, added);
        for (const core::Category* child : taxonomy.children(id))
            queue.emplace_back(child->id(), added);
    }

    std::map<core::ContentId, std::vector<const core::Entity*>> groups;
    // One walk in id order, as the stable sort below expects for equal names.
    for (const core::Entity* entity : core::objectsOf<core::Entity>(*project_)) {
        if (!audience_.isEmpty() && !entity->isVisibleTo(audience_))
            continue;
        groups[entity->categoryId()].push_back(entity);
    }
    for (auto& [categoryId, entities] : groups) {
        const auto found = categoryNodes.find(categoryId);
        Node* parentNode = found != categoryNodes.end() ? found->second : root_.get();
        std::stable_sort(entities.begin(), entities.end(),
                         [](const core::Entity* a, const core::Entity* b) {
                             return a->name() < b->name();
                         });
        for (const core::Entity* entity : entities) {
            auto node = std::make_unique<Node>();
            node->kind = entityKind;
            node->entityId = entity->id();
            node->text = entity->name();
            node->parent = parentNode;
            parentNode->children.push_back(std::move(node));
        }
    }
}

CodexTreeModel::Node* CodexTreeModel::nodeOf(const QModelIndex& index)
{
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : nullptr;
}

QModelIndex CodexTreeModel::indexOfNode(const Node* node) const
{
    if (!node || node == root_.get() || !node->parent)
        return {};
    const auto& siblings = node->parent->children;
    const auto found = std::find_if(siblings.begin(), siblings.end(),
                                    [node](const auto& child) { return child.get() == node; });
    const int row = found == siblings.end() ? 0 : int(found - siblings.begin());
    return createIndex(row, 0, const_cast<Node*>(node));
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

QModelIndex CodexTreeModel::findNode(std::uint8_t kind, const core::ContentId& id) const
{
    if (id.isNull())
        return {};
    std::vector<const Node*> stack;
    for (const auto& child : root_->children)
        stack.push_back(child.get());
    while (!stack.empty()) {
        const Node* node = stack.back();
        stack.pop_back();
        const core::ContentId& nodeId = kind == entityKind ? node->entityId : node->categoryId;
        if (node->kind == kind && nodeId == id)
            return indexOfNode(node);
        for (const auto& child : node->children)
            stack.push_back(child.get());
    }
    return {};
}

QModelIndex CodexTreeModel::indexForCategoryId(const core::ContentId& id) const
{
    return findNode(categoryKind, id);
}

QModelIndex CodexTreeModel::indexForId(const core::ContentId& id) const
{
    return findNode(entityKind, id);
}

QModelIndex CodexTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (column != 0 || row < 0)
        return {};
    const Node* node = root_.get();
    if (parent.isValid()) {
        node = nodeOf(parent);
        if (!node)
            return {};
    }
    if (std::size_t(row) >= node->children.size())
        return {};
    return createIndex(row, 0, node->children[std::size_t(row)].get());
}

QModelIndex CodexTreeModel::parent(const QModelIndex& child) const
{
    const Node* node = nodeOf(child);
    if (!node || !node->parent || node->parent == root_.get())
        return {};
    return indexOfNode(node->parent);
}

int CodexTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return int(root_->children.size());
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
    if (role != Qt::DisplayRole || !node)
        return {};
    return node->text;
}

} // namespace ks::app

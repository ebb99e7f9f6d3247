#include "app/world/documenttreemodel.h"

#include "app/timeline/htmltext.h"
#include "core/document.h"
#include "core/documentoutline.h"
#include "core/project.h"

#include <QMimeData>
#include <QUuid>

#include <algorithm>

namespace ks::app {

using namespace Qt::StringLiterals;

namespace {

constexpr int columnTotal = 4;

} // namespace

QString DocumentTreeModel::mimeType()
{
    return u"application/x-kestrine-document-id"_s;
}

DocumentTreeModel::DocumentTreeModel(QObject* parent) : QAbstractItemModel(parent) {}

DocumentTreeModel::~DocumentTreeModel() = default;

void DocumentTreeModel::setProject(const core::Project* project)
{
    beginResetModel();
    project_ = project;
    forgetTree();
    endResetModel();
}

void DocumentTreeModel::setAudience(const QString& audience)
{
    beginResetModel();
    audience_ = audience;
    forgetTree();
    endResetModel();
}

void DocumentTreeModel::refresh()
{
    beginResetModel();
    forgetTree();
    endResetModel();
}

void DocumentTreeModel::refresh(const std::set<core::ContentId>& touched)
{
    if (!project_ || !keepsItsRows()) {
        refresh();
        return;
    }
    for (const core::ContentId& id : touched) {
        // Anything but a document shows in no row.
        const auto* document = project_->findAs<core::Document>(id);
        if (!document)
            continue;
        const auto siblings = visible_.find(document->parentId());
        if (siblings == visible_.end())
            continue;
        const auto at = std::ranges::find(siblings->second, id);
        if (at == siblings->second.end())
            continue;
        const int row = int(at - siblings->second.begin());
        auto* shown = const_cast<core::Document*>(document);
        Q_EMIT dataChanged(createIndex(row, 0, shown), createIndex(row, columnTotal - 1, shown));
    }
}

bool DocumentTreeModel::keepsItsRows() const
{
    std::optional<core::DocumentOutline> now;
    now.emplace(*project_);
    for (const auto& [parentId, ids] : visible_) {
        const std::vector<const core::Document*>& documents = shown_[parentId];
        std::size_t row = 0;
        for (const core::ContentId& id : now->children(parentId)) {
            const auto* document = project_->findAs<core::Document>(id);
            if (!document || (!audience_.isEmpty() && !document->isVisibleTo(audience_)))
                continue;
            if (row >= ids.size() || ids[row] != id || documents[row] != document)
                return false;
            ++row;
        }
        if (row != ids.size())
            return false;
    }
    // Lists not read yet are read from the project as it now is.
    outline_ = std::move(now);
    return true;
}

void DocumentTreeModel::forgetTree()
{
    outline_.reset();
    visible_.clear();
    shown_.clear();
}

const std::vector<core::ContentId>&
DocumentTreeModel::visibleChildren(const core::ContentId& parentId) const
{
    static const std::vector<core::ContentId> none;
    if (!project_)
        return none;
    if (const auto found = visible_.find(parentId); found != visible_.end())
        return found->second;
    if (!outline_)
        outline_.emplace(*project_);
    std::vector<core::ContentId> result;
    std::vector<const core::Document*> documents;
    for (const core::ContentId& id : outline_->children(parentId)) {
        const auto* document = project_->findAs<core::Document>(id);
        if (!document)
            continue;
        if (!audience_.isEmpty() && !document->isVisibleTo(audience_))
            continue;
        result.push_back(id);
        documents.push_back(document);
    }
    shown_.insert_or_assign(parentId, std::move(documents));
    return visible_.emplace(parentId, std::move(result)).first->second;
}

const core::Document* DocumentTreeModel::documentOf(const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    return static_cast<const core::Document*>(index.internalPointer());
}

core::ContentId DocumentTreeModel::documentIdAt(const QModelIndex& index) const
{
    const core::Document* document = documentOf(index);
    return document ? document->id() : core::ContentId();
}

QModelIndex DocumentTreeModel::indexForId(const core::ContentId& id) const
{
    if (id.isNull())
        return {};
    std::vector<QModelIndex> stack;
    const int topRows = rowCount();
    for (int row = 0; row < topRows; ++row)
        stack.push_back(index(row, 0));
    while (!stack.empty()) {
        const QModelIndex current = stack.back();
        stack.pop_back();
        // A row whose document left the project since the model last read it (the model is
        // refreshed after the edit): its children would read as the top level again.
        if (!current.isValid())
            continue;
        if (documentIdAt(current) == id)
            return current;
        const int rows = rowCount(current);
        for (int row = 0; row < rows; ++row)
            stack.push_back(index(row, 0, current));
    }
    return {};
}

QModelIndex DocumentTreeModel::index(int row, int column, const QModelIndex& parent) const
{
    if (!project_ || row < 0 || column < 0 || column >= columnTotal)
        return {};
    core::ContentId parentId;
    if (parent.isValid()) {
        const core::Document* parentDocument = documentOf(parent);
        if (parent.column() != 0 || !parentDocument)
            return {};
        parentId = parentDocument->id();
    }
    const std::vector<core::ContentId>& children = visibleChildren(parentId);
    if (std::size_t(row) >= children.size())
        return {};
    const auto* document = project_->findAs<core::Document>(children[std::size_t(row)]);
    if (!document)
        return {};
    return createIndex(row, column, const_cast<core::Document*>(document));
}

QModelIndex DocumentTreeModel::parent(const QModelIndex& child) const
{
    const core::Document* document = documentOf(child);
    if (!project_ || !document || document->parentId().isNull())
        return {};
    const auto* parentDocument = project_->findAs<core::Document>(document->parentId());
    if (!parentDocument)
        return {};
    const std::vector<core::ContentId>& siblings = visibleChildren(parentDocument->parentId());
    const auto found = std::find(siblings.begin(), siblings.end(), parentDocument->id());
    const int row = found == siblings.end() ? 0 : int(found - siblings.begin());
    return createIndex(row, 0, const_cast<core::Document*>(parentDocument));
}

int DocumentTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!project_)
        return 0;
    if (!parent.isValid())
        return int(visibleChildren({}).size());
    const core::Document* document = documentOf(parent);
    if (parent.column() != 0 || !document)
        return 0;
    return int(visibleChildren(document->id()).size());
}

int DocumentTreeModel::columnCount(const QModelIndex&) const
{
    return columnTotal;
}

QVariant DocumentTreeModel::data(const QModelIndex& index, int role) const
{
    const core::Document* document = documentOf(index);
    if (role != Qt::DisplayRole || !document)
        return {};
    switch (index.column()) {
    case TitleColumn:
        return document->title();
    case StatusColumn:
        return document->status();
    case WordsColumn:
        // A body the editor has committed is a whole HTML document: count its words only.
        return core::countWords(htmlToPlainText(document->body()));
    case SynopsisColumn:
        return document->synopsis();
    default:
        return {};
    }
}

QVariant DocumentTreeModel::headerData(int section, Qt::Orientation orientation,
                                       int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        switch (section) {
        case TitleColumn:
            return u"Title"_s;
        case StatusColumn:
            return u"Status"_s;
        case WordsColumn:
            return u"Words"_s;
        case SynopsisColumn:
            return u"Synopsis"_s;
        default:
            return {};
        }
    }
    return QAbstractItemModel::headerData(section, orientation, role);
}

QStringList DocumentTreeModel::mimeTypes() const
{
    return {mimeType()};
}

QMimeData* DocumentTreeModel::mimeData(const QModelIndexList& indexes) const
{
    // One document per drag: a multi-selection drags its first document.
    for (const QModelIndex& index : indexes) {
        const core::ContentId id = documentIdAt(index);
        if (id.isNull())
            continue;
        auto* data = new QMimeData;
        data->setData(mimeType(), id.toString().toUtf8());
        return data;
    }
    return nullptr;
}

bool DocumentTreeModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row,
                                     int, const QModelIndex& parent)
{
    if (action == Qt::IgnoreAction)
        return true;
    if (!data || !data->hasFormat(mimeType()))
        return false;
    const core::ContentId id(QUuid::fromString(QString::fromUtf8(data->data(mimeType()))));
    if (id.isNull())
        return false;
    Q_EMIT moveRequested(id, documentIdAt(parent), row);
    // Refused on purpose: the view must not remove the source rows; the tree changes only
    // once the owner has pushed the move and refreshed the model.
    return false;
}

Qt::DropActions DocumentTreeModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

Qt::ItemFlags DocumentTreeModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = QAbstractItemModel::flags(index);
    if (!index.isValid())
        return result | Qt::ItemIsDropEnabled;
    if (index.column() == 0)
        result |= Qt::ItemIsDragEnabled;
    return result | Qt::ItemIsDropEnabled;
}

} // namespace ks::app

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
        // Anything but a document shows in no row, and a row not read yet is read afresh.
        const auto place = placed_.find(id);
        if (place == placed_.end())
            continue;
        auto* shown = const_cast<core::Document*>(place->second.document);
        const int row = place->second.row;
        Q_EMIT dataChanged(createIndex(row, 0, shown), createIndex(row, columnTotal - 1, shown));
    }
}

bool DocumentTreeModel::keepsItsRows() const
{
    readOutline();
    for (const auto& [parentId, rows] : rows_) {
        std::size_t row = 0;
        // Only compared, never followed: a document kept here may have left the project.
        for (const core::Document* document : outline_->childDocuments(parentId)) {
            if (!audience_.isEmpty() && !document->isVisibleTo(audience_))
                continue;
            if (row >= rows.documents.size() || rows.documents[row] != document
                || rows.ids[row] != document->id())
                return false;
            ++row;
        }
        if (row != rows.ids.size())
            return false;
    }
    // Lists not read yet are read from the project as it now is.
    return true;
}

void DocumentTreeModel::readOutline() const
{
    outline_.emplace(*project_);
    removalsAtOutline_ = project_->removals();
}

bool DocumentTreeModel::documentsHold() const
{
    return project_ && outline_ && project_->removals() == removalsAtOutline_;
}

const core::Document* DocumentTreeModel::documentAt(const Rows& rows, std::size_t row) const
{
    if (documentsHold())
        return rows.documents[row];
    const auto* document = project_->findAs<core::Document>(rows.ids[row]);
    return document == rows.documents[row] ? document : nullptr;
}

void DocumentTreeModel::forgetTree()
{
    outline_.reset();
    rows_.clear();
    placed_.clear();
}

const DocumentTreeModel::Rows&
DocumentTreeModel::visibleChildren(const core::ContentId& parentId) const
{
    static const Rows none;
    if (!project_)
        return none;
    if (const auto found = rows_.find(parentId); found != rows_.end())
        return found->second;
    if (!outline_)
        readOutline();
    // Read before the owner refreshed the model after an object left: the ids are looked up.
    const bool hold = documentsHold();
    const std::vector<core::ContentId>& ids = outline_->children(parentId);
    const std::vector<const core::Document*>& documents = outline_->childDocuments(parentId);
    Rows rows;
    for (std::size_t at = 0; at < ids.size(); ++at) {
        const core::Document* document =
            hold ? documents[at] : project_->findAs<core::Document>(ids[at]);
        if (!document)
            continue;
        if (!audience_.isEmpty() && !document->isVisibleTo(audience_))
            continue;
        placed_.insert_or_assign(document->id(), Place{document, int(rows.ids.size())});
        rows.ids.push_back(document->id());
        rows.documents.push_back(document);
    }
    return rows_.emplace(parentId, std::move(rows)).first->second;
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
    if (id.isNull() || !project_)
        return {};
    if (!documentsHold() && outline_)
        return searchedIndexForId(id);
    if (placed_.find(id) == placed_.end()) {
        // Its list is not read yet: read the lists from the top down to it, through its
        // parents, unless a parent is missing, no document, or its parents loop.
        std::vector<core::ContentId> line{id};
        std::set<core::ContentId> seen{id};
        const auto* document = project_->findAs<core::Document>(id);
        if (!document)
            return {};
        for (core::ContentId up = document->parentId(); !up.isNull();) {
            const auto* above = project_->findAs<core::Document>(up);
            if (!above || !seen.insert(up).second)
                return {};
            line.push_back(up);
            up = above->parentId();
        }
        core::ContentId parentId;
        for (auto below = line.rbegin(); below != line.rend(); ++below) {
            visibleChildren(parentId);
            // Hidden from the audience, with everything below it.
            if (placed_.find(*below) == placed_.end())
                return {};
            parentId = *below;
        }
    }
    const Place& place = placed_.at(id);
    return createIndex(place.row, 0, const_cast<core::Document*>(place.document));
}

QModelIndex DocumentTreeModel::searchedIndexForId(const core::ContentId& id) const
{
    std::vector<QModelIndex> stack;
    const int topRows = rowCount();
    for (int row = 0; row < topRows; ++row)
        stack.push_back(index(row, 0));
    while (!stack.empty()) {
        const QModelIndex current = stack.back();
        stack.pop_back();
        // A row whose document left the project since the model last read it: its children
        // would read as the top level again.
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
    const Rows& children = visibleChildren(parentId);
    if (std::size_t(row) >= children.documents.size())
        return {};
    const core::Document* document = documentAt(children, std::size_t(row));
    if (!document)
        return {};
    return createIndex(row, column, const_cast<core::Document*>(document));
}

QModelIndex DocumentTreeModel::parent(const QModelIndex& child) const
{
    const core::Document* document = documentOf(child);
    if (!project_ || !document || document->parentId().isNull())
        return {};
    if (!documentsHold()) {
        const auto* parentDocument = project_->findAs<core::Document>(document->parentId());
        if (!parentDocument)
            return {};
        const std::vector<core::ContentId>& siblings =
            visibleChildren(parentDocument->parentId()).ids;
        const auto found = std::ranges::find(siblings, parentDocument->id());
        const int row = found == siblings.end() ? 0 : int(found - siblings.begin());
        return createIndex(row, 0, const_cast<core::Document*>(parentDocument));
    }
    // A child's row was read from its parent's list, which was read below the parent's own
    // row: the parent is placed.
    const auto place = placed_.find(document->parentId());
    if (place == placed_.end())
        return {};
    return createIndex(place->second.row, 0, const_cast<core::Document*>(place->second.document));
}

int DocumentTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!project_)
        return 0;
    if (!parent.isValid())
        return int(visibleChildren({}).ids.size());
    const core::Document* document = documentOf(parent);
    if (parent.column() != 0 || !document)
        return 0;
    return int(visibleChildren(document->id()).ids.size());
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

#include "app/world/documenttreemodel.h"

#include "app/text/bodywords.h"
#include "core/document.h"
#include "core/documentoutline.h"
#include "core/project.h"
#include "core/treedepth.h"

#include <QMimeData>
#include <QUuid>

#include <algorithm>
#include <iterator>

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

std::shared_ptr<DocumentTreeModel::Read> DocumentTreeModel::read(const core::Project& project,
                                                                 const QString& audience)
{
    // A model of its own reads them as the window's would, and hands them over.
    DocumentTreeModel model;
    model.audience_ = audience;
    model.project_ = &project;
    model.rowCount();
    auto read = std::make_shared<Read>();
    read->project = &project;
    read->audience = audience;
    read->outline = std::move(model.outline_);
    read->removals = project.removals();
    read->rows = std::move(model.rows_);
    read->nodes = std::move(model.nodes_);
    model.forgetTree();
    return read;
}

void DocumentTreeModel::setProject(const core::Project* project, std::shared_ptr<Read> read)
{
    beginResetModel();
    project_ = project;
    forgetTree();
    words_.clear();
    if (project_ && read && read->project == project_ && read->audience == audience_
        && read->outline && read->removals == project_->removals()) {
        outline_ = std::move(read->outline);
        removalsAtOutline_ = read->removals;
        removalsAtSync_ = read->removals;
        rows_ = std::move(read->rows);
        nodes_ = std::move(read->nodes);
        *read = Read();
    }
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
    if (!project_ || !followTouched(touched))
        refresh();
}

bool DocumentTreeModel::followTouched(const std::set<core::ContentId>& touched)
{
    // The outline read before holds the project as it was: the lists an edit changed (below
    // a row inserted now, say) are read from the project as it is. The others still answer
    // from it, so that the views asking of every row shown whether it has children do not
    // each scan a project of tens of thousands of documents after every edit.
    staleOutlineLists(touched);
    listsScanned_ = 0;
    // Nothing read yet: the lists are read from the project as it will be.
    if (rows_.empty())
        return true;
    std::vector<core::ContentId> documents;
    for (const core::ContentId& id : touched)
        if (nodes_.contains(id) || shownDocument(id))
            documents.push_back(id);
    // Each row inserted, removed or moved has the views lay out their rows again: beyond
    // this many, one reset does it once.
    int budget = 64;
    std::set<core::ContentId> lists;
    // Rows that no longer show where the tree is read: removed, with the rows below them.
    // The lists of rows that left are gone with them (a touched document below a removed one
    // is found here no more).
    for (const core::ContentId& id : documents) {
        const auto node = nodes_.find(id);
        if (node == nodes_.end())
            continue;
        const core::Document* document = shownDocument(id);
        if (document && rows_.contains(document->parentId())) {
            if (wouldLoop(node->second.get(), document->parentId()))
                return false;
            continue;
        }
        if (--budget < 0)
            return false;
        removeRow(node->second.get());
    }
    // Rows that go to another list: moved to its end, and put in order below. Rows new to
    // the tree (and any a view reads meanwhile) are read as they now are; these are told of.
    std::vector<core::ContentId> kept;
    for (const core::ContentId& id : documents) {
        const auto node = nodes_.find(id);
        if (node == nodes_.end())
            continue;
        const core::Document* document = shownDocument(id);
        if (!document || !rows_.contains(document->parentId())) {
            if (--budget < 0)
                return false;
            removeRow(node->second.get());
            continue;
        }
        // A document replaced by another object of its id keeps its row.
        node->second->document = document;
        if (document->parentId() != node->second->parentId) {
            if (wouldLoop(node->second.get(), document->parentId()) || --budget < 0)
                return false;
            moveRow(node->second.get(), document->parentId());
        }
        kept.push_back(id);
        lists.insert(document->parentId());
    }
    // Documents new to the tree, where their list is read: inserted at its end.
    for (const core::ContentId& id : documents) {
        if (nodes_.contains(id))
            continue;
        const core::Document* document = shownDocument(id);
        if (!document || !rows_.contains(document->parentId()))
            continue;
        if (--budget < 0)
            return false;
        insertRow(document);
        lists.insert(document->parentId());
    }
    for (const core::ContentId& parentId : lists) {
        if (!rows_.contains(parentId))
            continue;
        if (!sortTouched(parentId, touched, budget))
            return false;
    }
    // By id: a row kept above may have left since with a parent removed after it.
    for (const core::ContentId& id : kept) {
        const auto node = nodes_.find(id);
        if (node == nodes_.end())
            continue;
        Node* shown = node->second.get();
        Q_EMIT dataChanged(createIndex(shown->row, 0, shown),
                           createIndex(shown->row, columnTotal - 1, shown));
    }
    // Every touched row was told of above: the kept documents are all in the project.
    removalsAtSync_ = project_->removals();
    return true;
}

const core::Document* DocumentTreeModel::shownDocument(const core::ContentId& id) const
{
    const auto* document = project_->findAs<core::Document>(id);
    if (!document || (!audience_.isEmpty() && !document->isVisibleTo(audience_)))
        return nullptr;
    return document;
}

bool DocumentTreeModel::wouldLoop(const Node* node, const core::ContentId& parentId) const
{
    // The rows above the new parent, as the tree now holds them.
    for (core::ContentId above = parentId; !above.isNull();) {
        if (above == node->id)
            return true;
        const auto found = nodes_.find(above);
        if (found == nodes_.end())
            return false;
        above = found->second->parentId;
    }
    return false;
}

QModelIndex DocumentTreeModel::parentIndexOf(const core::ContentId& parentId) const
{
    if (parentId.isNull())
        return {};
    const auto found = nodes_.find(parentId);
    if (found == nodes_.end())
        return {};
    Node* parent = found->second.get();
    return createIndex(parent->row, 0, parent);
}

void DocumentTreeModel::renumber(Rows& rows, std::size_t from, std::size_t to)
{
    for (std::size_t at = from; at < to && at < rows.size(); ++at)
        rows[at]->row = int(at);
}

void DocumentTreeModel::removeRow(Node* node)
{
    Rows& rows = rows_.at(node->parentId);
    const int row = node->row;
    beginRemoveRows(parentIndexOf(node->parentId), row, row);
    rows.erase(rows.begin() + row);
    renumber(rows, std::size_t(row), rows.size());
    // The rows die once the views have let go of them.
    std::unique_ptr<Node> gone = std::move(nodes_.at(node->id));
    nodes_.erase(node->id);
    std::vector<std::unique_ptr<Node>> below;
    {
        std::vector<core::ContentId> pending{gone->id};
        while (!pending.empty()) {
            const core::ContentId parentId = pending.back();
            pending.pop_back();
            const auto list = rows_.find(parentId);
            if (list == rows_.end())
                continue;
            for (const Node* child : list->second) {
                pending.push_back(child->id);
                below.push_back(std::move(nodes_.at(child->id)));
                nodes_.erase(child->id);
            }
            rows_.erase(list);
        }
    }
    endRemoveRows();
}

void DocumentTreeModel::moveRow(Node* node, const core::ContentId& parentId)
{
    Rows& from = rows_.at(node->parentId);
    Rows& to = rows_.at(parentId);
    const int row = node->row;
    beginMoveRows(parentIndexOf(node->parentId), row, row, parentIndexOf(parentId),
                  int(to.size()));
    from.erase(from.begin() + row);
    renumber(from, std::size_t(row), from.size());
    node->parentId = parentId;
    node->row = int(to.size());
    to.push_back(node);
    endMoveRows();
}

void DocumentTreeModel::insertRow(const core::Document* document)
{
    Rows& rows = rows_.at(document->parentId());
    const int row = int(rows.size());
    beginInsertRows(parentIndexOf(document->parentId()), row, row);
    auto node = std::make_unique<Node>(Node{document->id(), document, document->parentId(), row});
    rows.push_back(node.get());
    nodes_.emplace(document->id(), std::move(node));
    endInsertRows();
}

bool DocumentTreeModel::sortTouched(const core::ContentId& parentId,
                                    const std::set<core::ContentId>& touched, int& budget)
{
    Rows& rows = rows_.at(parentId);
    const auto less = [](const Node* a, const Node* b) {
        return core::outlineLess({a->document, {}}, {b->document, {}});
    };
    // Mostly a touched row still belongs where it stands (its text changed, not its place or
    // title). The outline order is strict and the untouched rows are in it already, so the
    // list is in order when each touched row of it is in order with its two neighbours:
    // nothing to move, found without comparing every row of a long list.
    const auto inOrderWhereItStands = [&](const core::ContentId& id) {
        const auto found = nodes_.find(id);
        if (found == nodes_.end() || found->second->parentId != parentId)
            return true;
        const Node* node = found->second.get();
        const auto at = std::size_t(node->row);
        if (at >= rows.size() || rows[at] != node)
            return false;
        return (at == 0 || less(rows[at - 1], node))
            && (at + 1 == rows.size() || less(node, rows[at + 1]));
    };
    if (touched.size() < rows.size() && std::ranges::all_of(touched, inOrderWhereItStands))
        return true;
    Rows staying;
    Rows moving;
    for (Node* node : rows)
        (touched.contains(node->id) ? moving : staying).push_back(node);
    if (moving.empty())
        return true;
    // The untouched rows kept what orders them: they stay in the order they are in.
    std::ranges::sort(moving, less);
    Rows wanted;
    wanted.reserve(rows.size());
    std::ranges::merge(staying, moving, std::back_inserter(wanted), less);
    if (std::ranges::equal(rows, wanted))
        return true;
    // Each touched row, in the order wanted, goes right behind the row wanted before it,
    // which is in its place already: the untouched rows never move.
    const QModelIndex parent = parentIndexOf(parentId);
    for (std::size_t at = 0; at < wanted.size(); ++at) {
        Node* node = wanted[at];
        if (!touched.contains(node->id))
            continue;
        const int from = node->row;
        const int before = at == 0 ? 0 : wanted[at - 1]->row + 1;
        if (before == from || before == from + 1)
            continue;
        if (--budget < 0)
            return false;
        beginMoveRows(parent, from, from, parent, before);
        rows.erase(rows.begin() + from);
        const int to = before > from ? before - 1 : before;
        rows.insert(rows.begin() + to, node);
        renumber(rows, std::size_t(std::min(from, to)), std::size_t(std::max(from, to)) + 1);
        endMoveRows();
    }
    return true;
}

void DocumentTreeModel::readOutline() const
{
    outline_ = std::make_shared<const core::DocumentOutline>(*project_);
    removalsAtOutline_ = project_->removals();
    listsScanned_ = 0;
    staleLists_.clear();
}

void DocumentTreeModel::staleOutlineLists(const std::set<core::ContentId>& touched)
{
    // Past a few documents, finding their lists costs more than reading the outline again.
    constexpr std::size_t mostTouched = 64;
    if (!outline_ || touched.size() > mostTouched) {
        outline_.reset();
        staleLists_.clear();
        return;
    }
    // A touched document's list as it was (it may have moved or gone) and as it is. Its own
    // list changes only with a document that came, went or moved below it, which is touched
    // itself and stales that list here; otherwise the outline still tells it, also for a
    // document new to the project (the documents that already named it as their parent
    // are grouped under its id), so that the views asking whether each row they are told of
    // has children scan no project of tens of thousands of documents for it.
    for (const core::ContentId& id : touched) {
        if (const core::ContentId* was = outline_->listHolding(id))
            staleLists_.insert(*was);
        if (const auto* document = project_->findAs<core::Document>(id))
            staleLists_.insert(document->parentId());
    }
}

bool DocumentTreeModel::outlineHolds(const core::ContentId& parentId) const
{
    return outline_ && !staleLists_.contains(parentId);
}

bool DocumentTreeModel::documentsHold() const
{
    return project_ && project_->removals() == removalsAtSync_;
}

const core::Document* DocumentTreeModel::documentOf(const Node* node) const
{
    if (!node || !project_)
        return nullptr;
    if (documentsHold())
        return node->document;
    // Only compared, never followed, until found again.
    const auto* document = project_->findAs<core::Document>(node->id);
    return document == node->document ? document : nullptr;
}

void DocumentTreeModel::forgetTree()
{
    outline_.reset();
    staleLists_.clear();
    listsScanned_ = 0;
    rows_.clear();
    nodes_.clear();
}

std::vector<const core::Document*>
DocumentTreeModel::childrenNow(const core::ContentId& parentId) const
{
    // After a reset every list is read at once: the whole outline in one pass. After an edit,
    // the list or two it asks for (below a row it inserted) are read by a scan of their own,
    // until that costs more.
    constexpr int scansBeforeOutline = 16;
    if (!outlineHolds(parentId) && (rows_.empty() || listsScanned_ >= scansBeforeOutline))
        readOutline();
    if (!outlineHolds(parentId)) {
        ++listsScanned_;
        return core::childDocumentObjects(*project_, parentId);
    }
    const std::vector<const core::Document*>& documents = outline_->childDocuments(parentId);
    if (project_->removals() == removalsAtOutline_)
        return documents;
    // Read before the owner refreshed the model after an object left: the ids are looked up.
    const std::vector<core::ContentId>& ids = outline_->children(parentId);
    std::vector<const core::Document*> found;
    found.reserve(ids.size());
    for (const core::ContentId& id : ids)
        if (const auto* document = project_->findAs<core::Document>(id))
            found.push_back(document);
    return found;
}

bool DocumentTreeModel::atDeepestLevel(const core::ContentId& id) const
{
    // Counted up through the rows: a row is placed only below one placed before it, so the
    // walk ends at the top level.
    int level = 0;
    for (core::ContentId at = id; !at.isNull() && level < core::kDeepestTreeLevel; ++level) {
        const auto found = nodes_.find(at);
        if (found == nodes_.end())
            return false;
        at = found->second->parentId;
    }
    return level >= core::kDeepestTreeLevel;
}

const DocumentTreeModel::Rows&
DocumentTreeModel::visibleChildren(const core::ContentId& parentId) const
{
    static const Rows none;
    if (!project_)
        return none;
    // A view lays out a level inside its call for the level above: past this depth the rows
    // are named instead of shown.
    if (!parentId.isNull() && atDeepestLevel(parentId))
        return none;
    if (const auto found = rows_.find(parentId); found != rows_.end())
        return found->second;
    // The first list read after a reset: every row read from here on is in step.
    if (rows_.empty())
        removalsAtSync_ = project_->removals();
    const std::vector<const core::Document*> documents = childrenNow(parentId);
    Rows rows;
    rows.reserve(documents.size());
    // A manuscript's top level may hold tens of thousands of documents.
    nodes_.reserve(nodes_.size() + documents.size());
    for (const core::Document* document : documents) {
        if (!audience_.isEmpty() && !document->isVisibleTo(audience_))
            continue;
        // Already a row elsewhere, read before an edit the owner has yet to tell of: it stays
        // there until then.
        const auto [placed, added] = nodes_.try_emplace(document->id());
        if (!added)
            continue;
        placed->second = std::make_unique<Node>(
            Node{document->id(), document, parentId, int(rows.size())});
        rows.push_back(placed->second.get());
    }
    return rows_.emplace(parentId, std::move(rows)).first->second;
}

DocumentTreeModel::Node* DocumentTreeModel::nodeOf(const QModelIndex& index)
{
    if (!index.isValid())
        return nullptr;
    return static_cast<Node*>(index.internalPointer());
}

core::ContentId DocumentTreeModel::documentIdAt(const QModelIndex& index) const
{
    const Node* node = nodeOf(index);
    return documentOf(node) ? node->id : core::ContentId();
}

QModelIndex DocumentTreeModel::indexForId(const core::ContentId& id) const
{
    if (id.isNull() || !project_)
        return {};
    if (!documentsHold() && !rows_.empty())
        return searchedIndexForId(id);
    if (!nodes_.contains(id)) {
        // Its list is not read yet: read the lists from the top down to it, through its
        // parents, unless a parent is missing, no document, or its parents loop.
        std::vector<core::ContentId> line{id};
        std::set<core::ContentId> seen{id};
        const auto* document = project_->findAs<core::Document>(id);
        if (!document)
            return {};
        for (core::ContentId up = document->parentId(); !up.isNull();) {
            const auto* above = project_->findAs<core::Document>(up);
            if (!above || !seen.insert(up).second
                || line.size() >= std::size_t(core::kDeepestTreeLevel))
                return {};
            line.push_back(up);
            up = above->parentId();
        }
        core::ContentId parentId;
        for (auto below = line.rbegin(); below != line.rend(); ++below) {
            visibleChildren(parentId);
            // Hidden from the audience, with everything below it.
            const auto placed = nodes_.find(*below);
            if (placed == nodes_.end() || placed->second->parentId != parentId)
                return {};
            parentId = *below;
        }
    }
    Node* node = nodes_.at(id).get();
    return createIndex(node->row, 0, node);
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
        // A row whose document left the project since the model last read it.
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
        if (parent.column() != 0)
            return {};
        parentId = nodeOf(parent)->id;
    }
    // A row whose document left the project is still a row until the owner's refresh
    // removes it: it shows nothing and names no document.
    const Rows& children = visibleChildren(parentId);
    if (std::size_t(row) >= children.size())
        return {};
    return createIndex(row, column, children[std::size_t(row)]);
}

QModelIndex DocumentTreeModel::parent(const QModelIndex& child) const
{
    const Node* node = nodeOf(child);
    if (!project_ || !node)
        return {};
    return parentIndexOf(node->parentId);
}

int DocumentTreeModel::rowCount(const QModelIndex& parent) const
{
    if (!project_)
        return 0;
    if (!parent.isValid())
        return int(visibleChildren({}).size());
    if (parent.column() != 0)
        return 0;
    return int(visibleChildren(nodeOf(parent)->id).size());
}

bool DocumentTreeModel::hasChildren(const QModelIndex& parent) const
{
    if (!project_)
        return false;
    if (!parent.isValid())
        return rowCount() > 0;
    if (parent.column() != 0)
        return false;
    const core::ContentId& id = nodeOf(parent)->id;
    if (atDeepestLevel(id))
        return false;
    if (const auto found = rows_.find(id); found != rows_.end())
        return !found->second.empty();
    // Only an outline read since the last removal holds no document that is gone.
    if (!outlineHolds(id) || project_->removals() != removalsAtOutline_)
        return !visibleChildren(id).empty();
    // The list would show every one of these that the audience sees and no other list holds.
    for (const core::Document* document : outline_->childDocuments(id))
        if ((audience_.isEmpty() || document->isVisibleTo(audience_))
            && !nodes_.contains(document->id()))
            return true;
    return false;
}

int DocumentTreeModel::columnCount(const QModelIndex&) const
{
    return columnTotal;
}

QVariant DocumentTreeModel::data(const QModelIndex& index, int role) const
{
    const core::Document* document = documentOf(nodeOf(index));
    if (role != Qt::DisplayRole || !document)
        return {};
    switch (index.column()) {
    case TitleColumn:
        return document->title();
    case StatusColumn:
        return document->status();
    case WordsColumn:
        return wordsOf(*document);
    case SynopsisColumn:
        return document->synopsis();
    default:
        return {};
    }
}

int DocumentTreeModel::wordsOf(const core::Document& document) const
{
    // Each setBody stores a new buffer: the same one is the same text.
    const QByteArray& body = document.bodyUtf8();
    CountedWords& counted = words_[document.id()];
    if (counted.body.constData() != body.constData() || counted.body.size() != body.size()
        || counted.kind != document.kind() || counted.body.isNull()) {
        counted.body = body;
        counted.kind = document.kind();
        counted.words = countBodyWords(document.body(), document.kind());
    }
    return counted.words;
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

#pragma once
// The manuscript tree for the document view: every document under its parent document,
// siblings in outline order, four columns (title, status, words, synopsis), filtered by an
// audience. The shape of the tree (which documents, where, in what order) is read from the
// project once after every reset, list by list as the views ask, and kept: after an edit
// the owner names what it touched and only those rows are told of, inserted, removed or
// moved, so the views keep their layout, folds, selection and scroll position. The columns
// are read from the documents when asked. An index points at a row the model owns, never
// at a document, so a view's question about a row whose document already left the project
// reads nothing that is gone.
//
// Drops never change the project: the model decodes the dragged id, emits moveRequested and
// refuses the drop, and the owner pushes the move command and refreshes the model.

#include "core/document.h"
#include "core/documentoutline.h"
#include "core/id.h"

#include <QAbstractItemModel>
#include <QByteArray>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class QMimeData;

namespace ks::core {
class Project;
} // namespace ks::core

namespace ks::app {

class DocumentTreeModel : public QAbstractItemModel
{
    Q_OBJECT

public:
    enum Column { TitleColumn = 0, StatusColumn = 1, WordsColumn = 2, SynopsisColumn = 3 };

    // The drag payload: one document id as 36 lower-case characters without braces.
    static QString mimeType();

    explicit DocumentTreeModel(QObject* parent = nullptr);
    ~DocumentTreeModel() override;

    // What a reset reads first (the outline and the top level's rows), read beforehand.
    struct Read;
    // Reads it on any thread while nothing changes the project (on the worker that read the
    // project, say): a manuscript of tens of thousands of documents at its top level is then
    // not read on the window's thread.
    static std::shared_ptr<Read> read(const core::Project& project, const QString& audience);

    // Not owned; null empties the model. Set a new pointer before the old project dies. What
    // was read beforehand is taken (and left empty) when it was read from this project,
    // unchanged since, for the audience the model shows; otherwise the model reads it.
    void setProject(const core::Project* project, std::shared_ptr<Read> read = nullptr);
    // An empty name shows every document whatever audiences it is restricted to.
    void setAudience(const QString& audience);
    const QString& audience() const { return audience_; }
    // Resets the model: for a change that cannot say what it touched.
    void refresh();
    // Follows an edit that touched these objects (and no others; added and removed ones
    // included): the rows of the touched documents are told of their new data, and a
    // document that came, went, moved or was reordered has its row inserted, removed or
    // moved, with its rows below it. The model is reset instead only when more rows change
    // place than are worth moving one by one, or a document's parents would loop.
    void refresh(const std::set<core::ContentId>& touched);
    // The lists read by walking the whole project since the last edit was told of, rather
    // than from the outline read with it: each costs a large project a walk of every object.
    int listsScanned() const { return listsScanned_; }

    // The document of a valid index; the null id otherwise.
    core::ContentId documentIdAt(const QModelIndex& index) const;
    // The column-0 index showing the document; invalid when the tree does not show it
    // (absent, hidden from the audience, below a hidden or missing parent, or deeper than
    // kDeepestTreeLevel).
    QModelIndex indexForId(const core::ContentId& id) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    // Answered without reading the row's list when it is not read yet: a view that opens
    // every row asks it of every row, and most documents have none under them.
    bool hasChildren(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

Q_SIGNALS:
    // A document was dropped. newParentId is null for the top level; row is the drop row as
    // the view passed it (-1 for a drop onto an item or below the last row). The receiver
    // pushes the move and refreshes the model.
    void moveRequested(ks::core::ContentId documentId, ks::core::ContentId newParentId,
                       int row);

private:
    // A row as the views know it: which document it shows, in which list, at which row.
    // Owned by the model; an index's internal pointer is its row.
    struct Node
    {
        core::ContentId id;
        // Followed only while the project has taken out nothing since the rows were last
        // brought in step (documentsHold), else looked up again by id first.
        const core::Document* document = nullptr;
        // The document whose list the row is in; null for the top level.
        core::ContentId parentId;
        int row = 0;
    };
    using Rows = std::vector<Node*>;

    // The rows under the parent id (null: top level) that the tree shows, in outline order.
    // Read on first use after a reset.
    const Rows& visibleChildren(const core::ContentId& parentId) const;
    // Whether the row of the id stands at the deepest level the tree shows (kDeepestTreeLevel):
    // the rows below it are not shown.
    bool atDeepestLevel(const core::ContentId& id) const;
    // The documents under the parent id as the project now holds them, in outline order.
    std::vector<const core::Document*> childrenNow(const core::ContentId& parentId) const;
    // Drops the tree read so far; called inside every reset.
    void forgetTree();
    // The project's outline as it now is, read afresh.
    void readOutline() const;
    // Whether no object left the project since the rows were last brought in step with
    // it: the documents kept beside the rows are then all still there.
    bool documentsHold() const;
    // The document of the row, looked up again unless the documents hold; null when it left
    // the project.
    const core::Document* documentOf(const Node* node) const;
    static Node* nodeOf(const QModelIndex& index);
    // The column-0 index of the row whose list is the children of the id (the top level for
    // a null id).
    QModelIndex parentIndexOf(const core::ContentId& parentId) const;
    // indexForId by a walk through the rows as index() hands them out.
    QModelIndex searchedIndexForId(const core::ContentId& id) const;

    // The incremental refresh; false, with the model left consistent, when only a reset
    // shows the project as it now is.
    bool followTouched(const std::set<core::ContentId>& touched);
    // The document of the id as the tree would show it now: a document, seen by the
    // audience. Null otherwise.
    const core::Document* shownDocument(const core::ContentId& id) const;
    // Whether putting the row below the parent would make it its own ancestor.
    bool wouldLoop(const Node* node, const core::ContentId& parentId) const;
    void removeRow(Node* node);
    void moveRow(Node* node, const core::ContentId& parentId);
    void insertRow(const core::Document* document);
    // Moves the touched rows of the list to their place in outline order among the others,
    // each move spending one of the budget; false once it is spent.
    bool sortTouched(const core::ContentId& parentId, const std::set<core::ContentId>& touched,
                     int& budget);
    static void renumber(Rows& rows, std::size_t from, std::size_t to);
    // Marks the lists of the outline that the touched documents may have changed, or drops
    // the outline when that is most of it.
    void staleOutlineLists(const std::set<core::ContentId>& touched);
    // Whether the outline still tells the list below parentId.
    bool outlineHolds(const core::ContentId& parentId) const;

    const core::Project* project_ = nullptr;
    QString audience_;
    // The whole outline, read when many lists are to be read at once (after a reset); the
    // lists an edit the owner told of changed are in staleLists_ and read from the project.
    mutable std::shared_ptr<const core::DocumentOutline> outline_;
    mutable std::set<core::ContentId> staleLists_;
    // The project's count of objects taken out when outline_ was read.
    mutable std::uint64_t removalsAtOutline_ = 0;
    // Lists read by scanning the project since the last edit was told of: past a few the
    // outline is read whole again.
    mutable int listsScanned_ = 0;
    // The project's count of objects taken out when the rows were last in step with it.
    mutable std::uint64_t removalsAtSync_ = 0;
    mutable std::unordered_map<core::ContentId, Rows> rows_;
    // Every row of the lists in rows_, by its document's id: a view's questions about a
    // row, its parent or a document's index look nothing up in the project.
    mutable std::unordered_map<core::ContentId, std::unique_ptr<Node>> nodes_;
    // The words counted of each document, with a shared copy of the body they were counted
    // in: a body is read as the editor reads it to count them, which is worth doing once per
    // text, not at every repaint of its row.
    struct CountedWords
    {
        QByteArray body;
        core::DocumentKind kind{};
        int words = 0;
    };
    mutable std::unordered_map<core::ContentId, CountedWords> words_;
    // The count for the Words column, taken again when the body changed.
    int wordsOf(const core::Document& document) const;
};

struct DocumentTreeModel::Read
{
    // What it was read from, so that it is never taken for another project or audience.
    const core::Project* project = nullptr;
    QString audience;
    std::shared_ptr<const core::DocumentOutline> outline;
    std::uint64_t removals = 0;
    std::unordered_map<core::ContentId, Rows> rows;
    std::unordered_map<core::ContentId, std::unique_ptr<Node>> nodes;
};

} // namespace ks::app

#pragma once
// The manuscript tree for the document view: every document under its parent document,
// siblings in outline order, four columns (title, status, words, synopsis), filtered by an
// audience. The shape of the tree (which documents, where, in what order) is read from the
// project once after every reset and kept until the next, so a view's many questions cost
// one pass over the project; the columns are read from the documents when asked, and an
// index's internal pointer is the document it shows. The owner must therefore call
// refresh() after any change to the project's documents, and no document may be destroyed
// while indexes to it are in use.
//
// Drops never change the project: the model decodes the dragged id, emits moveRequested and
// refuses the drop, and the owner pushes the move command and refreshes the model.

#include "core/documentoutline.h"
#include "core/id.h"

#include <QAbstractItemModel>
#include <QModelIndex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

class QMimeData;

namespace ks::core {
class Document;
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

    // Not owned; null empties the model. Set a new pointer before the old project dies.
    void setProject(const core::Project* project);
    // An empty name shows every document whatever audiences it is restricted to.
    void setAudience(const QString& audience);
    const QString& audience() const { return audience_; }
    // Resets the model; call it after every change to the project's documents.
    void refresh();
    // The same after an edit that touched these objects (and no others): when every row the
    // views have read still shows the same document, the same object, at the same place (a
    // body, a title or a status was edited), only the rows of the touched documents are told
    // of their new data, and the views keep their layout, folds and scroll position. A large
    // manuscript is laid out again only when its rows change.
    void refresh(const std::set<core::ContentId>& touched);

    // The document of a valid index; the null id otherwise.
    core::ContentId documentIdAt(const QModelIndex& index) const;
    // The column-0 index showing the document; invalid when the tree does not show it
    // (absent, hidden from the audience, or below a hidden or missing parent).
    QModelIndex indexForId(const core::ContentId& id) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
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
    // The rows under one parent as read after the last reset: the documents' ids, and the
    // documents themselves (an index holds the document, so rows whose document was replaced
    // are read afresh).
    struct Rows
    {
        std::vector<core::ContentId> ids;
        std::vector<const core::Document*> documents;
    };
    // Where a document of a list read so far shows: its row under its parent.
    struct Place
    {
        const core::Document* document = nullptr;
        int row = 0;
    };

    // The documents under the parent id (null: top level) that the tree shows, in outline
    // order. Read on first use after a reset.
    const Rows& visibleChildren(const core::ContentId& parentId) const;
    // Drops the tree read so far; called inside every reset.
    void forgetTree();
    // Whether every list of rows read since the last reset holds the same documents, the
    // same objects, in the same order as the project now does. Keeps the project's outline
    // as it now is when they do.
    bool keepsItsRows() const;
    // The project's outline as it now is, read afresh.
    void readOutline() const;
    // Whether no object left the project since the outline was read: the documents kept
    // beside the rows are then all still there. Otherwise, until the owner refreshes the
    // model, every document is looked up again before it is handed out.
    bool documentsHold() const;
    // The document of the row, looked up again unless the documents hold; null when it left
    // the project.
    const core::Document* documentAt(const Rows& rows, std::size_t row) const;
    static const core::Document* documentOf(const QModelIndex& index);
    // indexForId by a walk through the rows as index() hands them out.
    QModelIndex searchedIndexForId(const core::ContentId& id) const;

    const core::Project* project_ = nullptr;
    QString audience_;
    mutable std::optional<core::DocumentOutline> outline_;
    // The project's count of objects taken out when outline_ was read.
    mutable std::uint64_t removalsAtOutline_ = 0;
    mutable std::unordered_map<core::ContentId, Rows> rows_;
    // Every document of the lists in rows_: a view's questions about a row, its parent or a
    // document's index look nothing up in the project and search no list.
    mutable std::unordered_map<core::ContentId, Place> placed_;
};

} // namespace ks::app

#pragma once
// Reading the binder tree. Siblings are kept in outline order: sortIndex, then title by
// UTF-16 code units (case-sensitive, no locale), then the id text, so the result never
// depends on the order in which the project lists its objects. The free functions cache
// nothing: every call scans the whole project, which suits a single lookup. A walk over the
// whole tree reads it once through DocumentOutline instead, since a scan per document makes
// the walk quadratic in the size of the project.

#include "core/id.h"

#include <QString>
#include <QStringView>

#include <unordered_map>
#include <vector>

namespace ks::core {

class Document;
class Project;

// A document with its id text, as outline order compares them. The text may be left empty:
// it is then made from the id only when two siblings need it.
struct OutlineEntry
{
    const Document* document;
    QString idText;
};

// Outline order of siblings: sort index, then title by UTF-16 code units, then id text.
bool outlineLess(const OutlineEntry& a, const OutlineEntry& b);

// The documents whose parentId is exactly parentId (null = top level), in outline order.
// A document whose parent is missing or not a document is therefore reachable only by a
// call for that very id, never from the top.
std::vector<ContentId> childDocuments(const Project& project, const ContentId& parentId);
// The same documents themselves, for a caller that reads each of them at once.
std::vector<const Document*> childDocumentObjects(const Project& project,
                                                  const ContentId& parentId);

// The binder tree as it stood when it was read: the children of every document, as
// childDocuments gives them, from one pass over the project. Its ids never dangle, but it
// does not follow later changes: read it anew for every walk.
class DocumentOutline
{
public:
    explicit DocumentOutline(const Project& project);

    // Exactly what childDocuments gives for the same id (null = top level); an empty vector
    // for a document without children and for an unknown id.
    const std::vector<ContentId>& children(const ContentId& parentId) const;
    // The same children as the documents themselves, beside their ids: a walk that reads
    // every row then looks none of them up in the project. Valid only while the project
    // still holds those objects, so only right after the outline was read.
    const std::vector<const Document*>& childDocuments(const ContentId& parentId) const;
    // The id whose list holds the document (null: the top level), as parentId was when the
    // outline was read; null for a document the outline does not hold. A lookup: whoever
    // follows an edit finds the list a document was in without walking every list.
    const ContentId* listHolding(const ContentId& documentId) const;

private:
    struct Children
    {
        std::vector<ContentId> ids;
        std::vector<const Document*> documents;
    };
    std::unordered_map<ContentId, Children> children_;
    std::unordered_map<ContentId, ContentId> parents_;
};

// The documents that no walk from the top level reaches, and why: their parent links loop
// (a document that is its own parent, documents that are each other's, and every document
// below them), or they hang below a parent that is missing or is no document. Files written
// by other programs can hold either; the tree leaves such documents out, and whoever shows
// the tree names them instead of hiding them without a word. Each list is in id order.
struct UnplacedDocuments
{
    std::vector<ContentId> inLoops;
    std::vector<ContentId> belowMissingParents;
    bool isEmpty() const { return inLoops.empty() && belowMissingParents.empty(); }
};
UnplacedDocuments unplacedDocuments(const Project& project);

// The document whose children a corkboard shows for the given one: the document itself
// when it has children, else its parent. Null for a null or unknown id, and for a
// top-level document without children.
ContentId boardDocument(const Project& project, const ContentId& documentId);

// Turns a drop row in the sibling list as shown (which still holds the dragged document
// when it stays under its parent) into the index MoveDocumentCommand expects, counted
// without it. A negative row drops at the end.
int documentMoveIndex(const Project& project, const ContentId& documentId,
                      const ContentId& newParentId, int index);

// The first child in outline order whose title equals the text exactly; null when none.
ContentId findChildByTitle(const Project& project, const ContentId& parentId,
                           QStringView title);

} // namespace ks::core

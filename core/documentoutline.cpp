/*
 * Finds the children of a parent among the project's documents, puts them in outline order, and
 * works out which documents the tree leaves out. The free functions go through sortedChildren,
 * which scans and sorts afresh at each call, while DocumentOutline groups all documents by parent
 * in one pass and then only answers from its two maps. Both use outlineLess, so they agree on the
 * order. Parent links are taken as they stand, without a check that the parent exists;
 * unplacedDocuments is the part that follows them and sorts out loops and missing parents.
 */
#include "core/documentoutline.h"

#include "core/document.h"
#include "core/project.h"

#include <algorithm>
#include <utility>
#include <ranges>
#include <unordered_set>

namespace ks::core {

namespace {

using Sibling = OutlineEntry;

// Calls visit(document) for every document of the project.
template <typename Visit>
void forEachDocument(const Project& project, Visit visit)
{
    for (const auto& [id, object] : project.objects())
        if (object->kind() == ObjectKind::Document)
            visit(*static_cast<const Document*>(object.get()));
}

// The entries point into the project's own objects, so the result is for use at once, while the
// project stays unchanged. The id text is left empty, so that outlineLess makes it only on a full
// tie.
std::vector<Sibling> sortedChildren(const Project& project, const ContentId& parentId)
{
    std::vector<Sibling> siblings;
    forEachDocument(project, [&](const Document& document) {
        if (document.parentId() == parentId)
            siblings.push_back({&document, {}});
    });
    std::ranges::sort(siblings, outlineLess);
    return siblings;
}

std::vector<ContentId> idsOf(const std::vector<Sibling>& siblings)
{
    std::vector<ContentId> ids;
    ids.reserve(siblings.size());
    for (const Sibling& sibling : siblings)
        ids.push_back(sibling.document->id());
    return ids;
}

} // namespace

// The place decides before the title: index 1 with title "b" comes before index 2 with title "a".
// The steps must stay a strict order, since std::ranges::sort relies on it.
bool outlineLess(const OutlineEntry& a, const OutlineEntry& b)
{
    if (a.document->sortIndex() != b.document->sortIndex())
        return a.document->sortIndex() < b.document->sortIndex();
    // QString's ordering is by UTF-16 code units, case-sensitive, without a locale.
    if (a.document->title() != b.document->title())
        return a.document->title() < b.document->title();
    // Only siblings with the same place and title come here: the text is made for them alone.
    const auto idText = [](const OutlineEntry& entry) {
        // The text made here is not stored in the entry, so a tie met again in the same sort makes
        // it again. A caller that expects many ties can fill idText beforehand.
        return entry.idText.isEmpty() ? entry.document->id().toString() : entry.idText;
    };
    return idText(a) < idText(b);
}

std::vector<ContentId> childDocuments(const Project& project, const ContentId& parentId)
{
    return idsOf(sortedChildren(project, parentId));
}

std::vector<const Document*> childDocumentObjects(const Project& project,
                                                  const ContentId& parentId)
{
    const std::vector<Sibling> siblings = sortedChildren(project, parentId);
    std::vector<const Document*> documents;
    documents.reserve(siblings.size());
    for (const Sibling& sibling : siblings)
        documents.push_back(sibling.document);
    return documents;
}

DocumentOutline::DocumentOutline(const Project& project)
{
    // Keyed by the raw parentId, so documents below a missing parent get a group of their own,
    // under an id that no document has.
    std::unordered_map<ContentId, std::vector<Sibling>> groups;
    forEachDocument(project, [&](const Document& document) {
        groups[document.parentId()].push_back({&document, {}});
        parents_.emplace(document.id(), document.parentId());
    });
    children_.reserve(groups.size());
    for (auto& [parentId, siblings] : groups) {
        std::ranges::sort(siblings, outlineLess);
        std::vector<const Document*> documents;
        documents.reserve(siblings.size());
        for (const Sibling& sibling : siblings)
            documents.push_back(sibling.document);
        children_.emplace(parentId, Children{idsOf(siblings), std::move(documents)});
    }
}

const std::vector<ContentId>& DocumentOutline::children(const ContentId& parentId) const
{
    // The function returns a reference, so an unknown id needs an empty vector that outlives the
    // call.
    static const std::vector<ContentId> none;
    const auto found = children_.find(parentId);
    return found == children_.end() ? none : found->second.ids;
}

const std::vector<const Document*>&
DocumentOutline::childDocuments(const ContentId& parentId) const
{
    static const std::vector<const Document*> none;
    const auto found = children_.find(parentId);
    return found == children_.end() ? none : found->second.documents;
}

const ContentId* DocumentOutline::listHolding(const ContentId& documentId) const
{
    const auto found = parents_.find(documentId);
    // The pointer leads into parents_ and is good only as long as the outline lives. A null
    // pointer means an unknown document, while a pointer to a null id means the top level.
    return found == parents_.end() ? nullptr : &found->second;
}

// Works in two steps: a walk down from the top level marks what is placed, then each remaining
// document is followed upwards to learn why it was not reached.
UnplacedDocuments unplacedDocuments(const Project& project)
{
    std::unordered_map<ContentId, const Document*> documents;
    std::unordered_map<ContentId, std::vector<ContentId>> children;
    forEachDocument(project, [&](const Document& document) {
        documents.emplace(document.id(), &document);
        children[document.parentId()].push_back(document.id());
    });
    // Everything a walk from the top meets.
    std::unordered_set<ContentId> placed;
    // The null id is the key under which top-level documents are grouped, so the walk starts from
    // it.
    std::vector<ContentId> stack{ContentId()};
    while (!stack.empty()) {
        const ContentId parent = stack.back();
        stack.pop_back();
        const auto found = children.find(parent);
        if (found == children.end())
            continue;
        for (const ContentId& child : found->second)
            if (placed.insert(child).second)
                stack.push_back(child);
    }
    UnplacedDocuments unplaced;
    // placed holds nothing but ids of documents, so equal sizes mean that none is left over and
    // the second step can be spared.
    if (placed.size() == documents.size())
        return unplaced;
    std::unordered_map<ContentId, bool> inLoop; // the others, settled: in a loop or orphaned
    // Each chain of parents is followed until it meets a settled document, a missing parent,
    // or a document of its own walk again (a loop); what it passed shares that fate.
    for (const auto& [id, start] : documents) {
        if (placed.contains(id) || inLoop.contains(id))
            continue;
        std::vector<ContentId> path;
        std::unordered_set<ContentId> onPath;
        bool loops = false;
        for (const Document* at = start;;) {
            path.push_back(at->id());
            onPath.insert(at->id());
            // The chain cannot run into a placed document, because the walk from the top would
            // then have placed everything below it too. So it ends in one of the three ways tested
            // here.
            const auto parent = documents.find(at->parentId());
            if (parent == documents.end())
                break;
            if (const auto settled = inLoop.find(parent->first); settled != inLoop.end()) {
                loops = settled->second;
                break;
            }
            // With A below B, B below A and C below A, a start at C passes C, A and B, then meets
            // A again: all three are settled as looping. A document that is its own parent is
            // caught in the first round.
            if (onPath.contains(parent->first)) {
                loops = true;
                break;
            }
            at = parent->second;
        }
        for (const ContentId& passed : path)
            inLoop.emplace(passed, loops);
    }
    for (const auto& [id, loops] : inLoop)
        (loops ? unplaced.inLoops : unplaced.belowMissingParents).push_back(id);
    // The map is walked in no fixed order, so sorting is what makes the lists the same from run to
    // run.
    std::ranges::sort(unplaced.inLoops);
    std::ranges::sort(unplaced.belowMissingParents);
    return unplaced;
}

ContentId boardDocument(const Project& project, const ContentId& documentId)
{
    // For childDocuments a null id means the top level, so it is answered before the children are
    // asked for.
    if (documentId.isNull())
        return {};
    if (!childDocuments(project, documentId).empty())
        return documentId;
    const auto* document = project.findAs<Document>(documentId);
    return document ? document->parentId() : ContentId();
}

int documentMoveIndex(const Project& project, const ContentId& documentId,
                      const ContentId& newParentId, int index)
{
    const std::vector<ContentId> children = childDocuments(project, newParentId);
    if (index < 0)
        index = static_cast<int>(children.size());
    const auto* document = project.findAs<Document>(documentId);
    const ContentId currentParent = document ? document->parentId() : ContentId();
    // An unknown document counts as top level here, but it is then not found among the children
    // and the index stays as given.
    if (currentParent == newParentId) {
        const auto position = std::ranges::find(children, documentId);
        // With children A, B, C, dropping A at row 2 gives 1, between B and C once A is taken out.
        // Dropping C at row 0 stays 0, as nothing before the row disappears. A negative row for A
        // becomes 3, then 2, the end of the shortened list.
        if (position != children.end() && position - children.begin() < index)
            --index;
    }
    return index;
}

ContentId findChildByTitle(const Project& project, const ContentId& parentId,
                           QStringView title)
{
    // The list is sorted before the search, so among several children with the same title the
    // first in outline order is found.
    for (const Sibling& sibling : sortedChildren(project, parentId))
        if (sibling.document->title() == title)
            return sibling.document->id();
    return {};
}

} // namespace ks::core

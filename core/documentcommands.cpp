/*
 * Carries out document edits as undoable steps. Single fields go through SetValueCommand, the
 * variants command swaps three fields together, and a move records the position of each document
 * it may renumber before it changes one, so that revert can write them back. Deleting a document
 * that has children is composed of moves that lift them to its parent, followed by the removal.
 * The commands keep plain pointers to the document or project, which must outlive them.
 */
#include "core/documentcommands.h"

#include "core/documentoutline.h"
#include "core/objectcommands.h"
#include "core/project.h"

#include <QString>

#include <algorithm>
#include <set>

namespace ks::core {

namespace {

// True when newParentId is the document itself or lies below it. A parent chain that loops
// without reaching the document (only damaged files produce one) also answers true: the
// walk must end, and a move into such a tree cannot be made sound.
bool refusesParent(const Project& project, const ContentId& documentId,
                   ContentId newParentId)
{
    // Walks upwards from the new parent. With A above B above C, moving A under C meets C, B and
    // then A, and is refused; moving C under A meets A and then the null id, and is allowed.
    std::set<ContentId> visited;
    while (!newParentId.isNull()) {
        if (newParentId == documentId || !visited.insert(newParentId).second)
            return true;
        // An id that names no document ends the walk just as the top level does, so a missing
        // parent is not refused here.
        const auto* ancestor = project.findAs<Document>(newParentId);
        newParentId = ancestor ? ancestor->parentId() : ContentId();
    }
    return false;
}

} // namespace

// Type must not contain a comma outside parentheses, or the preprocessor would split it into two
// arguments. The getter's explicit return type makes it hand over a copy even where the document
// returns a reference.
#define KS_DOCUMENT_SET_COMMAND(Class, Type, getter, setter, label)                         \
    Class::Class(Document* document, Type value)                                            \
        : SetValueCommand(                                                                  \
              document, std::move(value), [](const Document& d) -> Type { return d.getter(); }, \
              [](Document& d, Type v) { d.setter(std::move(v)); }, QStringLiteral(label))   \
    {                                                                                       \
    }

KS_DOCUMENT_SET_COMMAND(SetDocumentTitleCommand, QString, title, setTitle, "Rename document")
KS_DOCUMENT_SET_COMMAND(SetDocumentPointOfViewCommand, QString, pointOfView, setPointOfView,
                        "Edit point of view")
KS_DOCUMENT_SET_COMMAND(SetDocumentSceneInstantCommand, std::optional<std::int64_t>,
                        sceneInstant, setSceneInstant, "Set scene date")
KS_DOCUMENT_SET_COMMAND(SetDocumentStatusCommand, QString, status, setStatus, "Edit status")
KS_DOCUMENT_SET_COMMAND(SetDocumentSynopsisCommand, QString, synopsis, setSynopsis,
                        "Edit synopsis")
KS_DOCUMENT_SET_COMMAND(SetDocumentTargetCommand, int, wordCountTarget, setWordCountTarget,
                        "Set word-count target")
KS_DOCUMENT_SET_COMMAND(SetDocumentTensionLevelCommand, int, tensionLevel, setTensionLevel,
                        "Edit tension")
KS_DOCUMENT_SET_COMMAND(SetDocumentFootnotesCommand, std::vector<Footnote>, footnotes,
                        setFootnotes, "Edit footnotes")
KS_DOCUMENT_SET_COMMAND(SetDocumentBodyCommand, QString, body, setBody, "Edit document body")
KS_DOCUMENT_SET_COMMAND(SetDocumentKindCommand, DocumentKind, kind, setKind,
                        "Change document kind")
KS_DOCUMENT_SET_COMMAND(SetDocumentRevisionBaselineCommand, QString, revisionBaseline,
                        setRevisionBaseline, "Mark screenplay revision")
KS_DOCUMENT_SET_COMMAND(SetDocumentSourcesCommand, std::vector<ContentId>, sourceIds,
                        setSourceIds, "Cite source")
KS_DOCUMENT_SET_COMMAND(SetDocumentPlotThreadsCommand, std::vector<QString>, plotThreadIds,
                        setPlotThreadIds, "Tag scene plot threads")
KS_DOCUMENT_SET_COMMAND(SetDocumentVersionsCommand, std::vector<DocumentVersion>, versions,
                        setVersions, "Edit version history")

#undef KS_DOCUMENT_SET_COMMAND

SetDocumentVariantsCommand::SetDocumentVariantsCommand(Document* document,
                                                       std::vector<DocumentVariant> variants,
                                                       QString activeVariant, QString body)
    : document_(document), newVariants_(std::move(variants)),
      newActive_(std::move(activeVariant)), newBody_(std::move(body))
{
}

void SetDocumentVariantsCommand::apply()
{
    // Each old value is read before its setter overwrites it, and afresh at every apply, so a redo
    // keeps what stood just before it.
    oldVariants_ = document_->variants();
    document_->setVariants(newVariants_);
    oldActive_ = document_->activeVariant();
    document_->setActiveVariant(newActive_);
    oldBody_ = document_->body();
    document_->setBody(newBody_);
}

void SetDocumentVariantsCommand::revert()
{
    // Needs an earlier apply: until then the old values are empty and would clear the body.
    document_->setVariants(oldVariants_);
    document_->setActiveVariant(oldActive_);
    document_->setBody(oldBody_);
}

QString SetDocumentVariantsCommand::description() const
{
    return QStringLiteral("Edit document variants");
}

MoveDocumentCommand::MoveDocumentCommand(Project* project, ContentId documentId,
                                         ContentId newParentId, int index)
    : project_(project), documentId_(documentId), newParentId_(newParentId), index_(index)
{
}

void MoveDocumentCommand::save(const Document& document)
{
    // The first position recorded for an id wins, so a document that is saved directly and again
    // as a sibling gets one entry.
    saved_.try_emplace(document.id(), Position{document.parentId(), document.sortIndex()});
}

void MoveDocumentCommand::apply()
{
    // Cleared before the checks, so a refused move leaves nothing for revert to write back.
    saved_.clear();
    auto* moved = project_->findAs<Document>(documentId_);
    if (!moved)
        return;
    if (refusesParent(*project_, documentId_, newParentId_))
        return;
    // Tested separately because refusesParent lets an id that names no document pass.
    if (!newParentId_.isNull() && !project_->findAs<Document>(newParentId_))
        return;

    // Both lists are taken before the parent changes, while the moved document still counts among
    // its old siblings.
    const ContentId oldParentId = moved->parentId();
    const std::vector<ContentId> oldSiblings = childDocuments(*project_, oldParentId);
    std::vector<ContentId> newSiblings = childDocuments(*project_, newParentId_);

    save(*moved);
    for (const ContentId& id : oldSiblings)
        save(*project_->findAs<Document>(id));
    for (const ContentId& id : newSiblings)
        save(*project_->findAs<Document>(id));

    // Taking the document out first makes the index count only the others. With siblings A, B, C
    // and B moved to index 2, the list becomes A, C, then A, C, B, numbered 0, 1, 2. Under a new
    // parent there is normally nothing to erase.
    std::erase(newSiblings, documentId_);
    const int at = std::clamp(index_, 0, static_cast<int>(newSiblings.size()));
    newSiblings.insert(newSiblings.begin() + at, documentId_);
    moved->setParentId(newParentId_);

    int position = 0;
    for (const ContentId& id : newSiblings)
        project_->findAs<Document>(id)->setSortIndex(position++);

    // Closes the gap under the old parent. When the parent stays the same this must not run:
    // oldSiblings still has the former order and would overwrite the numbers just given.
    if (oldParentId != newParentId_) {
        position = 0;
        for (const ContentId& id : oldSiblings)
            if (id != documentId_)
                project_->findAs<Document>(id)->setSortIndex(position++);
    }
}

void MoveDocumentCommand::revert()
{
    // Looks each document up again by id and skips those no longer found. Every entry sets both
    // fields, so the order of the entries does not matter.
    for (const auto& [id, position] : saved_) {
        if (auto* document = project_->findAs<Document>(id)) {
            document->setParentId(position.parentId);
            document->setSortIndex(position.sortIndex);
        }
    }
}

QString MoveDocumentCommand::description() const
{
    return QStringLiteral("Move document");
}

} // namespace ks::core

namespace ks::core {

void SetDocumentVariantsCommand::collectChanges(ChangeSet& changes) const
{
    changes.touchObject(document_->id());
}

void MoveDocumentCommand::collectChanges(ChangeSet& changes) const
{
    // Named apart from saved_, which is empty after a refused move.
    changes.touchObject(documentId_);
    for (const auto& [id, position] : saved_)
        changes.touchObject(id);
}

std::unique_ptr<Command> removeDocumentCommand(Project* project, const ContentId& id)
{
    // Built first because its description also labels the composite.
    auto removal = std::make_unique<RemoveObjectCommand>(project, id);
    const Document* gone = project->findAs<Document>(id);
    const std::vector<ContentId> children = childDocuments(*project, id);
    if (!gone || children.empty())
        return removal;
    const ContentId parent =
        project->findAs<Document>(gone->parentId()) ? gone->parentId() : ContentId();
    // The children go directly behind the document. With siblings A, X, B and X removed, position
    // starts at 2, so its children C and D give A, X, C, D, B, and the removal leaves A, C, D, B.
    // If the document is not in the list, position is the list's size and the children are
    // appended.
    const std::vector<ContentId> siblings = childDocuments(*project, parent);
    const auto at = std::find(siblings.begin(), siblings.end(), id);
    int position = int(at - siblings.begin()) + (at == siblings.end() ? 0 : 1);
    const QString label = removal->description();
    std::vector<std::unique_ptr<Command>> steps;
    for (const ContentId& child : children)
        steps.push_back(std::make_unique<MoveDocumentCommand>(project, child, parent, position++));
    // Comes last, so the children have left before their parent goes.
    steps.push_back(std::move(removal));
    return std::make_unique<CompositeCommand>(label, std::move(steps));
}

} // namespace ks::core

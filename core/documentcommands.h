#pragma once
// Every edit of a document except the editor's direct commit of the body. Field commands
// replace one field (the variants command three) and save the old value afresh at every
// apply; MoveDocumentCommand moves a document in the binder and renumbers the siblings it
// disturbs.

#include "core/command.h"
#include "core/document.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace ks::core {

class Project;

class SetDocumentTitleCommand : public SetValueCommand<Document, QString>
{
public:
    SetDocumentTitleCommand(Document* document, QString title);
};

class SetDocumentPointOfViewCommand : public SetValueCommand<Document, QString>
{
public:
    SetDocumentPointOfViewCommand(Document* document, QString pointOfView);
};

// An absent instant leaves the scene undated.
class SetDocumentSceneInstantCommand
    : public SetValueCommand<Document, std::optional<std::int64_t>>
{
public:
    SetDocumentSceneInstantCommand(Document* document, std::optional<std::int64_t> instant);
};

class SetDocumentStatusCommand : public SetValueCommand<Document, QString>
{
public:
    SetDocumentStatusCommand(Document* document, QString status);
};

class SetDocumentSynopsisCommand : public SetValueCommand<Document, QString>
{
public:
    SetDocumentSynopsisCommand(Document* document, QString synopsis);
};

class SetDocumentTargetCommand : public SetValueCommand<Document, int>
{
public:
    SetDocumentTargetCommand(Document* document, int wordCountTarget);
};

// Goes through the clamping setter, so 12 is stored as 10.
class SetDocumentTensionLevelCommand : public SetValueCommand<Document, int>
{
public:
    SetDocumentTensionLevelCommand(Document* document, int level);
};

class SetDocumentFootnotesCommand : public SetValueCommand<Document, std::vector<Footnote>>
{
public:
    SetDocumentFootnotesCommand(Document* document, std::vector<Footnote> footnotes);
};

class SetDocumentBodyCommand : public SetValueCommand<Document, QString>
{
public:
    SetDocumentBodyCommand(Document* document, QString body);
};

class SetDocumentKindCommand : public SetValueCommand<Document, DocumentKind>
{
public:
    SetDocumentKindCommand(Document* document, DocumentKind kind);
};

class SetDocumentRevisionBaselineCommand : public SetValueCommand<Document, QString>
{
public:
    SetDocumentRevisionBaselineCommand(Document* document, QString baseline);
};

class SetDocumentSourcesCommand : public SetValueCommand<Document, std::vector<ContentId>>
{
public:
    SetDocumentSourcesCommand(Document* document, std::vector<ContentId> sourceIds);
};

class SetDocumentPlotThreadsCommand : public SetValueCommand<Document, std::vector<QString>>
{
public:
    SetDocumentPlotThreadsCommand(Document* document, std::vector<QString> plotThreadIds);
};

class SetDocumentVersionsCommand
    : public SetValueCommand<Document, std::vector<DocumentVersion>>
{
public:
    SetDocumentVersionsCommand(Document* document, std::vector<DocumentVersion> versions);
};

// Switching or adding a variant in one step: the caller computes the new variants (with
// the outgoing text stored), the new active name and the body that goes with it.
class SetDocumentVariantsCommand : public Command
{
public:
    SetDocumentVariantsCommand(Document* document, std::vector<DocumentVariant> variants,
                               QString activeVariant, QString body);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    Document* document_;
    std::vector<DocumentVariant> newVariants_;
    QString newActive_;
    QString newBody_;
    std::vector<DocumentVariant> oldVariants_;
    QString oldActive_;
    QString oldBody_;
};

// Moves a document under a new parent (null = top level) at an index counted among the new
// siblings without the moved document; the index is clamped, so a negative one inserts at
// the front and one past the end appends. The new siblings, and the old ones when the
// parent changes, are renumbered 0, 1, 2, ... A move of an unknown document, under a
// non-document, under the document itself or one of its descendants, or through a parent
// chain that loops, changes nothing and still makes an undo step.
class MoveDocumentCommand : public Command
{
public:
    MoveDocumentCommand(Project* project, ContentId documentId, ContentId newParentId,
                        int index);

    void apply() override;
    void revert() override;
    QString description() const override;
    void collectChanges(ChangeSet& changes) const override;

private:
    struct Position
    {
        ContentId parentId;
        int sortIndex = 0;
    };

    void save(const Document& document);

    Project* project_;
    ContentId documentId_;
    ContentId newParentId_;
    int index_;
    std::map<ContentId, Position> saved_;
};

// Deleting a document, as one step: its children take its place among its siblings first
// (at the top level when its parent is not a document), since children left with the id of
// a parent that is gone drop out of every tree while they still hold the writer's words. A
// plain RemoveObjectCommand when it has none; undo puts them back under it.
std::unique_ptr<Command> removeDocumentCommand(Project* project, const ContentId& id);

} // namespace ks::core

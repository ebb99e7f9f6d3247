/*
 * Builds the commands that fold one entity into another or split a new one off, and gathers the
 * tags in use. Nothing in the project changes here: the merge helpers read its present state and
 * append commands to one shared list, which is returned as a single composite for the caller to
 * run. The list first carries over the source's own data, then redirects references in objects and
 * project-wide collections, then moves the pin and removes the source. Since the commands hold
 * values worked out while building, they fit only the state they were built from and should run
 * before anything else changes.
 */
#include "app/text/entitymerge.h"

#include "app/storage/mountedlibraries.h"
#include "app/text/entityreferences.h"
#include "core/canvas.h"
#include "core/comment.h"
#include "core/commentcommands.h"
#include "core/document.h"
#include "core/documentcommands.h"
#include "core/entity.h"
#include "core/entitycommands.h"
#include "core/map.h"
#include "core/objectcommands.h"
#include "core/planning.h"
#include "core/project.h"
#include "core/task.h"
#include "core/timelineevent.h"

#include <algorithm>
#include <set>

namespace ks::app {

namespace {

using Commands = std::vector<std::unique_ptr<core::Command>>;

// Steps 1 to 8 of a merge: what the source itself carries moves to the target.
void carryOverEntity(const core::Entity& source, core::Entity& target, const QString& sourceText,
                     const QString& targetText, Commands& out)
{
    // The two texts are the ids written out, the form in which reference fields store an entity. A
    // source field holding the target's id, such as a parent who turns out to be the same person,
    // is therefore dropped instead of being copied.
    for (const auto& [key, value] : source.values()) {
        // The target's own values, even empty ones, win; a reference to either of the two
        // entities would end up pointing at the merged entity itself.
        if (value.isEmpty() || target.hasValue(key) || value == sourceText
            || value == targetText)
            continue;
        out.push_back(std::make_unique<core::SetFieldValueCommand>(&target, key, value));
    }

    // Each end of the lifespan is filled separately, the target's own value winning. A target with
    // a birth but no death keeps its birth and takes the source's death.
    const auto birth = target.birthInstant() ? target.birthInstant() : source.birthInstant();
    const auto death = target.deathInstant() ? target.deathInstant() : source.deathInstant();
    if (birth != target.birthInstant() || death != target.deathInstant())
        out.push_back(std::make_unique<core::SetEntityLifespanCommand>(&target, birth, death));

    // The merged set is built on a copy and compared with the target's, so a source that brings no
    // new tag adds no command.
    std::set<QString> tags = target.tags();
    tags.insert(source.tags().begin(), source.tags().end());
    if (tags != target.tags())
        out.push_back(std::make_unique<core::SetObjectTagsCommand>(&target, std::move(tags)));

    // An empty audience set means everyone; it dominates any restriction.
    std::set<QString> audiences;
    // The union is taken only when both sides are restricted; otherwise the set stays empty.
    // Target {A} with source {B} gives {A, B}, target {A} with an unrestricted source gives the
    // empty set and lifts the restriction, and an unrestricted target needs no command.
    if (!target.visibleTo().empty() && !source.visibleTo().empty()) {
        audiences = target.visibleTo();
        audiences.insert(source.visibleTo().begin(), source.visibleTo().end());
    }
    if (audiences != target.visibleTo())
        out.push_back(
            std::make_unique<core::SetObjectVisibilityCommand>(&target, std::move(audiences)));

    // Exclusion only ever spreads: an excluded source makes the target excluded, while a source
    // that is not excluded leaves the target's flag alone.
    if (source.aiExcluded() && !target.aiExcluded())
        out.push_back(std::make_unique<core::SetAiExclusionCommand>(&target, true));

    std::set<QString> aliases = target.aliases();
    aliases.insert(source.aliases().begin(), source.aliases().end());
    // The source's name lives on as an alias, so the merged entity still carries the name it was
    // known by.
    if (!source.name().isEmpty())
        aliases.insert(source.name());
    // This comes after all the inserts because the target's name may arrive as an alias of the
    // source, or as its name when both are called the same. An entity should not list its own name
    // as an alias.
    aliases.erase(target.name());
    if (aliases != target.aliases())
        out.push_back(
            std::make_unique<core::SetEntityAliasesCommand>(&target, std::move(aliases)));

    // The target's items come first and keep their order, with only missing ones appended. The
    // first item serves as the portrait, so a target with a gallery keeps its portrait, and one
    // without takes over the source's first item.
    std::vector<core::ContentId> gallery = target.gallery();
    for (const core::ContentId& media : source.gallery())
        if (std::ranges::find(gallery, media) == gallery.end())
            gallery.push_back(media);
    if (gallery != target.gallery())
        out.push_back(
            std::make_unique<core::SetEntityGalleryCommand>(&target, std::move(gallery)));

    // Only values equal to one already in the list are left out; differing ones are appended after
    // the target's own.
    std::vector<core::TimedValue> timed = target.timedValues();
    for (const core::TimedValue& value : source.timedValues())
        if (std::ranges::find(timed, value) == timed.end())
            timed.push_back(value);
    if (timed != target.timedValues())
        out.push_back(
            std::make_unique<core::SetEntityTimedValuesCommand>(&target, std::move(timed)));
}

// Looks only at the reference fields of the entity's category, so ordinary text that happens to
// match the id is left alone, and a missing field never matches. On the target this cannot clash
// with the carried-over fields: those are keys it lacks, while these are keys it already holds.
void repointEntityFields(const core::Project& project, core::Entity& entity,
                         const core::ContentId& targetId, const QString& sourceText,
                         const QString& targetText, Commands& out)
{
    for (const QString& key : referenceFieldKeys(project, entity.categoryId())) {
        if (entity.value(key) != sourceText)
            continue;
        // The merged entity would otherwise refer to itself.
        const QString value = entity.id() == targetId ? QString() : targetText;
        out.push_back(std::make_unique<core::SetFieldValueCommand>(&entity, key, value));
    }
}

// Participants and location are handled together because one command replaces the event's whole
// data. Two commands, each built from the original data, would undo each other's change.
void repointEvent(core::TimelineEvent& event, const core::ContentId& sourceId,
                  const core::ContentId& targetId, Commands& out)
{
    const auto& participants = event.participants();
    const bool inParticipants = std::ranges::find(participants, sourceId) != participants.end();
    if (!inParticipants && event.locationId() != sourceId)
        return;
    core::TimelineEventData data = core::timelineEventData(event);
    // The target is listed once: in the place of the source's first occurrence unless it
    // was listed already, the other participants keeping their order.
    bool targetListed = std::ranges::find(participants, targetId) != participants.end();
    std::vector<core::ContentId> merged;
    merged.reserve(participants.size());
    // With source S and target T, [A, S, B, S] becomes [A, T, B], and [S, A, T] becomes [A, T]
    // because T was listed from the start.
    for (const core::ContentId& id : participants) {
        if (id != sourceId) {
            merged.push_back(id);
        } else if (!targetListed) {
            merged.push_back(targetId);
            targetListed = true;
        }
    }
    data.participants = std::move(merged);
    if (data.locationId == sourceId)
        data.locationId = targetId;
    out.push_back(std::make_unique<core::SetTimelineEventCommand>(&event, std::move(data)));
}

// Regions, routes and tokens are each copied, edited and handed over as a whole list, with a
// command only for a list that changed. The map itself stays untouched until those commands run.
void repointMap(core::Map& map, const core::ContentId& sourceId, const core::ContentId& targetId,
                Commands& out)
{
    std::vector<core::MapRegion> regions = map.regions();
    bool regionsChanged = false;
    for (core::MapRegion& region : regions) {
        if (region.linkedEntityId == sourceId) {
            region.linkedEntityId = targetId;
            regionsChanged = true;
        }
    }
    if (regionsChanged)
        out.push_back(std::make_unique<core::SetMapRegionsCommand>(&map, std::move(regions)));

    std::vector<core::MapRoute> routes;
    bool routesChanged = false;
    // Each route is taken by value so that its ends can be rewritten. With source S and target T,
    // S to B becomes T to B, while S to T becomes T to T and is left out.
    for (core::MapRoute route : map.routes()) {
        const bool touched = route.fromEntityId == sourceId || route.toEntityId == sourceId;
        if (!touched) {
            routes.push_back(route);
            continue;
        }
        routesChanged = true;
        if (route.fromEntityId == sourceId)
            route.fromEntityId = targetId;
        if (route.toEntityId == sourceId)
            route.toEntityId = targetId;
        // A route between the two merged entities now leads nowhere. Routes the merge did
        // not touch stay as they are, whatever their ends.
        if (route.fromEntityId != route.toEntityId)
            routes.push_back(route);
    }
    if (routesChanged)
        out.push_back(std::make_unique<core::SetMapRoutesCommand>(&map, std::move(routes)));

    std::vector<core::MapToken> tokens = map.tokens();
    bool tokensChanged = false;
    for (core::MapToken& token : tokens) {
        if (token.linkedEntityId == sourceId) {
            token.linkedEntityId = targetId;
            tokensChanged = true;
        }
    }
    if (tokensChanged)
        out.push_back(std::make_unique<core::SetMapTokensCommand>(&map, std::move(tokens)));
}

// Moves the source's place on the canvas to the target: its card, unless the target has one
// already, and its connections.
void repointCanvas(core::Canvas& canvas, const core::ContentId& sourceId,
                   const core::ContentId& targetId, Commands& out)
{
    const auto card = std::ranges::find(canvas.cards(), sourceId, &core::CanvasCard::objectId);
    if (card == canvas.cards().end())
        return;
    // Gathers the far end of each connection of the source, whichever side the source was on. A
    // connection to the target is skipped, as it would join the target to itself.
    std::vector<core::ContentId> ends;
    for (const core::CanvasConnection& connection : canvas.connections()) {
        core::ContentId other;
        if (connection.from == sourceId)
            other = connection.to;
        else if (connection.to == sourceId)
            other = connection.from;
        else
            continue;
        if (other != targetId)
            ends.push_back(other);
    }
    const double x = card->x;
    const double y = card->y;
    out.push_back(std::make_unique<core::RemoveCanvasCardCommand>(&canvas, sourceId));
    // A target already on the canvas keeps its own position; otherwise it takes the source's
    // coordinates. The card is placed before the connections are added, so that they have a card
    // to start from.
    if (!canvas.hasCard(targetId))
        out.push_back(std::make_unique<core::SetCanvasCardCommand>(&canvas, targetId, x, y));
    for (const core::ContentId& end : ends)
        out.push_back(std::make_unique<core::AddCanvasConnectionCommand>(&canvas, targetId, end));
}

// Step 9: every object of the project that refers to the source, in id order.
void repointObjects(core::Project& project, const core::ContentId& sourceId,
                    const core::ContentId& targetId, const QString& sourceText,
                    const QString& targetText, Commands& out)
{
    const QString sourceLink = core::objectUrl(sourceId);
    const QString targetLink = core::objectUrl(targetId);
    for (const core::ContentId& id : project.ids()) {
        // The source is removed at the end of the merge, so its own references need no rewriting.
        if (id == sourceId)
            continue;
        core::ContentObject* object = project.find(id);
        switch (object->kind()) {
        case core::ObjectKind::Entity:
            repointEntityFields(project, static_cast<core::Entity&>(*object), targetId,
                                sourceText, targetText, out);
            break;
        case core::ObjectKind::TimelineEvent:
            repointEvent(static_cast<core::TimelineEvent&>(*object), sourceId, targetId, out);
            break;
        case core::ObjectKind::Map:
            repointMap(static_cast<core::Map&>(*object), sourceId, targetId, out);
            break;
        case core::ObjectKind::Comment: {
            auto& comment = static_cast<core::Comment&>(*object);
            if (comment.targetId() == sourceId)
                out.push_back(std::make_unique<core::SetCommentTargetCommand>(&comment, targetId));
            break;
        }
        case core::ObjectKind::Task: {
            auto& task = static_cast<core::Task&>(*object);
            if (task.targetId() == sourceId)
                out.push_back(std::make_unique<core::SetTaskTargetCommand>(&task, targetId));
            break;
        }
        case core::ObjectKind::Canvas:
            repointCanvas(static_cast<core::Canvas&>(*object), sourceId, targetId, out);
            break;
        // Links in a body are found by the source's full object address, and all occurrences are
        // replaced in one new body. A body without such a link gets no command.
        case core::ObjectKind::Document: {
            auto& document = static_cast<core::Document&>(*object);
            QString body = document.body();
            if (!body.contains(sourceLink))
                break;
            body.replace(sourceLink, targetLink);
            out.push_back(
                std::make_unique<core::SetDocumentBodyCommand>(&document, std::move(body)));
            break;
        }
        default:
            break;
        }
    }
}

// Step 10: the project-wide collections, each only when something in it changes.
void repointCollections(core::Project& project, const core::ContentId& sourceId,
                        const core::ContentId& targetId, const QString& sourceText,
                        const QString& targetText, Commands& out)
{
    // Threads are redirected one by one and never joined, so the target may end up with its own
    // threads next to those of the source.
    std::vector<core::PlotThread> threads = project.plotThreads();
    bool threadsChanged = false;
    for (core::PlotThread& thread : threads) {
        if (thread.characterId == sourceId) {
            thread.characterId = targetId;
            threadsChanged = true;
        }
    }
    if (threadsChanged)
        out.push_back(std::make_unique<core::SetPlotThreadsCommand>(&project, std::move(threads)));

    std::vector<core::EntityTemplate> templates = project.entityTemplates();
    bool templatesChanged = false;
    for (core::EntityTemplate& entityTemplate : templates) {
        // The keys depend on the template's category, as for entities. Only a value already stored
        // is rewritten; a key the template lacks is not added.
        for (const QString& key : referenceFieldKeys(project, entityTemplate.categoryId)) {
            const auto it = entityTemplate.fieldValues.find(key);
            if (it != entityTemplate.fieldValues.end() && it->second == sourceText) {
                it->second = targetText;
                templatesChanged = true;
            }
        }
    }
    if (templatesChanged)
        out.push_back(
            std::make_unique<core::SetEntityTemplatesCommand>(&project, std::move(templates)));

    std::vector<core::ContinuityRule> rules = project.continuityRules();
    bool rulesChanged = false;
    for (core::ContinuityRule& rule : rules) {
        if (rule.entityId == sourceId) {
            rule.entityId = targetId;
            rulesChanged = true;
        }
    }
    if (rulesChanged)
        out.push_back(
            std::make_unique<core::SetContinuityRulesCommand>(&project, std::move(rules)));
}

} // namespace

// Returns null when either id is null, both are the same, or one of them is not an entity of the
// project. The target keeps its id and name.
std::unique_ptr<core::Command> buildMergeEntitiesCommand(core::Project& project,
                                                         const core::ContentId& sourceId,
                                                         const core::ContentId& targetId)
{
    if (sourceId.isNull() || targetId.isNull() || sourceId == targetId)
        return nullptr;
    const auto* source = project.findAs<core::Entity>(sourceId);
    auto* target = project.findAs<core::Entity>(targetId);
    if (!source || !target)
        return nullptr;

    const QString sourceText = sourceId.toString();
    const QString targetText = targetId.toString();
    Commands children;
    carryOverEntity(*source, *target, sourceText, targetText, children);
    repointObjects(project, sourceId, targetId, sourceText, targetText, children);
    repointCollections(project, sourceId, targetId, sourceText, targetText, children);
    // The pin passes to the target, which is pinned only if it was not already, and the source is
    // unpinned while it is still in the project.
    if (project.isPinned(sourceId)) {
        if (!project.isPinned(targetId))
            children.push_back(std::make_unique<core::SetPinnedCommand>(&project, targetId, true));
        children.push_back(std::make_unique<core::SetPinnedCommand>(&project, sourceId, false));
    }
    // Removal has to be the last child: by then the commands before it have pointed the references
    // at the target.
    children.push_back(std::make_unique<core::RemoveObjectCommand>(&project, sourceId));
    return std::make_unique<core::CompositeCommand>(QStringLiteral("Merge entities"),
                                                    std::move(children));
}

// The new entity shares the source's category, so the chosen field keys mean the same in both.
// Values are copied and the source keeps its own. Null is returned for an unknown source, an empty
// name, or a new id that is null or already taken.
std::unique_ptr<core::Command> buildSplitEntityCommand(core::Project& project,
                                                       const core::ContentId& sourceId,
                                                       const core::ContentId& newId,
                                                       const QString& name,
                                                       const std::vector<QString>& fieldKeys,
                                                       bool copyLifespan)
{
    const auto* source = project.findAs<core::Entity>(sourceId);
    if (!source || newId.isNull() || project.contains(newId) || name.isEmpty())
        return nullptr;
    auto entity = std::make_unique<core::Entity>(newId, source->categoryId(), name);
    // A key the source has no value for is skipped, so the new entity does not gain an empty field
    // from it.
    for (const QString& key : fieldKeys)
        if (const auto value = source->value(key))
            entity->setValue(key, *value);
    if (copyLifespan) {
        entity->setBirthInstant(source->birthInstant());
        entity->setDeathInstant(source->deathInstant());
    }
    // The command takes ownership of the new entity, which joins the project only when the command
    // runs.
    return std::make_unique<core::AddObjectCommand>(&project, std::move(entity));
}

// Covers the project's objects and those of the mounted libraries. The set drops duplicates and
// sorts by character code, so "Elf" and "elf" both remain, the capitalised one first.
QStringList collectTags(const core::Project& project, const MountedLibraries& libraries)
{
    std::set<QString> tags;
    for (const core::ContentId& id : libraries.allObjectIds(project))
        if (const core::ContentObject* object = libraries.findObject(project, id))
            tags.insert(object->tags().begin(), object->tags().end());
    return QStringList(tags.begin(), tags.end());
}

} // namespace ks::app

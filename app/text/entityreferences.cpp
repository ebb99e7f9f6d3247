/*
 * Finds what points at one codex entity by scanning the project afresh on each call.
 * findEntityReferences walks the objects once and lets the kind of each decide which members are
 * compared, then goes through the project-wide collections. Some places hold the id, some its
 * text, and prose holds a link, so the entity is looked for in three forms. Entities and templates
 * both rely on referenceFieldKeys to learn which of their values are references.
 */
#include "app/text/entityreferences.h"

#include "app/formats/objecttitle.h"
#include "core/canvas.h"
#include "core/comment.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/map.h"
#include "core/project.h"
#include "core/task.h"
#include "core/timelineevent.h"

#include <algorithm>

namespace ks::app {

namespace {

QString referenceFieldLabel(const QString& key)
{
    return QStringLiteral("reference field \"%1\"").arg(key);
}

QString templateDefaultLabel(const QString& key)
{
    return QStringLiteral("entity-template default \"%1\"").arg(key);
}

} // namespace

std::vector<QString> referenceFieldKeys(const core::Project& project,
                                        const core::ContentId& categoryId)
{
    std::vector<QString> keys;
    for (const core::FieldDefinition& field : project.taxonomy().effectiveFields(categoryId))
        if (field.type() == core::FieldType::Reference)
            keys.push_back(field.key());
    return keys;
}

std::vector<EntityReference> findEntityReferences(const core::Project& project,
                                                  const core::ContentId& entityId)
{
    std::vector<EntityReference> references;
    if (!project.findAs<core::Entity>(entityId))
        return references;
    // Both forms are built once, ahead of the loop: reference fields are compared with idText,
    // document bodies are searched for link.
    const QString idText = entityId.toString();
    const QString link = core::objectUrl(entityId);

    for (const auto& [id, object] : project.objects()) {
        // An entity that names itself in one of its own fields is not reported.
        if (id == entityId)
            continue;
        const auto add = [&](QString label) {
            references.push_back({id, objectTitle(object.get()), std::move(label)});
        };
        // The casts below are unchecked: each holds only because kind() tells the object's real
        // class, so a new case must pair the two correctly.
        switch (object->kind()) {
        case core::ObjectKind::Entity: {
            const auto& other = static_cast<const core::Entity&>(*object);
            // The keys come from the other entity's category, so the id text under a key that is
            // no reference field there is not counted.
            for (const QString& key : referenceFieldKeys(project, other.categoryId()))
                if (other.value(key) == idText)
                    add(referenceFieldLabel(key));
            break;
        }
        case core::ObjectKind::TimelineEvent: {
            const auto& event = static_cast<const core::TimelineEvent&>(*object);
            // A participant listed twice still gives one entry, but an entity that is both
            // participant and location gives two.
            if (std::ranges::find(event.participants(), entityId) != event.participants().end())
                add(QStringLiteral("timeline participant"));
            if (event.locationId() == entityId)
                add(QStringLiteral("timeline location"));
            break;
        }
        case core::ObjectKind::Map: {
            const auto& map = static_cast<const core::Map&>(*object);
            // Two regions linked to the entity give two equal entries; nothing merges them.
            for (const core::MapRegion& region : map.regions())
                if (region.linkedEntityId == entityId)
                    add(QStringLiteral("map region"));
            // A route that both starts and ends at the entity counts once.
            for (const core::MapRoute& route : map.routes())
                if (route.fromEntityId == entityId || route.toEntityId == entityId)
                    add(QStringLiteral("map route"));
            for (const core::MapToken& token : map.tokens())
                if (token.linkedEntityId == entityId)
                    add(QStringLiteral("map token"));
            break;
        }
        case core::ObjectKind::Comment:
            if (static_cast<const core::Comment&>(*object).targetId() == entityId)
                add(QStringLiteral("comment"));
            break;
        case core::ObjectKind::Task:
            if (static_cast<const core::Task&>(*object).targetId() == entityId)
                add(QStringLiteral("task"));
            break;
        case core::ObjectKind::Canvas:
            for (const core::CanvasCard& card : static_cast<const core::Canvas&>(*object).cards())
                if (card.objectId == entityId)
                    add(QStringLiteral("research-canvas card"));
            break;
        case core::ObjectKind::Document:
            // One entry for each document, however many times its body holds the link.
            if (static_cast<const core::Document&>(*object).body().contains(link))
                add(QStringLiteral("prose link"));
            break;
        default:
            break;
        }
    }

    for (const core::PlotThread& thread : project.plotThreads())
        if (thread.characterId == entityId)
            references.push_back({{}, thread.name, QStringLiteral("plot-thread character arc")});
    for (const core::EntityTemplate& entityTemplate : project.entityTemplates()) {
        for (const QString& key : referenceFieldKeys(project, entityTemplate.categoryId)) {
            // A template need not hold a default for every reference field; a missing key is no
            // match.
            const auto it = entityTemplate.fieldValues.find(key);
            if (it != entityTemplate.fieldValues.end() && it->second == idText)
                references.push_back({{}, entityTemplate.name, templateDefaultLabel(key)});
        }
    }
    for (const core::ContinuityRule& rule : project.continuityRules())
        if (rule.entityId == entityId)
            references.push_back({{}, rule.name, QStringLiteral("continuity rule")});
    return references;
}

} // namespace ks::app

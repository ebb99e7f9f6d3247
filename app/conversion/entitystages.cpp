/*
 * Pairs each codex prompt with the parser for the JSON it asks for: one pair finds entities in a
 * chunk, the other adds details to names already known. The keys spelled out in a system prompt
 * are the ones its parser looks up, so the two must change together. Both parsers skip an element
 * that does not fit instead of rejecting the reply, and keep the first of two elements with the
 * same name. No state is held between calls; ConversionRun merges the results of different chunks.
 */
#include "app/conversion/entitystages.h"

#include "app/conversion/stagereading.h"
#include "app/text/replyjson.h"

#include <QJsonArray>
#include <QSet>

namespace ks::app {

namespace {

// The parser does not hold the model to the category list: it keeps whatever non-empty category
// comes back.
const QString newEntitiesSystem = QStringLiteral(
    "You convert source notes and prose into a complete story bible. Extract every "
    "worldbuilding entity the text actually mentions -- characters, locations, items, "
    "organizations, and events -- with as much structured detail as the text supports. Reply "
    "with ONLY a JSON array and nothing else: no prose, no code fences. Each element is an "
    "object with keys \"name\", \"category\", \"summary\", \"aliases\", and \"fields\". "
    "\"category\" must be one of Characters, Locations, Items, Organizations, Events, or Other. "
    "\"summary\" is one concise sentence grounded in the text. \"aliases\" is an array of "
    "nicknames or alternate names actually used in the text (empty if none; never repeat the "
    "name itself). \"fields\" is an object of short labelled facts drawn from the text, such as "
    "{\"Role\": \"Protagonist\", \"Home\": \"Evermere\"} (empty if none). Do not invent anything "
    "that is not present.");

// The limits stated here are also enforced in parseEnrichEntitiesReply, which drops unknown
// entities and unknown relationship targets whatever the model sends.
const QString enrichSystem = QStringLiteral(
    "You enrich an existing story bible from source text. For the KNOWN entities you are "
    "given, extract only what the text supports: relationships between known entities, "
    "birth/death instants, and field values that change over story time. Reply with ONLY a "
    "JSON array and nothing else. Each element is an object with keys \"name\" (a known "
    "entity), \"references\" (an object mapping a relationship label to a KNOWN entity name, "
    "e.g. {\"Mentor\": \"Master Coriander\"}), \"born\" and \"died\" (the instant as the text "
    "writes it, or \"\" when the text does not say), and \"timedValues\" (an array of "
    "{\"field\", \"when\", \"value\"} for values that change at a story instant). Never mention "
    "an entity that is not in the known list; never invent facts.");

} // namespace

AiRequest buildNewEntitiesRequest(const QString& source, const QStringList& existingNames)
{
    // The placeholder keeps the heading from standing over a blank line when the project and the
    // run have no entities yet.
    const QString names = existingNames.isEmpty() ? QStringLiteral("(none)")
                                                  : existingNames.join(QStringLiteral(", "));
    return makeStageRequest(newEntitiesSystem,
                            QStringLiteral("Existing codex entities (do NOT include these):\n")
                                + names + QStringLiteral("\n\nSource:\n") + source);
}

// Turns one reply into entities that have a name and a category; the other members may stay empty.
// Names are made unique only within this reply, and runEntitiesStage compares them with the
// project and earlier chunks.
std::vector<ProposedEntity> parseNewEntitiesReply(const QString& reply)
{
    std::vector<ProposedEntity> entities;
    QSet<QString> taken;
    for (const QJsonValue& element : replyJsonArray(reply)) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        ProposedEntity entity;
        entity.name = memberText(object, QStringLiteral("name"));
        // The empty test comes first so that a nameless element never enters taken. A repeated
        // name is dropped whole: its summary and aliases are not merged into the first.
        if (entity.name.isEmpty() || !insertIfNew(taken, entity.name))
            continue;
        entity.category = memberText(object, QStringLiteral("category"));
        if (entity.category.isEmpty())
            entity.category = QStringLiteral("Other");
        entity.summary = memberText(object, QStringLiteral("summary"));
        const QJsonValue aliases = object.value(QStringLiteral("aliases"));
        if (aliases.isArray()) {
            for (const QJsonValue& value : aliases.toArray()) {
                const QString alias = jsonScalarText(value).trimmed();
                // For the name "Mira", the aliases "mira", "The Fox" and "the fox" leave only "The
                // Fox".
                if (alias.isEmpty() || alias.compare(entity.name, Qt::CaseInsensitive) == 0
                    || entity.aliases.contains(alias, Qt::CaseInsensitive))
                    continue;
                entity.aliases.append(alias);
            }
        }
        entity.fields = labelledPairs(object.value(QStringLiteral("fields")));
        entities.push_back(std::move(entity));
    }
    return entities;
}

AiRequest buildEnrichEntitiesRequest(const QString& source, const QStringList& knownNames)
{
    return makeStageRequest(enrichSystem, QStringLiteral("Known entities:\n")
                                              + knownNames.join(QStringLiteral(", "))
                                              + QStringLiteral("\n\nSource:\n") + source);
}

// Works like parseNewEntitiesReply but keeps only what ties to knownNames, which must be the list
// the request was built from, or valid answers would be dropped.
std::vector<ProposedEntityDetails> parseEnrichEntitiesReply(const QString& reply,
                                                            const QStringList& knownNames)
{
    std::vector<ProposedEntityDetails> records;
    // Covers this reply only. Records for one entity from different chunks all pass and are joined
    // by mergeEntityDetails.
    QSet<QString> taken;
    for (const QJsonValue& element : replyJsonArray(reply)) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        ProposedEntityDetails details;
        details.entity = memberText(object, QStringLiteral("name"));
        if (!matchesKnownName(details.entity, knownNames) || !insertIfNew(taken, details.entity))
            continue;

        const QJsonValue references = object.value(QStringLiteral("references"));
        if (references.isObject()) {
            const QJsonObject map = references.toObject();
            // A JSON object holds one value per key, so a record can give one target for "Mentor";
            // a second mentor can still arrive with another chunk's record.
            for (auto it = map.begin(); it != map.end(); ++it) {
                const QString label = it.key().trimmed();
                const QString target = jsonScalarText(it.value()).trimmed();
                if (!label.isEmpty() && matchesKnownName(target, knownNames))
                    details.references.emplace_back(label, target);
            }
        }
        // The prompt asks for "" when the text is silent, and mergeEntityDetails takes an empty
        // instant as still open for a later chunk to fill.
        details.born = memberScalarText(object, QStringLiteral("born"));
        details.died = memberScalarText(object, QStringLiteral("died"));
        const QJsonValue timed = object.value(QStringLiteral("timedValues"));
        if (timed.isArray()) {
            for (const QJsonValue& item : timed.toArray()) {
                if (!item.isObject())
                    continue;
                const QJsonObject value = item.toObject();
                ProposedTimedValue entry{memberText(value, QStringLiteral("field")),
                                         memberScalarText(value, QStringLiteral("when")),
                                         memberScalarText(value, QStringLiteral("value"))};
                // A timed value needs all three parts: field "Rank" with value "Captain" but no
                // instant is left out.
                if (!entry.field.isEmpty() && !entry.when.isEmpty() && !entry.value.isEmpty())
                    details.timedValues.push_back(std::move(entry));
            }
        }
        // Added even when no details were found, so a record may hold just the entity name.
        records.push_back(std::move(details));
    }
    return records;
}

} // namespace ks::app

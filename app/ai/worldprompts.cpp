/*
 * Turns codex data into prompts and index text, and model replies back into plain pairs and
 * entries. For a question, search hits become fact lines, which then go into the request as the
 * only permitted source. The drafting requests demand bare JSON of a given shape, and each has a
 * matching parser that returns an empty list when that shape is not found. Entities excluded from
 * AI are filtered out wherever entity text is produced here. Nothing in this code sends a request
 * or changes the project.
 */
#include "app/ai/worldprompts.h"

#include "app/text/replyjson.h"
#include "app/ai/worldindex.h"
#include "app/ai/writingprompts.h"
#include "core/entity.h"
#include "core/project.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <limits>

using namespace Qt::StringLiterals;

namespace ks::app {

// Facts and question are filled in by a single arg() call, so a "%2" inside the facts is not taken
// for a marker. Empty facts become "(none found)", which lets the model see that there is nothing
// to answer from.
AiRequest buildAskWorldRequest(const QString& question, const QString& facts)
{
    return buildChatRequest(
        u"You answer questions about a fictional world using only the world facts provided. "
        "Ground every statement in those facts; if the answer is not among them, say you "
        "don't have that information rather than inventing it."_s,
        u"World facts:\n%1\n\nQuestion: %2"_s.arg(facts.isEmpty() ? u"(none found)"_s : facts,
                                                 question));
}

QString askWorldContext(const core::Project& project,
                        const std::vector<std::pair<core::ContentId, float>>& hits)
{
    QStringList facts;
    for (const auto& [id, score] : hits) {
        // Checked here as well as when the index text is made, because a hit is only an id and
        // score: the entity may have been deleted or excluded since it was indexed. The score
        // itself is not used; only the order of the hits carries over.
        const auto* entity = project.findAs<core::Entity>(id);
        if (entity && !entity->aiExcluded())
            facts.append(entityFactLine(project, *entity));
    }
    return facts.join(u'\n');
}

// For example, an entity "Mara" in category "Characters" with the values "" and "smith" gives
// "Mara Characters smith". The field keys are left out, so only their values shape the embedding.
// An entity whose category is not found is still indexed, without that part.
QString entityIndexText(const core::Project& project, core::ContentId entityId)
{
    const auto* entity = project.findAs<core::Entity>(entityId);
    if (!entity || entity->aiExcluded())
        return {};
    QStringList parts{entity->name()};
    if (const core::Category* category = project.taxonomy().find(entity->categoryId()))
        parts.append(category->name());
    for (const auto& [key, value] : entity->values()) {
        if (!value.isEmpty())
            parts.append(value);
    }
    return parts.join(u' ');
}

std::vector<std::pair<core::ContentId, float>>
findSimilarEntities(const WorldIndex& index, core::ContentId entityId, int k)
{
    if (k < 1)
        return {};
    const std::vector<float> own = index.embedding(entityId);
    if (own.empty())
        return {};
    // One extra hit is requested because the entity's own vector is in the index and normally
    // matches itself best. For k = 3 the search returns up to 4 and dropping the entity leaves 3.
    // At the largest int, k + 1 would overflow, so k is used as it is.
    const int wanted = k == std::numeric_limits<int>::max() ? k : k + 1;
    std::vector<std::pair<core::ContentId, float>> hits;
    for (const auto& hit : index.search(own, wanted)) {
        // The size check is still needed: when other entries tie with the entity's own score, it
        // may not be among the k + 1 hits, and all of them would otherwise be kept.
        if (hit.first != entityId && int(hits.size()) < k)
            hits.push_back(hit);
    }
    return hits;
}

// The field names sent here are the keys the model is told to use, and parseEntityDetailsReply()
// returns those keys as field names. With no fields given, the request asks for a single
// "Summary".
AiRequest buildEntityDetailsRequest(const QString& entityName, const QString& typeName,
                                    const QStringList& fieldNames, const QString& known,
                                    const QString& storyText)
{
    AiRequest request = buildChatRequest(
        u"You are a worldbuilding assistant. Draft details for one entity in a fictional "
        "world, grounded strictly in the provided story text and established facts. Reply "
        "with ONLY a JSON object and nothing else: no prose, no code fences. Map each "
        "requested field name to a concise value; use an empty string for a field the "
        "material does not support. Do not contradict what is already known, and do not "
        "invent facts absent from the text."_s,
        u"Entity: %1\nType: %2\nFields to fill: %3\n\nAlready known:\n%4\n\nStory text and "
        "canon:\n%5"_s.arg(entityName, typeName,
                           fieldNames.isEmpty() ? u"Summary"_s : fieldNames.join(u", "_s),
                           known.trimmed().isEmpty() ? u"(none)"_s : known, storyText));
    request.temperature = 0.3;
    return request;
}

// Pairs come in the sorted key order of QJsonObject, not in the order the model wrote them. Empty
// values are dropped because the prompt asks for an empty string where the material supports
// nothing. Keys are not compared with the requested fields, so the result may hold names that were
// not asked for.
std::vector<std::pair<QString, QString>> parseEntityDetailsReply(const QString& reply)
{
    const QJsonDocument document = extractJsonFromReply(reply, JsonShape::Object);
    std::vector<std::pair<QString, QString>> pairs;
    if (!document.isObject())
        return pairs;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key().trimmed();
        const QString value = jsonScalarText(it.value()).trimmed();
        if (!key.isEmpty() && !value.isEmpty())
            pairs.emplace_back(key, value);
    }
    return pairs;
}

// The existing names are only an instruction to the model; parseStoryBibleReply() does not know
// them and removes duplicates within the reply alone.
AiRequest buildStoryBibleRequest(const QString& manuscriptText,
                                 const QStringList& existingNames)
{
    AiRequest request = buildChatRequest(
        u"You build a story bible from prose. Extract the worldbuilding entities the "
        "manuscript actually mentions -- characters, locations, items, organizations, and "
        "events. Reply with ONLY a JSON array and nothing else: no prose, no code fences. Each "
        "element is an object with keys \"name\", \"category\", and \"summary\". \"category\" "
        "must be one of Characters, Locations, Items, Organizations, Events, or Other. "
        "\"summary\" is a single concise sentence grounded in the text. Do not invent entities "
        "that are not present."_s,
        u"Existing codex entities (do NOT include these):\n%1\n\nManuscript:\n%2"_s.arg(
            existingNames.isEmpty() ? u"(none)"_s : existingNames.join(u", "_s),
            manuscriptText));
    request.temperature = 0.2;
    return request;
}

std::vector<StoryBibleEntry> parseStoryBibleReply(const QString& reply)
{
    const QJsonDocument document = extractJsonFromReply(reply, JsonShape::Array);
    std::vector<StoryBibleEntry> entries;
    if (!document.isArray())
        return entries;
    // Holds case-folded names, so after "Mara" a later "MARA" is skipped, while the entry keeps
    // the spelling that came first.
    QSet<QString> taken;
    for (const QJsonValue& element : document.array()) {
        if (!element.isObject())
            continue;
        const QJsonObject object = element.toObject();
        const QString name = object.value(u"name"_s).toString().trimmed();
        // A name that is missing or not a string reads as empty and is skipped here too.
        if (name.isEmpty() || taken.contains(name.toCaseFolded()))
            continue;
        taken.insert(name.toCaseFolded());
        QString category = object.value(u"category"_s).toString().trimmed();
        // Only an empty category is replaced; any other text is kept as the reply wrote it, even
        // if it is not one of the prompt's categories.
        if (category.isEmpty())
            category = u"Other"_s;
        entries.push_back({name, category, object.value(u"summary"_s).toString().trimmed()});
    }
    return entries;
}

} // namespace ks::app

/*
 * Answers the model's lookups from a world snapshot without touching the project. runAgentReadTool
 * reads the JSON arguments and picks the tool by name; the search and the entity description then
 * walk the snapshot's entities in order and build plain text. Missing arguments, empty results and
 * unknown names lead to a sentence the model can act on.
 */
#include "app/ai/agentreadtools.h"

#include "app/text/replyjson.h"
#include "app/ai/worldsnapshot.h"

#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace ks::app {

std::vector<AiToolDefinition> agentReadTools()
{
    return {
        {u"search_codex"_s,
         u"Search the world codex for entities whose name or details contain the query. "
         "Returns the matching entities with their categories."_s,
         uR"({"type":"object","properties":{"query":{"type":"string",)"
         uR"("description":"Text to look for."}},"required":["query"]})"_s},
        {u"get_entity"_s,
         u"Get the full details (every field) of a codex entity by its exact name."_s,
         uR"({"type":"object","properties":{"name":{"type":"string",)"
         uR"("description":"The entity's name."}},"required":["name"]})"_s},
        {u"list_categories"_s,
         u"List the codex categories -- the kinds of things in the world."_s,
         uR"({"type":"object","properties":{}})"_s},
    };
}

QString snapshotEntityLabel(const SnapshotEntity& entity)
{
    if (entity.category.isEmpty())
        return entity.name;
    // The two-argument form of arg fills both places in one pass, so a name that itself contains
    // "%2" is left as it is.
    return u"%1 (%2)"_s.arg(entity.name, entity.category);
}

QString searchCodex(const WorldSnapshot& snapshot, const QString& query)
{
    if (query.isEmpty())
        return u"Provide a non-empty search query."_s;
    QStringList lines;
    for (const SnapshotEntity& entity : snapshot.entities) {
        bool matches = entity.name.contains(query, Qt::CaseInsensitive);
        // Stops at the first field that matches, and is skipped when the name already did. Field
        // values are searched, not their keys.
        for (auto it = entity.fields.begin(); !matches && it != entity.fields.end(); ++it)
            matches = it->second.contains(query, Qt::CaseInsensitive);
        if (matches)
            lines.append(u"- "_s + snapshotEntityLabel(entity));
    }
    if (lines.isEmpty())
        return u"No codex entities match \"%1\"."_s.arg(query);
    return lines.join(u'\n');
}

QString describeEntity(const WorldSnapshot& snapshot, const QString& name)
{
    for (const SnapshotEntity& entity : snapshot.entities) {
        // The whole name must match apart from case. When several entities share a name, the first
        // in snapshot order is described.
        if (entity.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        QStringList lines{snapshotEntityLabel(entity)};
        for (const auto& [key, value] : entity.fields) {
            if (!value.isEmpty())
                lines.append(u"%1: %2"_s.arg(key, value));
        }
        return lines.join(u'\n');
    }
    return u"No entity named \"%1\"."_s.arg(name);
}

QString runAgentReadTool(const WorldSnapshot& snapshot, const AiToolCall& call)
{
    // Arguments without a usable object give an empty one, so a search then gets the request for a
    // non-empty query as its answer.
    const QJsonObject arguments =
        extractJsonFromReply(call.arguments, JsonShape::Object).object();
    const auto argument = [&](const QString& key) {
        // A value that is not a string counts as missing: {"query": 5} searches for nothing.
        const QJsonValue value = arguments.value(key);
        return value.isString() ? value.toString() : QString();
    };
    if (call.name == u"search_codex"_s)
        return searchCodex(snapshot, argument(u"query"_s));
    if (call.name == u"get_entity"_s)
        return describeEntity(snapshot, argument(u"name"_s));
    if (call.name == u"list_categories"_s) {
        if (snapshot.categories.isEmpty())
            return u"No categories are defined."_s;
        return snapshot.categories.join(u'\n');
    }
    return u"Unknown tool: %1"_s.arg(call.name);
}

} // namespace ks::app

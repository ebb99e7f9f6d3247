/*
 * Finds where entity names and aliases occur in document bodies and entity field values. A matcher
 * holds the names as a phrase trie plus a table from lower-case name to entity id. MentionIndex
 * runs it over the objects and keeps the results per entity, while mentionSourcesOf answers for
 * one entity without an index. Matcher and index are snapshots, so they need rebuild() after names
 * or texts change. Mention positions count within the string that mentionSourceText returns. The
 * last functions prepare names for completion.
 */
#include "app/text/mentions.h"

#include "app/storage/mountedlibraries.h"
#include "app/text/utf8phrasesearch.h"
#include "core/chunkedwork.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/objectruns.h"
#include "core/project.h"

#include <QCollator>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

namespace ks::app {

namespace {

// Null and objects of another kind both give null; the kind check is what makes the static cast
// valid.
const core::Entity* asEntity(const core::ContentObject* object)
{
    return object && object->kind() == core::ObjectKind::Entity
               ? static_cast<const core::Entity*>(object)
               : nullptr;
}

} // namespace

EntityMentionMatcher::EntityMentionMatcher(const core::Project* project,
                                           const MountedLibraries* libraries)
    : project_(project), libraries_(libraries)
{
    rebuild();
}

// No project is kept, so a later rebuild() would leave this matcher without names.
EntityMentionMatcher::EntityMentionMatcher(const std::vector<EntityNames>& entities)
    : project_(nullptr), libraries_(nullptr)
{
    build(entities);
}

std::vector<EntityNames> entityNames(const core::Project& project,
                                     const MountedLibraries* libraries)
{
    std::vector<EntityNames> names;
    forEachObject(project, libraries,
                  [&names](const core::ContentId& id, const core::ContentObject& object) {
                      if (const core::Entity* entity = asEntity(&object))
                          names.push_back({id, entity->name(), entity->aliases()});
                  });
    return names;
}

void EntityMentionMatcher::rebuild()
{
    build(project_ ? entityNames(*project_, libraries_) : std::vector<EntityNames>());
}

void EntityMentionMatcher::build(const std::vector<EntityNames>& entities)
{
    names_.clear();
    QStringList names;
    for (const EntityNames& entity : entities) {
        if (entity.name.isEmpty())
            continue;
        names.append(entity.name);
        // Ids come in ascending order, so a later entity overwrites an earlier one that
        // shares the name.
        names_.insert(entity.name.toLower(), entity.id);
        for (const QString& alias : entity.aliases) {
            if (alias.isEmpty())
                continue;
            names.append(alias);
            names_.insert(alias.toLower(), entity.id);
        }
    }
    // Built from the same names as the table, so that a match can be looked up by its lower-case
    // form. If one entity is named "Gate" and a later one has the alias "gate", both spellings go
    // into the trie, but the single key "gate" leads to the later entity.
    pattern_ = PhraseTrie(names);
}

std::vector<EntityMention> EntityMentionMatcher::findMentions(QStringView text) const
{
    std::vector<EntityMention> mentions;
    for (const PhraseMatch& match : pattern_.findMatches(text)) {
        const auto it = names_.constFind(match.text.toLower());
        if (it != names_.cend())
            mentions.push_back({match.start, match.length, it.value()});
    }
    return mentions;
}

MentionIndex::MentionIndex(const core::Project* project, const MountedLibraries* libraries)
    : project_(project), libraries_(libraries), matcher_(project, libraries)
{
    // The matcher was just built by its constructor; only the index is missing.
    rebuildIndexOnly();
}

void MentionIndex::rebuild()
{
    // The matcher goes first, as the index is made from what it finds.
    matcher_.rebuild();
    rebuildIndexOnly();
}

void MentionIndex::rebuildIndexOnly()
{
    index_.clear();
    if (!project_)
        return;
    for (const core::ContentId& id : objectIdsIn(*project_, libraries_)) {
        const QString text = mentionSourceText(findObjectIn(*project_, libraries_, id));
        if (text.isEmpty())
            continue;
        for (const EntityMention& mention : matcher_.findMentions(text)) {
            // An entity's own fields do not count as mentions of it.
            if (mention.entityId == id)
                continue;
            index_[mention.entityId].push_back({id, mention.start, mention.length});
        }
    }
}

std::vector<MentionRef> MentionIndex::mentionsOf(const core::ContentId& entityId) const
{
    return index_.value(entityId);
}

// Works in two steps. The quick search may let through a text whose match belongs to another
// entity, such as one that shares the name, and the matcher then rejects it. A text the quick
// search drops is not looked at again, so that search must not be stricter than the matcher.
std::vector<core::ContentId> mentionSourcesOf(const core::Project& project,
                                              const MountedLibraries* libraries,
                                              const core::ContentId& entityId)
{
    const core::Entity* entity = asEntity(findObjectIn(project, libraries, entityId));
    // An entity without a name takes no part, aliases included.
    if (!entity || entity->name().isEmpty())
        return {};
    std::vector<Utf8PhraseSearch> names{Utf8PhraseSearch(entity->name())};
    for (const QString& alias : entity->aliases())
        if (!alias.isEmpty())
            names.emplace_back(alias);
    // Most texts hold none of its names; they are ruled out as stored, on a few threads.
    const auto holdsName = [&](const core::ContentObject& object) {
        // The view points either at the document's body or into joined, so joined has to live
        // until the search is done. Several threads run this at once, hence the local buffer.
        QByteArray joined;
        QByteArrayView text;
        if (object.kind() == core::ObjectKind::Document) {
            text = static_cast<const core::Document&>(object).bodyUtf8();
        } else {
            // Joined as mentionSourceText joins them.
            bool first = true;
            for (const auto& [key, value] : asEntity(&object)->valuesUtf8()) {
                // Puts a space before every value but the first: "Red" and "Gate" become "Red
                // Gate", so a name that spans two values is not ruled out.
                if (!std::exchange(first, false))
                    joined.append(' ');
                joined.append(value);
            }
            text = joined;
        }
        return std::any_of(names.begin(), names.end(),
                           [text](const auto& name) { return name.isIn(text); });
    };
    const auto searched = [&entityId](const core::ContentId& id,
                                      const core::ContentObject& object) {
        // Also protects holdsName, which takes whatever is not a document for an entity without
        // checking.
        return id != entityId && (object.kind() == core::ObjectKind::Document || asEntity(&object));
    };
    // The texts that hold one of its names, in id order.
    std::vector<std::pair<core::ContentId, const core::ContentObject*>> holding;
    if (libraries && !libraries->isEmpty()) {
        std::vector<std::pair<core::ContentId, const core::ContentObject*>> texts;
        libraries->forEachObject(project, [&](const core::ContentId& id,
                                              const core::ContentObject& object) {
            if (searched(id, object))
                texts.emplace_back(id, &object);
        });
        // A char per text and not a bool: a std::vector of bool packs its elements into shared
        // bytes, which threads could not set independently.
        std::vector<char> holds(texts.size(), 0);
        core::forEachItem(texts.size(),
                          [&](std::size_t i) { holds[i] = holdsName(*texts[i].second); });
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (holds[i])
                holding.push_back(texts[i]);
    } else {
        // The project's own objects are walked in runs, each on whichever thread takes it:
        // finding the objects costs as much as ruling most of them out.
        const auto runs = core::objectRuns(project, project.objects().size() / 400 + 1);
        // One list per run, so the threads need no lock; joining the lists in run order keeps the
        // ids in order.
        std::vector<std::vector<std::pair<core::ContentId, const core::ContentObject*>>> found(
            runs.size());
        core::forEachItem(runs.size(), [&](std::size_t i) {
            for (auto it = runs[i].first; it != runs[i].second; ++it)
                if (searched(it->first, *it->second) && holdsName(*it->second))
                    found[i].emplace_back(it->first, it->second.get());
        });
        for (const auto& run : found)
            holding.insert(holding.end(), run.begin(), run.end());
    }
    std::vector<core::ContentId> sources;
    std::optional<EntityMentionMatcher> matcher;
    for (const auto& [id, object] : holding) {
        // Building the matcher gathers the names of all entities, so it waits until a text needs
        // it and is then kept for the rest.
        if (!matcher)
            matcher.emplace(&project, libraries);
        const auto mentions = matcher->findMentions(mentionSourceText(object));
        if (std::any_of(mentions.begin(), mentions.end(), [&entityId](const auto& mention) {
                return mention.entityId == entityId;
            }))
            sources.push_back(id);
    }
    return sources;
}

// Objects of other kinds give an empty string. Stored mention positions refer to exactly this
// text, so a new value order or separator has to be applied in holdsName too, and needs the index
// rebuilt.
QString mentionSourceText(const core::ContentObject* object)
{
    if (!object)
        return {};
    if (object->kind() == core::ObjectKind::Document)
        return static_cast<const core::Document*>(object)->body();
    if (const core::Entity* entity = asEntity(object))
        return fieldValuesText(storedFieldValues(*entity));
    return {};
}

QString fieldValuesText(const std::map<QString, QString>& values)
{
    // Values come in key order, without their keys. An empty value still adds its separator: "a",
    // "" and "b" are joined with two spaces between the letters.
    QStringList texts;
    for (const auto& [key, value] : values)
        texts.append(value);
    return texts.join(QLatin1Char(' '));
}

QString fieldValuesText(const std::vector<QByteArray>& values)
{
    QStringList texts;
    texts.reserve(qsizetype(values.size()));
    for (const QByteArray& value : values)
        texts.append(QString::fromUtf8(value));
    return texts.join(QLatin1Char(' '));
}

void forEachObject(
    const core::Project& project, const MountedLibraries* libraries,
    const std::function<void(const core::ContentId&, const core::ContentObject&)>& visit)
{
    // With libraries the whole walk is handed to them, the project passed along; without them only
    // the project's own objects are visited.
    if (libraries) {
        libraries->forEachObject(project, visit);
        return;
    }
    for (const auto& [id, object] : project.objects())
        visit(id, *object);
}

std::vector<QByteArray> storedFieldValues(const core::Entity& entity)
{
    std::vector<QByteArray> values;
    values.reserve(entity.valuesUtf8().size());
    for (const auto& [key, value] : entity.valuesUtf8())
        values.push_back(value);
    return values;
}

// Keeps duplicates and the order of the entities; sortedCompletionNames sorts and drops the
// repeats.
std::vector<QString> entityCompletionCandidates(const std::vector<EntityNames>& entities)
{
    std::vector<QString> names;
    names.reserve(entities.size());
    for (const EntityNames& entity : entities) {
        // Unlike the matcher, an entity without a name still offers its aliases.
        if (!entity.name.isEmpty())
            names.push_back(entity.name);
        for (const QString& alias : entity.aliases)
            if (!alias.isEmpty())
                names.push_back(alias);
    }
    return names;
}

std::vector<QString> sortedCompletionNames(std::vector<QString> names)
{
    // The locale's order, by one sort key per name: comparing names through the collator
    // inside the sort costs seconds on tens of thousands of them.
    const QCollator collator;
    std::vector<std::pair<QCollatorSortKey, QString>> keyed;
    keyed.reserve(names.size());
    // std::move is only a cast here: the name is moved from inside emplace_back, after its sort
    // key has been made.
    for (QString& name : names)
        keyed.emplace_back(collator.sortKey(name), std::move(name));
    std::ranges::sort(keyed, [](const auto& a, const auto& b) {
        const int order = a.first.compare(b.first);
        // Different names can have equal sort keys. Breaking the tie by the text puts identical
        // names side by side, which the duplicate test below needs.
        return order != 0 ? order < 0 : a.second < b.second;
    });
    names.clear();
    for (auto& [key, name] : keyed) {
        // Compares the exact text, so "Gate" and "gate" are both kept.
        if (names.empty() || names.back() != name)
            names.push_back(std::move(name));
    }
    return names;
}

std::vector<QString> entityCompletionNames(const core::Project* project)
{
    if (!project)
        return {};
    return sortedCompletionNames(entityCompletionCandidates(entityNames(*project)));
}

} // namespace ks::app

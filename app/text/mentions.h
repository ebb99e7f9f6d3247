#pragma once
// Where the codex entities are named in the project's text: any entity name or alias
// standing as whole words, in any letter case, is a mention of that entity.

#include "app/text/phrasetrie.h"
#include "core/id.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <functional>
#include <map>
#include <set>
#include <vector>

namespace ks::core {
class ContentObject;
class Entity;
class Project;
} // namespace ks::core

namespace ks::app {

class MountedLibraries;

// One mention in a text handed to the matcher; offsets in UTF-16 code units.
struct EntityMention
{
    qsizetype start = 0;
    qsizetype length = 0;
    core::ContentId entityId;

    friend bool operator==(const EntityMention&, const EntityMention&) = default;
};

// One mention recorded by the index: where in the source object's scan text it stands.
struct MentionRef
{
    core::ContentId sourceId;
    qsizetype start = 0;
    qsizetype length = 0;

    friend bool operator==(const MentionRef&, const MentionRef&) = default;
};

// What the matcher reads of an entity.
struct EntityNames
{
    core::ContentId id;
    QString name;
    std::set<QString> aliases;
};

// The names of every entity of the project (and of the libraries, when given), in id order.
std::vector<EntityNames> entityNames(const core::Project& project,
                                     const MountedLibraries* libraries = nullptr);

// Finds the mentions of every entity of the project (and, when given, of its mounted
// libraries) in a text. An entity with an empty name takes no part, aliases included; when
// two entities share a name or alias (ignoring case) the one whose id sorts later wins. The
// matcher is stale as soon as the codex changes: the owner calls rebuild. The project and
// libraries must outlive it.
class EntityMentionMatcher
{
public:
    explicit EntityMentionMatcher(const core::Project* project,
                                  const MountedLibraries* libraries = nullptr);
    // Over names taken out of a project beforehand, in id order: it reads no project, so it
    // may be built and used on another thread. Rebuilding it leaves it without names.
    explicit EntityMentionMatcher(const std::vector<EntityNames>& entities);

    void rebuild();
    // In text order, never overlapping; at one place the longest name wins.
    std::vector<EntityMention> findMentions(QStringView text) const;

private:
    void build(const std::vector<EntityNames>& entities);

    const core::Project* project_;
    const MountedLibraries* libraries_;
    // Lower-cased name or alias to its entity.
    QHash<QString, core::ContentId> names_;
    PhraseTrie pattern_;
};

// Every mention of every entity in the whole project (and libraries, when given), built in
// one scan. Stale as soon as the project changes: the owner calls rebuild.
class MentionIndex
{
public:
    explicit MentionIndex(const core::Project* project,
                          const MountedLibraries* libraries = nullptr);

    void rebuild();
    // Grouped by source in id order, within one source in text order; a mention of an
    // entity inside its own field values is not recorded.
    std::vector<MentionRef> mentionsOf(const core::ContentId& entityId) const;

private:
    void rebuildIndexOnly();

    const core::Project* project_;
    const MountedLibraries* libraries_;
    EntityMentionMatcher matcher_;
    QHash<core::ContentId, std::vector<MentionRef>> index_;
};

// The objects of the project (and of the libraries, when given) whose text mentions the
// entity, once each, ascending: what MentionIndex::mentionsOf gives, without the places, for
// one entity and without an index. Only the texts that hold one of its names, ignoring case,
// are searched for mentions, with every entity's names, since a longer name of another
// entity may stand where its own does.
std::vector<core::ContentId> mentionSourcesOf(const core::Project& project,
                                              const MountedLibraries* libraries,
                                              const core::ContentId& entityId);

// The text the index searches in an object: a document's stored body, markup included; an
// entity's field values in key order joined with one space (its name and aliases are not
// part of it); the empty text for anything else and for null.
QString mentionSourceText(const core::ContentObject* object);
// What the index searches in an entity with these field values.
QString fieldValuesText(const std::map<QString, QString>& values);
// The same from the values as the entity stores them, in key order (storedFieldValues): a
// snapshot holds these, sharing the entity's buffers, and leaves the decoding to whichever
// thread searches.
QString fieldValuesText(const std::vector<QByteArray>& values);
std::vector<QByteArray> storedFieldValues(const core::Entity& entity);

// Every object of the project (and of the libraries, when given) in id order, as
// MountedLibraries::forEachObject.
void forEachObject(
    const core::Project& project, const MountedLibraries* libraries,
    const std::function<void(const core::ContentId&, const core::ContentObject&)>& visit);

// The distinct names and aliases of the project's own entities, sorted for display by the
// user's locale (ties by code units).
std::vector<QString> entityCompletionNames(const core::Project* project);
// The same in two steps, either on any thread: the names and aliases as the entities hold
// them, in their order and repeated where entities share one; then sorted and made distinct.
std::vector<QString> entityCompletionCandidates(const std::vector<EntityNames>& entities);
std::vector<QString> sortedCompletionNames(std::vector<QString> names);

} // namespace ks::app

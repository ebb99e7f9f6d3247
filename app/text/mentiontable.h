#pragma once
// Which objects of the project (and of its mounted libraries) mention which entities, kept
// object by object: a changed text is searched again on its own, and only names that came or
// went make other texts worth another look. It answers what MentionIndex answers, without
// the places: the objects that mention an entity, and how many times they do.

#include "app/text/mentions.h"
#include "core/id.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ks::core {
class Project;
}

namespace ks::app {

class MountedLibraries;

// What the table reads of the project, taken out of it on the project's thread: the
// entities' names and the texts mentions are found in. The texts' buffers are shared with the
// project and nothing points into it, so a table may be built from it on other threads while
// the project goes on changing.
struct MentionSnapshot
{
    struct Source
    {
        core::ContentId id;
        // A document's body as stored.
        QByteArray body;
        // An entity's field values as it stores them, in key order (storedFieldValues).
        std::vector<QByteArray> values;
        bool entity = false;

        // What mentionSourceText gives for the object.
        QString text() const;
    };

    // Every entity, named or not, in id order.
    std::vector<EntityNames> names;
    // Every document and entity, in id order.
    std::vector<Source> sources;

    static MentionSnapshot of(const core::Project& project,
                              const MountedLibraries* libraries = nullptr);
    // The objects of the libraries that the project does not hold itself, as `of` takes them.
    static MentionSnapshot ofLibraries(const core::Project& project,
                                       const MountedLibraries& libraries);
    // Lays in the objects of the libraries (ofLibraries) in id order: a snapshot of the project
    // alone becomes what `of` gives with the libraries.
    void addLibraries(MentionSnapshot libraries);

    // The objects named, as `of` takes them now (those gone are left out): what changed since
    // an earlier snapshot, taken without a walk over the project.
    static MentionSnapshot ofObjects(const core::Project& project,
                                     const MountedLibraries* libraries,
                                     const std::set<core::ContentId>& ids);
    // The earlier snapshot with the objects named taken from `now` (ofObjects of the same
    // ids): what `of` gives once they changed, made without the project.
    static MentionSnapshot patched(const MentionSnapshot& earlier,
                                   const std::set<core::ContentId>& ids, MentionSnapshot now);
};

// The entities one text mentions, other than its own object: ascending, each with its number
// of mentions.
using SourceMentions = std::vector<std::pair<core::ContentId, std::int32_t>>;

class MentionTable
{
public:
    // Knows the names, and no text yet.
    explicit MentionTable(const std::vector<EntityNames>& names = {});
    // The same with the matcher already made over these names.
    MentionTable(const std::vector<EntityNames>& names,
                 std::shared_ptr<const EntityMentionMatcher> matcher);

    // Every text of the snapshot searched, on a few threads; nothing when the flag was raised
    // before the search was done. The matcher, when given, was made over the snapshot's names.
    static std::optional<MentionTable> build(
        const MentionSnapshot& snapshot, const std::atomic_bool* cancelled = nullptr,
        std::shared_ptr<const EntityMentionMatcher> matcher = nullptr);

    // What the text of that object mentions. Safe on any thread while the table is not
    // changed.
    SourceMentions mentionsIn(const core::ContentId& source, QStringView text) const;
    // What the object's text mentions now, in place of what it mentioned before; whether
    // that differs.
    bool record(const core::ContentId& source, SourceMentions mentions);
    void forget(const core::ContentId& source);

    // The objects whose text mentions the entity, once each, ascending.
    std::vector<core::ContentId> sourcesOf(const core::ContentId& entity) const;
    // The mentions of the entity in all texts together.
    std::int64_t mentionCount(const core::ContentId& entity) const;
    // The same for every entity mentioned at all, in no particular order.
    const std::unordered_map<core::ContentId, std::int64_t>& mentionCounts() const
    {
        return counts_;
    }

    // The names of these objects that came or went since the table took them (an entity
    // renamed, given or losing an alias, added or removed): a text that holds one of them may
    // mention otherwise now. Which texts to search again is the owner's choice.
    QStringList changedNames(const core::Project& project, const MountedLibraries* libraries,
                             const std::set<core::ContentId>& objects) const;
    // Whether the object's names are other than the table took (without a list made of them).
    bool namesDiffer(const core::ContentId& id, const core::ContentObject* object) const;
    // Takes the names of these objects again; when any came or went the matcher is made
    // again from the project.
    void takeNames(const core::Project& project, const MountedLibraries* libraries,
                   const std::set<core::ContentId>& objects);

    const EntityMentionMatcher& matcher() const { return *matcher_; }
    // Never changed once made, so it may be kept and read on any thread: a new set of names
    // makes a new one.
    const std::shared_ptr<const EntityMentionMatcher>& sharedMatcher() const { return matcher_; }

private:
    std::shared_ptr<const EntityMentionMatcher> matcher_;
    // Each entity's name and aliases as the matcher takes them.
    QHash<core::ContentId, QStringList> names_;
    std::unordered_map<core::ContentId, SourceMentions> mentionedBy_;
    std::unordered_map<core::ContentId, std::set<core::ContentId>> sourcesOf_;
    std::unordered_map<core::ContentId, std::int64_t> counts_;
};

} // namespace ks::app

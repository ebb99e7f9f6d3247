/*
 * Searches texts for entity mentions and keeps the result per source object, so that one changed
 * text can be replaced without searching the others. A snapshot takes names and text buffers out
 * of the project; build then runs a shared matcher over the texts and records what it found.
 * record and forget keep three maps in step: what a source mentions, which sources mention an
 * entity, and the entity's total. When names change, changedNames has to be asked before
 * takeNames, which replaces the names it compares with; the owner then searches the affected texts
 * again and records them.
 */
#include "app/text/mentiontable.h"

#include "app/storage/mountedlibraries.h"
#include "app/storage/releaseonworker.h"
#include "core/chunkedwork.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"

#include <algorithm>

namespace ks::app {

namespace {

// The names the matcher takes from an entity: its name and aliases, none at all when the
// name is empty.
QStringList matchedNames(const QString& name, const std::set<QString>& aliases)
{
    if (name.isEmpty())
        return {};
    // The name goes first and the aliases follow in set order, empty ones left out. namesDiffer
    // walks an entity in this same order, so the two must change together.
    QStringList names{name};
    for (const QString& alias : aliases)
        if (!alias.isEmpty())
            names.append(alias);
    return names;
}

QStringList matchedNames(const core::ContentObject* object)
{
    // Null gives no names, so an object that is gone compares like an entity that lost all of its
    // names.
    if (!object || object->kind() != core::ObjectKind::Entity)
        return {};
    const auto& entity = static_cast<const core::Entity&>(*object);
    return matchedNames(entity.name(), entity.aliases());
}

} // namespace

QString MentionSnapshot::Source::text() const
{
    // The flag decides, not which buffer is filled: an entity without field values and an empty
    // document would look alike. The decoding happens here, on the thread that searches.
    return entity ? fieldValuesText(values) : QString::fromUtf8(body);
}

namespace {

void takeObject(MentionSnapshot& snapshot, const core::ContentId& id,
                const core::ContentObject& object)
{
    // An object of any other kind leaves nothing in the snapshot. Entries are appended as they
    // come, so callers must visit ids in ascending order to keep both lists sorted.
    if (object.kind() == core::ObjectKind::Document) {
        snapshot.sources.push_back(
            {id, static_cast<const core::Document&>(object).bodyUtf8(), {}, false});
    } else if (object.kind() == core::ObjectKind::Entity) {
        const auto& entity = static_cast<const core::Entity&>(object);
        snapshot.names.push_back({id, entity.name(), entity.aliases()});
        snapshot.sources.push_back({id, {}, storedFieldValues(entity), true});
    }
}

// Both in id order, neither holding an id of the other.
template <typename T>
std::vector<T> mergedById(std::vector<T> first, std::vector<T> second)
{
    if (second.empty())
        return first;
    std::vector<T> merged;
    merged.reserve(first.size() + second.size());
    std::ranges::merge(std::make_move_iterator(first.begin()),
                       std::make_move_iterator(first.end()),
                       std::make_move_iterator(second.begin()),
                       std::make_move_iterator(second.end()), std::back_inserter(merged),
                       [](const T& a, const T& b) { return a.id < b.id; });
    return merged;
}

} // namespace

MentionSnapshot MentionSnapshot::of(const core::Project& project,
                                    const MountedLibraries* libraries)
{
    // Taken on the project's thread, so it copies no text: the buffers are shared.
    // One walk for the names and the texts: entityNames takes them in the same order.
    MentionSnapshot snapshot;
    // Only a first estimate: objects of other kinds take no place, and those of libraries may make
    // the list grow.
    snapshot.sources.reserve(project.objects().size());
    forEachObject(project, libraries,
                  [&snapshot](const core::ContentId& id, const core::ContentObject& object) {
                      takeObject(snapshot, id, object);
                  });
    return snapshot;
}

MentionSnapshot MentionSnapshot::ofLibraries(const core::Project& project,
                                             const MountedLibraries& libraries)
{
    // Where two hold an id, the first of them gives the object, the project before any
    // library: the order of forEachObject.
    std::map<core::ContentId, const core::ContentObject*> objects;
    // emplace keeps the object already there, so the first library holding an id wins. The map
    // also puts the ids of all libraries into one ascending order, which addLibraries needs for
    // its merge.
    for (const MountedLibrary& library : libraries.libraries())
        for (const auto& [id, object] : library.project->objects())
            if (!project.find(id))
                objects.emplace(id, object.get());
    MentionSnapshot snapshot;
    for (const auto& [id, object] : objects)
        takeObject(snapshot, id, *object);
    return snapshot;
}

void MentionSnapshot::addLibraries(MentionSnapshot libraries)
{
    names = mergedById(std::move(names), std::move(libraries.names));
    sources = mergedById(std::move(sources), std::move(libraries.sources));
}

MentionSnapshot MentionSnapshot::ofObjects(const core::Project& project,
                                           const MountedLibraries* libraries,
                                           const std::set<core::ContentId>& ids)
{
    MentionSnapshot snapshot;
    // The set is ascending, so the result is in id order without sorting.
    for (const core::ContentId& id : ids) {
        const core::ContentObject* object =
            libraries ? libraries->findObject(project, id) : project.find(id);
        if (object)
            takeObject(snapshot, id, *object);
    }
    return snapshot;
}

MentionSnapshot MentionSnapshot::patched(const MentionSnapshot& earlier,
                                         const std::set<core::ContentId>& ids,
                                         MentionSnapshot now)
{
    // Drops the named ids whether or not they still exist. With earlier ids 1, 2, 3, named ids 2
    // and 3, and only 2 in now, 1 is kept and 2 merged in, which leaves 1, 2. It also keeps the
    // merge free of ids held by both sides.
    const auto kept = [&ids]<typename T>(const std::vector<T>& all) {
        std::vector<T> left;
        left.reserve(all.size());
        for (const T& each : all)
            if (!ids.contains(each.id))
                left.push_back(each);
        return left;
    };
    MentionSnapshot snapshot;
    snapshot.names = mergedById(kept(earlier.names), std::move(now.names));
    snapshot.sources = mergedById(kept(earlier.sources), std::move(now.sources));
    return snapshot;
}

MentionTable::MentionTable(const std::vector<EntityNames>& names)
    : MentionTable(names, makeSharedReleasedOnWorker<EntityMentionMatcher>(names))
{
}

MentionTable::MentionTable(const std::vector<EntityNames>& names,
                           std::shared_ptr<const EntityMentionMatcher> matcher)
    : matcher_(std::move(matcher))
{
    // An entity without names gets no entry, so a list found in names_ is never empty.
    for (const EntityNames& entity : names)
        if (QStringList matched = matchedNames(entity.name, entity.aliases); !matched.isEmpty())
            names_.insert(entity.id, std::move(matched));
}

std::optional<MentionTable> MentionTable::build(
    const MentionSnapshot& snapshot, const std::atomic_bool* cancelled,
    std::shared_ptr<const EntityMentionMatcher> matcher)
{
    MentionTable table = matcher ? MentionTable(snapshot.names, std::move(matcher))
                                 : MentionTable(snapshot.names);
    // One slot per source: the threads write to different elements and only read the table, so no
    // lock is needed. The maps are filled afterwards, on the calling thread.
    std::vector<SourceMentions> found(snapshot.sources.size());
    const bool done = core::forEachItem(
        snapshot.sources.size(),
        [&](std::size_t i) {
            const MentionSnapshot::Source& source = snapshot.sources[i];
            found[i] = table.mentionsIn(source.id, source.text());
        },
        cancelled);
    // A search cut short is dropped whole, since its empty slots could not be told from texts
    // without mentions.
    if (!done)
        return std::nullopt;
    for (std::size_t i = 0; i < found.size(); ++i)
        if (!found[i].empty())
            table.record(snapshot.sources[i].id, std::move(found[i]));
    return table;
}

SourceMentions MentionTable::mentionsIn(const core::ContentId& source, QStringView text) const
{
    SourceMentions mentions;
    if (text.isEmpty())
        return mentions;
    for (const EntityMention& mention : matcher_->findMentions(text))
        if (mention.entityId != source)
            mentions.emplace_back(mention.entityId, 1);
    // Sorting brings equal entities together for the counting below and gives the ascending order
    // that record compares. Mentions of B, A, A become (A,1), (A,1), (B,1) and then (A,2), (B,1).
    std::ranges::sort(mentions);
    // One entry per entity, holding its count.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < mentions.size(); ++i) {
        if (kept > 0 && mentions[kept - 1].first == mentions[i].first)
            ++mentions[kept - 1].second;
        else
            mentions[kept++] = mentions[i];
    }
    // Cuts off the leftovers behind the merged entries.
    mentions.resize(kept);
    return mentions;
}

bool MentionTable::record(const core::ContentId& source, SourceMentions mentions)
{
    const auto before = mentionedBy_.find(source);
    // A source without an entry counts as one with an empty list, so recording nothing for an
    // unknown source reports no change.
    if (before == mentionedBy_.end() ? mentions.empty() : before->second == mentions)
        return false;
    // The old counts must go before the new ones are added: an entity going from 2 mentions to 3
    // would otherwise add 5 to its total. This also ends the use of the iterator above.
    forget(source);
    if (mentions.empty())
        return true;
    for (const auto& [entity, count] : mentions) {
        sourcesOf_[entity].insert(source);
        counts_[entity] += count;
    }
    // Comes after the loop, which still reads the list moved here. forget has removed the old
    // entry, so emplace does insert.
    mentionedBy_.emplace(source, std::move(mentions));
    return true;
}

void MentionTable::forget(const core::ContentId& source)
{
    const auto found = mentionedBy_.find(source);
    if (found == mentionedBy_.end())
        return;
    // The stored list says exactly what record added, so undoing it needs neither the text nor the
    // matcher.
    for (const auto& [entity, count] : found->second) {
        if (const auto sources = sourcesOf_.find(entity); sources != sourcesOf_.end()) {
            sources->second.erase(source);
            if (sources->second.empty())
                sourcesOf_.erase(sources);
        }
        if (const auto total = counts_.find(entity); total != counts_.end()) {
            // A total of 5 less 2 stays as 3; one that reaches zero is removed, so mentionCounts
            // lists only entities still mentioned.
            total->second -= count;
            if (total->second <= 0)
                counts_.erase(total);
        }
    }
    // Last, because the loop reads the list this destroys.
    mentionedBy_.erase(found);
}

std::vector<core::ContentId> MentionTable::sourcesOf(const core::ContentId& entity) const
{
    const auto found = sourcesOf_.find(entity);
    if (found == sourcesOf_.end())
        return {};
    return {found->second.begin(), found->second.end()};
}

std::int64_t MentionTable::mentionCount(const core::ContentId& entity) const
{
    const auto found = counts_.find(entity);
    return found == counts_.end() ? 0 : found->second;
}

QStringList MentionTable::changedNames(const core::Project& project,
                                       const MountedLibraries* libraries,
                                       const std::set<core::ContentId>& objects) const
{
    QStringList cameOrWent;
    for (const core::ContentId& id : objects) {
        const QStringList names = matchedNames(findObjectIn(project, libraries, id));
        // An id the table does not know gives an empty list, so all names of an added entity are
        // reported.
        const QStringList before = names_.value(id);
        // The comparison heeds order. A name swapped with an alias gets past it, yet adds nothing
        // below, because both sides hold the same names.
        if (names == before)
            continue;
        // The names on one side only: one both sides hold still names the same entity.
        for (const QString& name : before)
            if (!names.contains(name))
                cameOrWent.append(name);
        for (const QString& name : names)
            if (!before.contains(name))
                cameOrWent.append(name);
    }
    return cameOrWent;
}

bool MentionTable::namesDiffer(const core::ContentId& id, const core::ContentObject* object) const
{
    const auto taken = names_.constFind(id);
    const bool named = object && object->kind() == core::ObjectKind::Entity
                       && !static_cast<const core::Entity&>(*object).name().isEmpty();
    // Without a name now, the object differs only if the table still holds names for it.
    if (!named)
        return taken != names_.cend();
    if (taken == names_.cend())
        return true;
    const auto& entity = static_cast<const core::Entity&>(*object);
    const QStringList& names = *taken;
    if (names.constFirst() != entity.name())
        return true;
    // Position 0 is the name, compared above; at moves on only for aliases that are not empty, as
    // matchedNames leaves the others out.
    qsizetype at = 1;
    for (const QString& alias : entity.aliases()) {
        if (alias.isEmpty())
            continue;
        if (at >= names.size() || names.at(at) != alias)
            return true;
        ++at;
    }
    // Names left over are aliases the entity lost: with Ann and Annie taken and no alias now, at
    // stays 1 against a size of 2.
    return at != names.size();
}

void MentionTable::takeNames(const core::Project& project, const MountedLibraries* libraries,
                             const std::set<core::ContentId>& objects)
{
    // Recorded mentions are not touched here; they stay as the former names gave them until the
    // owner records the texts again.
    bool changed = false;
    for (const core::ContentId& id : objects) {
        QStringList names = matchedNames(findObjectIn(project, libraries, id));
        if (names == names_.value(id))
            continue;
        changed = true;
        if (names.isEmpty())
            names_.remove(id);
        else
            names_.insert(id, std::move(names));
    }
    // Made once, after the loop, however many objects changed. It reads the names of the whole
    // project, so the ids passed in must cover every entity whose names changed, or names_ falls
    // behind the matcher. Holders of the former matcher keep it unchanged.
    if (changed)
        matcher_ = makeSharedReleasedOnWorker<EntityMentionMatcher>(&project, libraries);
}

} // namespace ks::app

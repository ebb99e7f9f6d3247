/*
 * Keeps one row per object, sorted by id, with bit sets of the letter triples in its names and
 * text, so a search can skip objects that cannot match. Signing and probing take triples through
 * the same walk, so a missing bit proves absence while a set bit proves nothing. Mentions are
 * worked out at the first mentionSources call, when a matcher scans the texts and two maps record
 * the result in both directions. After that, update repairs the rows first, then rescans the
 * changed objects and the texts that may hold a changed name.
 */
#include "mcp/mcptextindex.h"

#include "app/formats/objecttitle.h"
#include "app/storage/mountedlibraries.h"
#include "app/storage/workspace.h"
#include "core/entity.h"
#include "core/project.h"
#include "mcp/mcpsession.h"

#include <QChar>

#include <algorithm>
#include <bit>

namespace ks::app {

namespace {

// Sizes in bits. Both are powers of two and multiples of 64, so a signature fills whole words and
// a shift alone yields a valid bit number.
constexpr std::size_t smallestSignature = 64;
constexpr std::size_t largestSignature = 2048;

// Calls take(triple) with a digest of every run of three code points, each folded as a
// case-insensitive comparison folds it.
template <typename Take>
void forEachTriple(QStringView text, Take take)
{
    char32_t previous[2] = {0, 0};
    int seen = 0;
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        // A surrogate pair counts as one code point; a lone surrogate is taken as it stands, so
        // malformed text still advances.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            i += 2;
        } else {
            ++i;
        }
        c = QChar::toCaseFolded(c);
        // The first two code points complete no triple: "abcd" yields abc and bcd, "ab" yields
        // nothing.
        if (++seen >= 3) {
            std::uint64_t h = previous[0] * 0x9E3779B97F4A7C15ull;
            h ^= (h >> 29) + previous[1] * 0xC2B2AE3D27D4EB4Full;
            h ^= (h >> 31) + c * 0x165667B19E3779F9ull;
            // Multiplying carries the low bits upward, which matters because the callers choose a
            // bit from the top of the digest.
            h *= 0xFF51AFD7ED558CCDull;
            take(h ^ (h >> 33));
        }
        previous[0] = previous[1];
        previous[1] = c;
    }
}

std::size_t signatureBits(qsizetype length)
{
    // 1000 code units give 500, rounded down to 256 bits; 100 units give 32, raised to 64; from
    // 4096 units on the size stays at 2048.
    return std::clamp(std::bit_floor(std::size_t(std::max<qsizetype>(length / 2, 1))),
                      smallestSignature, largestSignature);
}

// The names the mention matcher takes from an entity: its name and aliases, none at all
// when the name is empty.
QStringList matchedNames(const core::ContentObject* object)
{
    if (!object || object->kind() != core::ObjectKind::Entity)
        return {};
    const auto& entity = static_cast<const core::Entity&>(*object);
    if (entity.name().isEmpty())
        return {};
    QStringList names{entity.name()};
    for (const QString& alias : entity.aliases())
        if (!alias.isEmpty())
            names.append(alias);
    return names;
}

} // namespace

McpTextIndex::Probe::Probe(QStringView text)
{
    forEachTriple(text, [this](std::uint64_t triple) { triples_.push_back(triple); });
}

bool McpTextIndex::Row::nameMayContain(const Probe& probe) const
{
    // Title and aliases share one 64-bit word, the top six bits of a triple choosing the bit.
    // Triples of different names can together satisfy a probe, so true is a hint and false is
    // certain.
    for (const std::uint64_t triple : probe.triples_)
        if (!(name & (std::uint64_t(1) << (triple >> 58))))
            return false;
    return true;
}

bool McpTextIndex::Row::textMayContain(const Probe& probe) const
{
    // Without this return the shift would come from a size of zero and the loop would read past
    // the empty vector.
    if (text.empty())
        return probe.triples_.empty();
    // Must equal the shift rowOf signed with, so it is derived from the stored size. Four words
    // are 256 bits, which gives a shift of 56 and bit numbers 0 to 255; number 200 is bit 8 of
    // word 3.
    const int shift = 64 - std::countr_zero(text.size() * 64);
    for (const std::uint64_t triple : probe.triples_) {
        const std::uint64_t bit = triple >> shift;
        if (!(text[bit / 64] & (std::uint64_t(1) << (bit % 64))))
            return false;
    }
    return true;
}

namespace {

auto rowBefore(const McpTextIndex::Row& row, const core::ContentId& id)
{
    return row.id < id;
}

} // namespace

bool McpTextIndex::mayContain(const core::ContentId& id, const Probe& probe) const
{
    const auto row = std::lower_bound(rows_.begin(), rows_.end(), id, rowBefore);
    // An object with neither title nor text has no row either, so a missing row rules nothing out.
    if (row == rows_.end() || row->id != id)
        return true;
    return row->textMayContain(probe);
}

std::optional<McpTextIndex::Row> McpTextIndex::rowOf(const core::ContentId& id,
                                                     const core::ContentObject* object)
{
    if (!object)
        return std::nullopt;
    const QString title = objectTitle(object);
    const QString text = mentionSourceText(object);
    if (title.isEmpty() && text.isEmpty())
        return std::nullopt;
    Row row{id, object->kind(), object->aiExcluded(), title, 0, {}};
    const auto signName = [&row](QStringView name) {
        forEachTriple(name, [&row](std::uint64_t triple) {
            row.name |= std::uint64_t(1) << (triple >> 58);
        });
    };
    signName(title);
    if (object->kind() == core::ObjectKind::Entity)
        for (const QString& alias : static_cast<const core::Entity&>(*object).aliases())
            signName(alias);
    if (!text.isEmpty()) {
        const std::size_t size = signatureBits(text.size());
        // A text of one or two code points leaves these words zero and so fails each probe that
        // has a triple, rightly, being shorter than the text sought.
        row.text.assign(size / 64, 0);
        const int shift = 64 - std::countr_zero(size);
        forEachTriple(text, [&row, shift](std::uint64_t triple) {
            const std::uint64_t bit = triple >> shift;
            row.text[bit / 64] |= std::uint64_t(1) << (bit % 64);
        });
    }
    return row;
}

void McpTextIndex::build(const Workspace& workspace)
{
    rows_.clear();
    // A null matcher marks the mentions as not worked out, so the next mentionSources call builds
    // them from the new rows.
    matcher_.reset();
    names_.clear();
    mentionedBy_.clear();
    mentionsOf_.clear();
    const core::Project& project = *workspace.project();
    const MountedLibraries& libraries = workspace.libraries();
    // Rows are appended in the order of these ids, and each lower_bound over rows_ depends on that
    // order being ascending.
    const std::vector<core::ContentId> ids = libraries.allObjectIds(project);
    // Nearly every object has a row: room for all at once, none for growth.
    rows_.reserve(ids.size());
    for (const core::ContentId& id : ids)
        if (auto row = rowOf(id, libraries.findObject(project, id)))
            rows_.push_back(std::move(*row));
}

void McpTextIndex::buildMentions(const Workspace& workspace)
{
    const core::Project& project = *workspace.project();
    const MountedLibraries& libraries = workspace.libraries();
    matcher_.emplace(&project, &libraries);
    for (const Row& row : rows_) {
        const core::ContentObject* object = libraries.findObject(project, row.id);
        // Remembers the names as they were when the matcher was made, so that update can tell
        // which have changed.
        if (QStringList names = matchedNames(object); !names.isEmpty())
            names_.insert(row.id, std::move(names));
        if (!row.text.empty())
            scanMentions(row.id, mentionSourceText(object));
    }
    // Every text was decoded once; give the memory back.
    releaseFreedMemory();
}

void McpTextIndex::scanMentions(const core::ContentId& id, const QString& text)
{
    // The id's earlier record must be gone before this runs: the sets in mentionsOf_ are added to,
    // so an entity no longer mentioned would keep the id. An object's mention of itself is left
    // out.
    std::vector<core::ContentId> entities;
    for (const EntityMention& mention : matcher_->findMentions(text))
        if (mention.entityId != id)
            entities.push_back(mention.entityId);
    std::sort(entities.begin(), entities.end());
    entities.erase(std::unique(entities.begin(), entities.end()), entities.end());
    // Comes before the move below, which takes the list away.
    for (const core::ContentId& entity : entities)
        mentionsOf_[entity].insert(id);
    if (!entities.empty())
        mentionedBy_[id] = std::move(entities);
}

void McpTextIndex::forgetMentions(const core::ContentId& id)
{
    const auto found = mentionedBy_.find(id);
    if (found == mentionedBy_.end())
        return;
    // The list in mentionedBy_ leads straight to the sets that hold the id, without a search
    // through the others. It is erased last because this loop reads it.
    for (const core::ContentId& entity : found->second) {
        const auto sources = mentionsOf_.find(entity);
        if (sources == mentionsOf_.end())
            continue;
        sources->second.erase(id);
        if (sources->second.empty())
            mentionsOf_.erase(sources);
    }
    mentionedBy_.erase(found);
}

std::vector<core::ContentId> McpTextIndex::mentionSources(const Workspace& workspace,
                                                          const core::ContentId& entityId)
{
    if (!matcher_)
        buildMentions(workspace);
    const auto found = mentionsOf_.find(entityId);
    if (found == mentionsOf_.end())
        return {};
    return {found->second.begin(), found->second.end()};
}

void McpTextIndex::update(const Workspace& workspace, const std::set<core::ContentId>& changed)
{
    const core::Project& project = *workspace.project();
    const MountedLibraries& libraries = workspace.libraries();
    for (const core::ContentId& id : changed) {
        // Searched anew for each id, since an insertion or erasure invalidates earlier iterators.
        // Replacing in place or inserting at the lower bound keeps the rows sorted.
        const auto at = std::lower_bound(rows_.begin(), rows_.end(), id, rowBefore);
        const bool present = at != rows_.end() && at->id == id;
        auto row = rowOf(id, libraries.findObject(project, id));
        if (row && present)
            *at = std::move(*row);
        else if (row)
            rows_.insert(at, std::move(*row));
        else if (present)
            rows_.erase(at);
    }
    // Nobody has asked about mentions yet, so there are no maps to repair.
    if (!matcher_)
        return;

    // A name that came or went can change what any text mentions, but only a text that
    // holds it; the probes rule the others out.
    std::vector<Probe> changedNames;
    bool shortName = false;
    for (const core::ContentId& id : changed) {
        QStringList names = matchedNames(libraries.findObject(project, id));
        const QStringList before = names_.value(id);
        if (names == before)
            continue;
        // The names on one side only: one both sides hold still names the same entity.
        const auto probeNamesMissingFrom = [&](const QStringList& side, const QStringList& other) {
            // When [Anna, Ann] becomes [Anna, Annie], Ann and Annie get probes: the old name finds
            // texts that may lose a mention, the new one texts that may gain one.
            for (const QString& name : side) {
                if (other.contains(name))
                    continue;
                Probe probe(name);
                // A name under three code points, such as "Li", has no triples and rules nothing
                // out, so every row with text is rescanned.
                shortName = shortName || probe.triples_.empty();
                changedNames.push_back(std::move(probe));
            }
        };
        probeNamesMissingFrom(before, names);
        probeNamesMissingFrom(names, before);
        if (names.isEmpty())
            names_.remove(id);
        else
            names_.insert(id, std::move(names));
    }
    // The changed objects are rescanned even when no name changed, since their own text may
    // differ.
    std::set<core::ContentId> rescan = changed;
    if (!changedNames.empty()) {
        // The new matcher must be in place before the rescan below. The rows tested here already
        // carry the new signatures.
        matcher_.emplace(&project, &libraries);
        for (const Row& row : rows_) {
            if (!row.text.empty()
                && (shortName || std::any_of(changedNames.begin(), changedNames.end(),
                                             [&row](const Probe& probe) {
                                                 return row.textMayContain(probe);
                                             })))
                rescan.insert(row.id);
        }
    }
    for (const core::ContentId& id : rescan) {
        // Forgetting needs the old record, which scanMentions would overwrite; for an object left
        // without text it is the whole job.
        forgetMentions(id);
        const QString text = mentionSourceText(libraries.findObject(project, id));
        if (!text.isEmpty())
            scanMentions(id, text);
    }
}

} // namespace ks::app

/*
 * Lets a search pass over objects that cannot hold the sought text, and answers which objects
 * mention an entity. A row keeps two bit signatures, one of the title and aliases and one of the
 * text, where hashed runs of three folded code points set bits: a clear bit proves a run absent, a
 * set one proves nothing. Rows must stand in ascending id order, since lookups are binary
 * searches. They come from build, which leaves the mention table to the first mentionSources, or
 * from the job of prepareBuild, which fills both; update then follows changed ids.
 */
#include "mcp/server/textindex.h"

#include "app/formats/objecttitle.h"
#include "app/storage/mountedlibraries.h"
#include "app/storage/workspace.h"
#include "core/casefold.h"
#include "core/chunkedwork.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "mcp/server/session.h"

#include <QChar>

#include <algorithm>
#include <bit>

namespace ks::app {

namespace {

// Sizes in bits, so a signature takes 1 to 32 words. Both bounds must be powers of two and
// multiples of 64, because readers take the shift from the trailing zeros of the size.
constexpr std::size_t smallestSignature = 64;
constexpr std::size_t largestSignature = 2048;

// Calls take(triple) with a digest of every run of three code points, each folded as a
// case-insensitive comparison folds it.
template <typename Take>
void forEachTriple(QStringView text, Take take)
{
    // The two folded code points before the current one. A text of fewer than three never reaches
    // take and so yields no triples.
    char32_t previous[2] = {0, 0};
    int seen = 0;
    for (qsizetype i = 0; i < text.size();) {
        char32_t c = text[i].unicode();
        // A surrogate pair counts as one code point; a surrogate without its partner passes as a
        // unit of its own.
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i], text[i + 1]);
            i += 2;
        } else {
            ++i;
        }
        c = core::foldCase(c);
        if (++seen >= 3) {
            // A multiplier per position makes the order of the three count. The last
            // multiplication carries the mixing into the high bits, from which the bit numbers are
            // taken.
            std::uint64_t h = previous[0] * 0x9E3779B97F4A7C15ull;
            h ^= (h >> 29) + previous[1] * 0xC2B2AE3D27D4EB4Full;
            h ^= (h >> 31) + c * 0x165667B19E3779F9ull;
            h *= 0xFF51AFD7ED558CCDull;
            take(h ^ (h >> 33));
        }
        previous[0] = previous[1];
        previous[1] = c;
    }
}

std::size_t signatureBits(qsizetype length)
{
    // A length of 1000 gives 500, rounded down to 256 bits; 20 gives 8, raised to 64; 10000 gives
    // 4096, cut to 2048.
    return std::clamp(std::bit_floor(std::size_t(std::max<qsizetype>(length / 2, 1))),
                      smallestSignature, largestSignature);
}

} // namespace

McpTextIndex::Probe::Probe(QStringView text)
{
    forEachTriple(text, [this](std::uint64_t triple) { triples_.push_back(triple); });
}

bool McpTextIndex::Row::nameMayContain(const Probe& probe) const
{
    // The top six bits of a digest pick one of the 64 bits, just as rowOf sets them. Title and
    // aliases share the word, so the runs found may be scattered over several names, and true
    // means no more than maybe.
    for (const std::uint64_t triple : probe.triples_)
        if (!(name & (std::uint64_t(1) << (triple >> 58))))
            return false;
    return true;
}

bool McpTextIndex::Row::textMayContain(const Probe& probe) const
{
    // Without text there are no words to index below. A probe without triples still passes, as it
    // can rule nothing out.
    if (text.empty())
        return probe.triples_.empty();
    // Four words make 256 bits, so the shift is 56 and the top eight bits of a digest number a bit
    // from 0 to 255; bit 200 is then bit 8 of word 3.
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
    // No row means nothing is known here, so the answer must be maybe.
    if (row == rows_.end() || row->id != id)
        return true;
    return row->textMayContain(probe);
}

std::optional<McpTextIndex::Row> McpTextIndex::rowOf(const core::ContentId& id,
                                                     const core::ContentObject* object)
{
    // update relies on this to drop the row of an object that is gone.
    if (!object)
        return std::nullopt;
    const std::set<QString>* aliases = object->kind() == core::ObjectKind::Entity
                                           ? &static_cast<const core::Entity&>(*object).aliases()
                                           : nullptr;
    return rowOf(id, object->kind(), object->aiExcluded(), objectTitle(object), aliases,
                 mentionSourceText(object));
}

std::optional<McpTextIndex::Row> McpTextIndex::rowOf(const core::ContentId& id,
                                                     core::ObjectKind kind, bool aiExcluded,
                                                     const QString& title,
                                                     const std::set<QString>* aliases,
                                                     QStringView text)
{
    if (title.isEmpty() && text.isEmpty())
        return std::nullopt;
    Row row{id, kind, aiExcluded, title, 0, {}};
    const auto signName = [&row](QStringView name) {
        forEachTriple(name, [&row](std::uint64_t triple) {
            row.name |= std::uint64_t(1) << (triple >> 58);
        });
    };
    signName(title);
    if (aliases)
        for (const QString& alias : *aliases)
            signName(alias);
    // The size is not stored apart: textMayContain works it out from the word count. A text that
    // is not empty gets at least one word, so an empty signature means no text, which
    // buildMentions and update rely on.
    if (!text.isEmpty()) {
        const std::size_t size = signatureBits(text.size());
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
    // The old mentions go with the old rows; the next mentionSources builds them anew.
    rows_.clear();
    mentions_.reset();
    const core::Project& project = *workspace.project();
    const MountedLibraries& libraries = workspace.libraries();
    const std::vector<core::ContentId> ids = libraries.allObjectIds(project);
    // Nearly every object has a row: room for all at once, none for growth.
    rows_.reserve(ids.size());
    // Rows are appended in the order of the ids, so the ids must come in ascending order.
    for (const core::ContentId& id : ids)
        if (auto row = rowOf(id, libraries.findObject(project, id)))
            rows_.push_back(std::move(*row));
}

McpLiveIndex::AheadBuild McpTextIndex::prepareBuild(const Workspace& workspace)
{
    // What the rows and the mentions read of each object, sharing the project's buffers.
    struct Source
    {
        core::ContentId id;
        core::ObjectKind kind;
        bool aiExcluded = false;
        QString title;
        std::set<QString> aliases;
        QByteArray body;
        std::vector<QByteArray> values;
    };
    struct Snapshot
    {
        std::vector<EntityNames> names;
        std::vector<Source> sources;
    };
    auto snapshot = std::make_shared<Snapshot>();
    textBytes_ = 0;
    const core::Project& project = *workspace.project();
    const MountedLibraries& libraries = workspace.libraries();
    snapshot->names = entityNames(project, &libraries);
    snapshot->sources.reserve(project.objects().size());
    libraries.forEachObject(project, [&snapshot, this](const core::ContentId& id,
                                                       const core::ContentObject& object) {
        Source source{id, object.kind(), object.aiExcluded(), objectTitle(&object), {}, {}, {}};
        if (object.kind() == core::ObjectKind::Document) {
            source.body = static_cast<const core::Document&>(object).bodyUtf8();
        } else if (object.kind() == core::ObjectKind::Entity) {
            const auto& entity = static_cast<const core::Entity&>(object);
            source.aliases = entity.aliases();
            source.values = storedFieldValues(entity);
        }
        textBytes_ += source.body.size();
        for (const QByteArray& value : source.values)
            textBytes_ += value.size();
        snapshot->sources.push_back(std::move(source));
    });
    // The job works from the snapshot and not from the project. It holds this, so the index must
    // outlive it, and it moves the snapshot out, so it can run just once.
    return [this, snapshot](const std::atomic_bool& cancelled) mutable {
        // Let go of on this thread, not on the one that takes the index.
        const std::shared_ptr<Snapshot> held = std::move(snapshot);
        const std::vector<Source>& sources = held->sources;
        MentionTable mentions(held->names);
        std::vector<std::optional<Row>> rows(sources.size());
        std::vector<SourceMentions> found(sources.size());
        // An item writes nothing but its own slot in rows and found, which keeps the order of the
        // sources whatever order the items run in. Recording into the shared table waits until all
        // are done.
        const bool done = core::forEachItem(
            sources.size(),
            [&](std::size_t i) {
                McpIndexes::letCallsGoFirst();
                const Source& source = sources[i];
                const bool entity = source.kind == core::ObjectKind::Entity;
                const QString text = entity ? fieldValuesText(source.values)
                                            : QString::fromUtf8(source.body);
                rows[i] = rowOf(source.id, source.kind, source.aiExcluded, source.title,
                                entity ? &source.aliases : nullptr, text);
                found[i] = mentions.mentionsIn(source.id, text);
            },
            &cancelled);
        // A cancelled job leaves rows_ and mentions_ as they were.
        if (!done)
            return;
        rows_.clear();
        rows_.reserve(rows.size());
        for (std::optional<Row>& row : rows)
            if (row)
                rows_.push_back(std::move(*row));
        for (std::size_t i = 0; i < found.size(); ++i)
            if (!found[i].empty())
                mentions.record(sources[i].id, std::move(found[i]));
        mentions_.emplace(std::move(mentions));
    };
}

void McpTextIndex::buildMentions(const Workspace& workspace)
{
    const core::Project& project = *workspace.project();
    const MountedLibraries& libraries = workspace.libraries();
    MentionTable mentions(entityNames(project, &libraries));
    // Walking the rows is enough: an object without a row had no text to scan.
    for (const Row& row : rows_) {
        if (row.text.empty())
            continue;
        const QString text = mentionSourceText(libraries.findObject(project, row.id));
        mentions.record(row.id, mentions.mentionsIn(row.id, text));
    }
    mentions_.emplace(std::move(mentions));
    // Every text was decoded once; give the memory back.
    releaseFreedMemory();
}

std::vector<core::ContentId> McpTextIndex::mentionSources(const Workspace& workspace,
                                                          const core::ContentId& entityId)
{
    if (!mentions_)
        buildMentions(workspace);
    return mentions_->sourcesOf(entityId);
}

void McpTextIndex::update(const Workspace& workspace, const std::set<core::ContentId>& changed)
{
    const core::Project& project = *workspace.project();
    const MountedLibraries& libraries = workspace.libraries();
    for (const core::ContentId& id : changed) {
        // One search gives both the row to replace or erase and the place where a new one keeps
        // the order.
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
    // Nothing to mend yet: the first mentionSources will build from the rows just updated.
    if (!mentions_)
        return;

    // A name that came or went can change what any text mentions, but only a text that
    // holds it; the probes rule the others out.
    std::vector<Probe> changedNames;
    // A name of fewer than three code points has no triples and excludes no text, so a single one
    // sends all rows with text to the rescan.
    bool shortName = false;
    // Must come before takeNames, which brings the table to the new names; the names that went
    // could not be told afterwards.
    const QStringList cameOrWent = mentions_->changedNames(project, &libraries, changed);
    mentions_->takeNames(project, &libraries, changed);
    for (const QString& name : cameOrWent) {
        Probe probe(name);
        shortName = shortName || probe.triples_.empty();
        changedNames.push_back(std::move(probe));
    }
    // Changed objects are scanned again whatever their names did, since their own text may differ.
    std::set<core::ContentId> rescan = changed;
    if (!changedNames.empty()) {
        for (const Row& row : rows_) {
            if (!row.text.empty()
                && (shortName || std::any_of(changedNames.begin(), changedNames.end(),
                                             [&row](const Probe& probe) {
                                                 return row.textMayContain(probe);
                                             })))
                rescan.insert(row.id);
        }
    }
    // The row signatures are current by now, so a false maybe costs a needless scan but no mention
    // is missed. Empty results are recorded too, unlike in prepareBuild, whose fresh table holds
    // no earlier entry for the id.
    for (const core::ContentId& id : rescan) {
        const QString text = mentionSourceText(libraries.findObject(project, id));
        mentions_->record(id, mentions_->mentionsIn(id, text));
    }
}

} // namespace ks::app

#include "app/text/quickopen.h"

#include "app/storage/mountedlibraries.h"
#include "app/formats/objecttitle.h"
#include "app/timeline/htmltext.h"
#include "core/changeset.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"

#include <QStringList>

#include <algorithm>
#include <cstring>

namespace ks::app {

namespace {

constexpr std::int32_t titleWordScore = 10;
constexpr std::int32_t textWordScore = 1;
constexpr std::int32_t titlePrefixScore = 25;
constexpr qsizetype snippetLead = 20;
constexpr qsizetype snippetLength = 80;
// Hits put in order at once past the first screenful.
constexpr std::size_t rankedAhead = 2000;

} // namespace

QuickOpenScope quickOpenScope(const core::Project* project, const MountedLibraries* libraries)
{
    return {project, libraries};
}

namespace {

// The searchable text of a stored body: a rich-text one is searched and shown as the words
// the writer sees, never its markup.
QString documentText(const QByteArray& body)
{
    return htmlToPlainText(QString::fromUtf8(body));
}

// An entity's field values in key order, then its aliases, each as stored: joined with single
// spaces they are its searchable text. Taking them copies no value.
QByteArrayList entityTextParts(const core::Entity& entity)
{
    QByteArrayList parts;
    for (const auto& [key, value] : entity.valuesUtf8())
        parts.append(value);
    for (const QString& alias : entity.aliases())
        parts.append(alias.toUtf8());
    return parts;
}

QString joinedText(const QByteArrayList& parts)
{
    return QString::fromUtf8(parts.join(' '));
}

} // namespace

QString quickOpenText(const core::ContentObject& object)
{
    if (object.kind() == core::ObjectKind::Document)
        return documentText(static_cast<const core::Document&>(object).bodyUtf8());
    if (object.kind() == core::ObjectKind::Entity)
        return joinedText(entityTextParts(static_cast<const core::Entity&>(object)));
    return {};
}

std::vector<QuickOpenResult> quickOpenSearch(const QuickOpenScope& scope, const QString& query,
                                             QuickOpenFilter filter)
{
    if (query.trimmed().isEmpty() || !scope.project)
        return {};
    return QuickOpenIndex(scope).search(query, filter);
}

// ---- The texts ---------------------------------------------------------------------------

namespace {

// A text shorter than this is read whole rather than kept a signature for.
constexpr qsizetype signatureFrom = 256;
constexpr unsigned signatureBits = 2048;

// The bit of a byte alone or of a pair of neighbouring bytes; pairs share bits, which only
// lets more texts be read.
std::uint16_t pieceBit(std::uint32_t piece)
{
    return std::uint16_t((piece * 2654435761u) >> 21) % signatureBits;
}

std::uint32_t singlePiece(unsigned char byte)
{
    return 0x10000u | byte;
}

std::uint32_t pairPiece(unsigned char first, unsigned char second)
{
    return (std::uint32_t(first) << 8) | second;
}

// Whether every surrogate of the text is one of a pair, so that UTF-8 says the same.
bool pairedSurrogates(const QString& text)
{
    const qsizetype size = text.size();
    for (qsizetype n = 0; n < size; ++n) {
        const QChar c = text[n];
        if (!c.isSurrogate())
            continue;
        if (!c.isHighSurrogate() || n + 1 >= size || !text[n + 1].isLowSurrogate())
            return false;
        ++n;
    }
    return true;
}

} // namespace

std::optional<QuickOpenTexts> QuickOpenTexts::make(const QuickOpenTextSources& sources,
                                                   const std::atomic_bool* cancelled)
{
    QuickOpenTexts texts;
    texts.texts_.resize(sources.candidates);
    // Lowering rarely changes the size much, and markup only takes from it.
    texts.lowered_.reserve(std::size_t(sources.bytes + sources.bytes / 16));
    texts.signatures_.reserve(std::size_t(std::ranges::count_if(
        sources.sources, [](const QuickOpenTextSources::Source& source) {
            qsizetype bytes = 0;
            for (const QByteArray& part : source.utf8)
                bytes += part.size();
            return bytes >= signatureFrom;
        })));
    for (const QuickOpenTextSources::Source& source : sources.sources) {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return std::nullopt;
        if (source.at >= sources.candidates)
            continue;
        const QString text = source.document ? documentText(source.utf8.value(0))
                                             : joinedText(source.utf8);
        texts.add(source.at, text.toLower());
    }
    if (texts.lowered_.capacity() - texts.lowered_.size() > texts.lowered_.size() / 8)
        texts.lowered_.shrink_to_fit();
    return texts;
}

void QuickOpenTexts::add(std::uint32_t at, const QString& lowered)
{
    Text& text = texts_[at];
    if (lowered.isEmpty())
        return;
    bool ascii = true;
    for (const QChar c : lowered)
        ascii = ascii && c.unicode() < 0x80;
    const QByteArray bytes = ascii ? lowered.toLatin1() : lowered.toUtf8();
    text.from = std::int64_t(lowered_.size());
    text.size = bytes.size();
    lowered_.insert(lowered_.end(), bytes.constData(), bytes.constData() + text.size);
    if (text.size < signatureFrom)
        return;
    Signature signature{};
    const auto note = [&](std::uint32_t piece) {
        const std::uint16_t bit = pieceBit(piece);
        signature[bit / 64] |= std::uint64_t(1) << (bit % 64);
    };
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    for (std::int64_t n = 0; n < text.size; ++n) {
        note(singlePiece(data[n]));
        if (n + 1 < text.size)
            note(pairPiece(data[n], data[n + 1]));
    }
    text.signature = std::int32_t(signatures_.size());
    signatures_.push_back(signature);
}

QuickOpenTexts::Word QuickOpenTexts::prepare(const QString& loweredWord)
{
    Word word;
    word.utf16 = loweredWord;
    word.utf8Exact = pairedSurrogates(loweredWord);
    word.utf8 = loweredWord.toUtf8();
    const auto* bytes = reinterpret_cast<const unsigned char*>(word.utf8.constData());
    const qsizetype size = word.utf8.size();
    if (size == 1)
        word.bits.push_back(pieceBit(singlePiece(bytes[0])));
    for (qsizetype n = 0; n + 1 < size; ++n)
        word.bits.push_back(pieceBit(pairPiece(bytes[n], bytes[n + 1])));
    std::ranges::sort(word.bits);
    const auto [last, end] = std::ranges::unique(word.bits);
    word.bits.erase(last, end);
    return word;
}

bool QuickOpenTexts::holds(std::uint32_t at, const Word& word) const
{
    if (at >= texts_.size())
        return false;
    const Text& text = texts_[at];
    if (text.size == 0 || word.utf8.isEmpty())
        return false;
    const char* lowered = (text.edited ? edited_.data() : lowered_.data()) + text.from;
    // Half a surrogate pair has no UTF-8 of its own: such a word is looked for in the text
    // read back as UTF-16, where it may be half of one of its pairs.
    if (!word.utf8Exact)
        return QString::fromUtf8(lowered, qsizetype(text.size)).contains(word.utf16);
    if (text.signature >= 0) {
        const Signature& signature =
            (text.edited ? editedSignatures_ : signatures_)[std::size_t(text.signature)];
        for (const std::uint16_t bit : word.bits) {
            if (!(signature[bit / 64] >> (bit % 64) & 1))
                return false;
        }
    }
    return memmem(lowered, std::size_t(text.size), word.utf8.constData(),
                  std::size_t(word.utf8.size())) != nullptr;
}

std::size_t QuickOpenTexts::bytes() const
{
    return texts_.capacity() * sizeof(Text) + lowered_.capacity() +
           signatures_.capacity() * sizeof(Signature) + edited_.capacity() +
           editedSignatures_.capacity() * sizeof(Signature);
}

void QuickOpenTexts::replace(const std::vector<std::uint32_t>& rows, const QuickOpenTexts& made)
{
    for (std::size_t n = 0; n < rows.size(); ++n) {
        const std::uint32_t at = rows[n];
        if (at >= texts_.size())
            texts_.resize(std::size_t(at) + 1);
        Text& text = texts_[at];
        // An edited text's signature is used again; the large block's stay where they are,
        // as its bytes do, and go with it.
        const std::int32_t reusable = text.edited ? text.signature : -1;
        if (text.edited)
            editedGarbage_ += text.size;
        text = {};
        const Text* from = n < made.texts_.size() ? &made.texts_[n] : nullptr;
        if (!from || from->size == 0)
            continue;
        const char* bytes = (from->edited ? made.edited_.data() : made.lowered_.data()) + from->from;
        text.edited = true;
        text.from = std::int64_t(edited_.size());
        text.size = from->size;
        edited_.insert(edited_.end(), bytes, bytes + from->size);
        if (from->signature < 0)
            continue;
        const Signature& signature = (from->edited ? made.editedSignatures_
                                                   : made.signatures_)[std::size_t(from->signature)];
        if (reusable >= 0) {
            text.signature = reusable;
            editedSignatures_[std::size_t(reusable)] = signature;
        } else {
            text.signature = std::int32_t(editedSignatures_.size());
            editedSignatures_.push_back(signature);
        }
    }
    if (editedGarbage_ > std::int64_t(edited_.size()) / 2)
        compactEdited();
}

void QuickOpenTexts::compactEdited()
{
    std::vector<char> kept;
    std::vector<Signature> keptSignatures;
    kept.reserve(edited_.size() - std::size_t(editedGarbage_));
    for (Text& text : texts_) {
        if (!text.edited)
            continue;
        const auto from = edited_.begin() + std::ptrdiff_t(text.from);
        text.from = std::int64_t(kept.size());
        kept.insert(kept.end(), from, from + std::ptrdiff_t(text.size));
        if (text.signature >= 0) {
            keptSignatures.push_back(editedSignatures_[std::size_t(text.signature)]);
            text.signature = std::int32_t(keptSignatures.size() - 1);
        }
    }
    edited_ = std::move(kept);
    editedSignatures_ = std::move(keptSignatures);
    editedGarbage_ = 0;
}

// ---- The index ---------------------------------------------------------------------------

// ---- The titles --------------------------------------------------------------------------

QuickOpenTitles::QuickOpenTitles(const QuickOpenScope& scope) : scope_(scope)
{
    built_ = !scope_.project;
}

void QuickOpenTitles::take(Row& row, const core::ContentObject& found)
{
    row.document = found.kind() == core::ObjectKind::Document;
    row.entity = found.kind() == core::ObjectKind::Entity;
    row.live = true;
    row.title = objectTitle(&found);
    row.lowerTitle = row.title.toLower();
}

bool QuickOpenTitles::before(std::uint32_t a, std::uint32_t b) const
{
    const Row& rowA = rows_[a];
    const Row& rowB = rows_[b];
    if (rowA.title != rowB.title)
        return rowA.title < rowB.title;
    return rowA.id < rowB.id;
}

void QuickOpenTitles::placeInOrder(std::vector<std::uint32_t> rows)
{
    const auto less = [this](std::uint32_t a, std::uint32_t b) { return before(a, b); };
    std::ranges::sort(rows, less);
    std::vector<std::uint32_t> merged;
    merged.reserve(order_.size() + rows.size());
    auto from = order_.cbegin();
    for (const std::uint32_t row : rows) {
        const auto to = std::upper_bound(from, order_.cend(), row, less);
        merged.insert(merged.end(), from, to);
        merged.push_back(row);
        from = to;
    }
    merged.insert(merged.end(), from, order_.cend());
    order_ = std::move(merged);
    rank_.resize(rows_.size());
    for (std::size_t n = 0; n < order_.size(); ++n)
        rank_[order_[n]] = std::uint32_t(n);
}

bool QuickOpenTitles::build(std::size_t count)
{
    if (built_)
        return true;
    const std::size_t first = rows_.size();
    const auto placeTaken = [this, first] {
        std::vector<std::uint32_t> taken(rows_.size() - first);
        for (std::size_t n = 0; n < taken.size(); ++n)
            taken[n] = std::uint32_t(first + n);
        placeInOrder(std::move(taken));
    };
    const core::Project& project = *scope_.project;
    const auto add = [this](const core::ContentId& id, const core::ContentObject& found) {
        Row row;
        row.id = id;
        take(row, found);
        rowOf_.emplace_back(id, std::uint32_t(rows_.size()));
        rows_.push_back(std::move(row));
    };
    // Libraries mounted between two slices are found by the next follow, which takes all
    // again.
    if (rows_.empty())
        withLibraries_ = scope_.libraries && !scope_.libraries->isEmpty();
    if (withLibraries_) {
        const std::vector<core::ContentId> ids = scope_.libraries->allObjectIds(project);
        rows_.reserve(ids.size());
        rowOf_.reserve(ids.size());
        for (const core::ContentId& id : ids) {
            if (const core::ContentObject* found = scope_.libraries->findObject(project, id))
                add(id, *found);
        }
        placeTaken();
        built_ = true;
        return true;
    }
    // The project's own objects come in id order already; looking each up by its id again
    // would cost a large project more than the rest. A slice goes on after the last object
    // taken, wherever the objects went meanwhile: the edits handed to follow say the rest.
    const auto& objects = project.objects();
    if (rows_.empty()) {
        rows_.reserve(objects.size());
        rowOf_.reserve(objects.size());
    }
    auto next = rowOf_.empty() ? objects.begin() : objects.upper_bound(rowOf_.back().first);
    for (std::size_t taken = 0; next != objects.end() && taken < count; ++next, ++taken)
        add(next->first, *next->second);
    placeTaken();
    built_ = next == objects.end();
    return built_;
}

void QuickOpenTitles::rebuild()
{
    rows_.clear();
    rowOf_.clear();
    order_.clear();
    rank_.clear();
    built_ = !scope_.project;
    build(std::size_t(-1));
}

std::optional<std::vector<std::uint32_t>> QuickOpenTitles::follow(const core::ChangeSet& edits)
{
    build(std::size_t(-1));
    if (!scope_.project || edits.everything() || withLibraries_ ||
        (scope_.libraries && !scope_.libraries->isEmpty())) {
        rebuild();
        return std::nullopt;
    }
    std::vector<std::uint32_t> changed;
    for (const core::ContentId& id : edits.objects()) {
        const core::ContentObject* found = scope_.project->find(id);
        const auto at = std::lower_bound(
            rowOf_.begin(), rowOf_.end(), id,
            [](const std::pair<core::ContentId, std::uint32_t>& row,
               const core::ContentId& wanted) { return row.first < wanted; });
        const bool listed = at != rowOf_.end() && at->first == id;
        if (listed && found) {
            take(rows_[at->second], *found);
            changed.push_back(at->second);
        } else if (listed) {
            rows_[at->second] = {};
            changed.push_back(at->second);
            rowOf_.erase(at);
        } else if (found) {
            Row row;
            row.id = id;
            take(row, *found);
            changed.push_back(std::uint32_t(rows_.size()));
            rowOf_.insert(at, {id, std::uint32_t(rows_.size())});
            rows_.push_back(std::move(row));
        }
    }
    // The changed rows leave the order and the live ones go back to their new places.
    std::vector<std::uint32_t> moved = changed;
    std::ranges::sort(moved);
    const auto [last, end] = std::ranges::unique(moved);
    moved.erase(last, end);
    std::erase_if(order_, [&moved](std::uint32_t row) {
        return std::ranges::binary_search(moved, row);
    });
    std::erase_if(moved, [this](std::uint32_t row) { return !rows_[row].live; });
    placeInOrder(std::move(moved));
    return changed;
}

const core::ContentObject* QuickOpenTitles::object(std::uint32_t at) const
{
    if (at >= rows_.size() || !rows_[at].live || !scope_.project)
        return nullptr;
    const core::Project& project = *scope_.project;
    return scope_.libraries ? scope_.libraries->findObject(project, rows_[at].id)
                            : project.find(rows_[at].id);
}

// ---- The index ---------------------------------------------------------------------------

QuickOpenIndex::QuickOpenIndex(const QuickOpenScope& scope)
    : QuickOpenIndex(std::make_shared<QuickOpenTitles>(scope))
{
}

QuickOpenIndex::QuickOpenIndex(std::shared_ptr<QuickOpenTitles> titles)
    : titles_(titles ? std::move(titles) : std::make_shared<QuickOpenTitles>(QuickOpenScope{}))
{
    titles_->build(std::size_t(-1));
    sources_.candidates = titles_->size();
}

std::optional<QuickOpenTextSources::Source> QuickOpenIndex::textSource(std::uint32_t at) const
{
    const Candidate& candidate = titles_->row(at);
    if (!candidate.document && !candidate.entity)
        return std::nullopt;
    const core::ContentObject* found = titles_->object(at);
    if (!found || found->kind() != (candidate.document ? core::ObjectKind::Document
                                                       : core::ObjectKind::Entity))
        return std::nullopt;
    // Taken as stored, sharing the project's buffers: turning them into lowered text is the
    // slow part, left for when (and where) the texts are made.
    QByteArrayList parts;
    if (candidate.document)
        parts.append(static_cast<const core::Document&>(*found).bodyUtf8());
    else
        parts = entityTextParts(static_cast<const core::Entity&>(*found));
    return QuickOpenTextSources::Source{at, std::move(parts), candidate.document};
}

bool QuickOpenIndex::gatherTextSources(std::size_t count)
{
    const std::size_t size = titles_->size();
    const std::size_t end = gathered_ + std::min(count, size - gathered_);
    for (; gathered_ < end; ++gathered_) {
        std::optional<QuickOpenTextSources::Source> source = textSource(std::uint32_t(gathered_));
        if (!source)
            continue;
        qsizetype bytes = 0;
        for (const QByteArray& part : source->utf8)
            bytes += part.size();
        if (bytes > 0) {
            sources_.bytes += bytes;
            sources_.sources.push_back(std::move(*source));
        }
    }
    sources_.candidates = std::max(sources_.candidates, size);
    return gathered_ == size;
}

QuickOpenTextSources QuickOpenIndex::takeTextSources()
{
    QuickOpenTextSources taken = std::move(sources_);
    sources_ = {};
    sources_.candidates = titles_->size();
    return taken;
}

void QuickOpenIndex::takeTexts(QuickOpenTexts texts)
{
    texts_ = std::move(texts);
    steps_.clear();
    foundCurrent_ = false;
}

bool QuickOpenIndex::follow(const core::ChangeSet& edits)
{
    const std::optional<std::vector<std::uint32_t>> changed = titles_->follow(edits);
    if (!changed) {
        steps_.clear();
        foundCurrent_ = false;
        texts_.reset();
        stale_.clear();
        sources_ = {};
        sources_.candidates = titles_->size();
        gathered_ = 0;
        textsElsewhere_ = false;
        return false;
    }
    // Rows left unused are never searched again; the others are made again, even those
    // whose texts are still being made from what was gathered before the edit.
    for (const std::uint32_t at : *changed) {
        if (titles_->row(at).live)
            stale_.push_back(at);
    }
    followInSteps(*changed);
    if (texts_ && !textsElsewhere_)
        remakeStaleTexts();
    return true;
}

QuickOpenTextSources QuickOpenIndex::takeStaleTextSources(std::vector<std::uint32_t>& rows)
{
    rows.clear();
    QuickOpenTextSources taken;
    if (!texts_)
        return taken;
    std::ranges::sort(stale_);
    const auto [last, end] = std::ranges::unique(stale_);
    stale_.erase(last, end);
    rows = std::exchange(stale_, {});
    for (std::uint32_t n = 0; n < rows.size(); ++n) {
        std::optional<QuickOpenTextSources::Source> source = textSource(rows[n]);
        if (!source)
            continue;
        source->at = n;
        for (const QByteArray& part : source->utf8)
            taken.bytes += part.size();
        taken.sources.push_back(std::move(*source));
    }
    taken.candidates = rows.size();
    return taken;
}

void QuickOpenIndex::updateTexts(const std::vector<std::uint32_t>& rows,
                                 const QuickOpenTexts& made)
{
    if (!texts_)
        return;
    texts_->replace(rows, made);
    followInSteps(rows);
}

void QuickOpenIndex::remakeStaleTexts()
{
    std::vector<std::uint32_t> rows;
    const QuickOpenTextSources sources = takeStaleTextSources(rows);
    if (!rows.empty())
        updateTexts(rows, *QuickOpenTexts::make(sources));
}

std::vector<QuickOpenResult> QuickOpenIndex::search(const QString& query, QuickOpenFilter filter,
                                                    qsizetype limit)
{
    find(query, filter);
    return results(0, limit < 0 ? found_.size() : std::size_t(limit));
}

std::size_t QuickOpenIndex::find(const QString& query, QuickOpenFilter filter)
{
    const QString needle = query.trimmed().toLower();
    if (filter > 2)
        filter = 0;
    if (!needle.isEmpty() && titles_->scope().project) {
        if (!texts_ && !textsElsewhere_) {
            gatherTextSources(titles_->size());
            takeTexts(*QuickOpenTexts::make(takeTextSources()));
        }
        if (texts_ && !textsElsewhere_)
            remakeStaleTexts();
        // The same query again, after edits: what it found was brought up to date with
        // them, and keeps the rows it ranked.
        if (foundCurrent_ && needle == foundNeedle_ && filter == foundFilter_)
            return found_.size();
    }
    found_.clear();
    ranked_ = 0;
    firstWord_.clear();
    foundCurrent_ = false;
    if (needle.isEmpty() || !titles_->scope().project) {
        steps_.clear();
        return 0;
    }
    // Only the space separates words: a tab typed into the query is part of a word.
    const QStringList words = needle.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    firstWord_ = words.front();

    // Each word of a longer query holds a word of the shorter one it extends, so whatever it
    // finds the shorter one found too, when both looked at the same texts.
    const bool withTexts = texts_.has_value();
    if (stepsFilter_ != filter || stepsSearchedTexts_ != withTexts)
        steps_.clear();
    stepsFilter_ = filter;
    stepsSearchedTexts_ = withTexts;
    while (!steps_.empty() && !needle.startsWith(steps_.back().needle))
        steps_.pop_back();
    if (steps_.empty() || steps_.back().needle != needle) {
        const Query prepared = prepare(needle);
        std::vector<Hit> hits;
        const auto consider = [&](std::uint32_t at) {
            if (const std::optional<std::int32_t> score = this->score(at, prepared))
                hits.push_back({at, *score});
        };
        if (steps_.empty()) {
            for (std::uint32_t at = 0; at < titles_->size(); ++at) {
                if (admits(titles_->row(at), filter))
                    consider(at);
            }
        } else {
            for (const Hit& earlier : steps_.back().hits)
                consider(earlier.at);
        }
        steps_.push_back({needle, std::move(hits)});
    }
    found_ = steps_.back().hits;
    foundNeedle_ = needle;
    foundFilter_ = filter;
    foundCurrent_ = true;
    return found_.size();
}

QuickOpenIndex::Query QuickOpenIndex::prepare(const QString& needle) const
{
    Query query;
    query.needle = needle;
    // Only the space separates words: a tab typed into the query is part of a word.
    query.words = needle.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (texts_) {
        for (const QString& word : query.words)
            query.prepared.push_back(QuickOpenTexts::prepare(word));
    }
    return query;
}

bool QuickOpenIndex::admits(const Candidate& candidate, QuickOpenFilter filter)
{
    return candidate.live && (filter != 1 || candidate.document) &&
           (filter != 2 || candidate.entity);
}

std::optional<std::int32_t> QuickOpenIndex::score(std::uint32_t at, const Query& query) const
{
    const Candidate& candidate = titles_->row(at);
    std::int32_t score = 0;
    for (qsizetype w = 0; w < query.words.size(); ++w) {
        if (candidate.lowerTitle.contains(query.words[w]))
            score += titleWordScore;
        else if (texts_ && !query.prepared.empty() &&
                 texts_->holds(at, query.prepared[std::size_t(w)]))
            score += textWordScore;
        else
            return std::nullopt;
    }
    if (candidate.lowerTitle.startsWith(query.needle))
        score += titlePrefixScore;
    return score;
}

void QuickOpenIndex::followInSteps(std::vector<std::uint32_t> rows)
{
    if (steps_.empty() || rows.empty())
        return;
    if (stepsSearchedTexts_ != texts_.has_value()) {
        steps_.clear();
        foundCurrent_ = false;
        return;
    }
    // What each step found is the same for every other row: the changed ones are taken out
    // and looked at again. The order of a step's hits is the ranking's business.
    std::ranges::sort(rows);
    const auto changed = [&rows](const Hit& hit) {
        return std::ranges::binary_search(rows, hit.at);
    };
    std::vector<Hit> added;
    for (Step& step : steps_) {
        std::erase_if(step.hits, changed);
        const Query query = prepare(step.needle);
        added.clear();
        for (const std::uint32_t at : rows) {
            if (!admits(titles_->row(at), stepsFilter_))
                continue;
            if (const std::optional<std::int32_t> score = this->score(at, query))
                added.push_back({at, *score});
        }
        step.hits.insert(step.hits.end(), added.begin(), added.end());
    }
    // The last find (the last step's query) keeps the rows it ranked: those that changed
    // leave them, and a changed one that ranks among them goes to its place there; the others
    // stay behind every ranked one, as ranking leaves them.
    std::size_t rankedLeft = 0;
    for (std::size_t n = 0; n < ranked_ && n < found_.size(); ++n)
        rankedLeft += changed(found_[n]) ? 0 : 1;
    std::erase_if(found_, changed);
    ranked_ = std::min(rankedLeft, found_.size());
    for (const Hit& hit : added) {
        const auto rankedEnd = found_.begin() + std::ptrdiff_t(ranked_);
        if (ranked_ > 0 && better(hit, found_[ranked_ - 1])) {
            found_.insert(std::upper_bound(found_.begin(), rankedEnd, hit,
                                           [this](const Hit& a, const Hit& b) {
                                               return better(a, b);
                                           }),
                          hit);
            ++ranked_;
        } else {
            found_.push_back(hit);
        }
    }
}

bool QuickOpenIndex::better(const Hit& a, const Hit& b) const
{
    if (a.score != b.score)
        return a.score > b.score;
    // By title, and equal titles in id order, as a stable sort of the whole list would: the
    // titles keep that order for every live row, and a hit is one.
    return titles_->rank(a.at) < titles_->rank(b.at);
}

std::vector<QuickOpenResult> QuickOpenIndex::results(std::size_t from, std::size_t count)
{
    std::vector<QuickOpenResult> results;
    if (from >= found_.size())
        return results;
    const std::size_t end = from + std::min(count, found_.size() - from);
    // Only the rows asked for are put in order: the first screenful of a short query on a
    // large project costs a pass over the hits, not a sort of them all. Later rows are put in
    // order a batch ahead, so that asking for a few at a time costs no pass each.
    if (ranked_ < end) {
        const std::size_t upTo =
            from == 0 ? end : std::min(found_.size(), std::max(end, ranked_ + rankedAhead));
        const auto at = [this](std::size_t n) { return found_.begin() + std::ptrdiff_t(n); };
        std::partial_sort(at(ranked_), at(upTo), found_.end(),
                          [this](const Hit& a, const Hit& b) { return better(a, b); });
        ranked_ = upTo;
    }
    results.reserve(end - from);
    for (std::size_t n = from; n < end; ++n) {
        const Candidate& candidate = titles_->row(found_[n].at);
        results.push_back({candidate.id, candidate.title, snippet(found_[n].at), found_[n].score});
    }
    return results;
}

QString QuickOpenIndex::snippet(std::uint32_t row) const
{
    // Made from the object as it is now, only for the rows shown.
    const core::ContentObject* found = titles_->object(row);
    if (!found)
        return {};
    const QString text = quickOpenText(*found);
    if (text.isEmpty())
        return {};
    const qsizetype at = text.toLower().indexOf(firstWord_);
    const qsizetype start = at > snippetLead ? at - snippetLead : 0;
    // Full lower-casing can change the length of a few characters; the offset is taken from
    // the lowered text and clamped to the original.
    return text.mid(std::min(start, text.size()), snippetLength).simplified();
}

} // namespace ks::app

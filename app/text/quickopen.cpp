#include "app/text/quickopen.h"

#include "app/storage/mountedlibraries.h"
#include "app/formats/objecttitle.h"
#include "app/timeline/htmltext.h"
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
    const char* lowered = lowered_.data() + text.from;
    // Half a surrogate pair has no UTF-8 of its own: such a word is looked for in the text
    // read back as UTF-16, where it may be half of one of its pairs.
    if (!word.utf8Exact)
        return QString::fromUtf8(lowered, qsizetype(text.size)).contains(word.utf16);
    if (text.signature >= 0) {
        const Signature& signature = signatures_[std::size_t(text.signature)];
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
           signatures_.capacity() * sizeof(Signature);
}

// ---- The index ---------------------------------------------------------------------------

QuickOpenIndex::QuickOpenIndex(const QuickOpenScope& scope) : scope_(scope)
{
    if (!scope_.project)
        return;
    const core::Project& project = *scope_.project;
    const auto add = [this](const core::ContentId& id, const core::ContentObject& found) {
        Candidate candidate;
        candidate.id = id;
        candidate.document = found.kind() == core::ObjectKind::Document;
        candidate.entity = found.kind() == core::ObjectKind::Entity;
        candidate.title = objectTitle(&found);
        candidate.lowerTitle = candidate.title.toLower();
        candidates_.push_back(std::move(candidate));
    };
    if (!scope_.libraries || scope_.libraries->isEmpty()) {
        // The project's own objects come in id order already; looking each up by its id
        // again would cost a large project more than the rest of the index.
        candidates_.reserve(project.objects().size());
        for (const auto& [id, found] : project.objects())
            add(id, *found);
    } else {
        const std::vector<core::ContentId> ids = scope_.libraries->allObjectIds(project);
        candidates_.reserve(ids.size());
        for (const core::ContentId& id : ids) {
            if (const core::ContentObject* found = scope_.libraries->findObject(project, id))
                add(id, *found);
        }
    }
    sources_.candidates = candidates_.size();
}

bool QuickOpenIndex::gatherTextSources(std::size_t count)
{
    const std::size_t end = gathered_ + std::min(count, candidates_.size() - gathered_);
    for (; gathered_ < end; ++gathered_) {
        const Candidate& candidate = candidates_[gathered_];
        if (!candidate.document && !candidate.entity)
            continue;
        // The edit that took an object away rebuilds the index; until then it has no text.
        const core::ContentObject* found = object(candidate);
        if (!found || found->kind() != (candidate.document ? core::ObjectKind::Document
                                                           : core::ObjectKind::Entity))
            continue;
        // Taken as stored, sharing the project's buffers: turning them into lowered text is
        // the slow part, left for when (and where) the texts are made.
        QByteArrayList parts;
        if (candidate.document)
            parts.append(static_cast<const core::Document&>(*found).bodyUtf8());
        else
            parts = entityTextParts(static_cast<const core::Entity&>(*found));
        qsizetype bytes = 0;
        for (const QByteArray& part : parts)
            bytes += part.size();
        if (bytes > 0) {
            sources_.bytes += bytes;
            sources_.sources.push_back({std::uint32_t(gathered_), std::move(parts),
                                        candidate.document});
        }
    }
    return gathered_ == candidates_.size();
}

QuickOpenTextSources QuickOpenIndex::takeTextSources()
{
    QuickOpenTextSources taken = std::move(sources_);
    sources_ = {};
    sources_.candidates = candidates_.size();
    return taken;
}

void QuickOpenIndex::takeTexts(QuickOpenTexts texts)
{
    texts_ = std::move(texts);
    steps_.clear();
}

const core::ContentObject* QuickOpenIndex::object(const Candidate& candidate) const
{
    const core::Project& project = *scope_.project;
    return scope_.libraries ? scope_.libraries->findObject(project, candidate.id)
                            : project.find(candidate.id);
}

std::vector<QuickOpenResult> QuickOpenIndex::search(const QString& query, QuickOpenFilter filter,
                                                    qsizetype limit)
{
    find(query, filter);
    return results(0, limit < 0 ? found_.size() : std::size_t(limit));
}

std::size_t QuickOpenIndex::find(const QString& query, QuickOpenFilter filter)
{
    found_.clear();
    ranked_ = 0;
    firstWord_.clear();
    const QString needle = query.trimmed().toLower();
    if (filter > 2)
        filter = 0;
    if (needle.isEmpty() || !scope_.project) {
        steps_.clear();
        return 0;
    }
    // Only the space separates words: a tab typed into the query is part of a word.
    const QStringList words = needle.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    firstWord_ = words.front();
    if (!texts_ && !textsElsewhere_) {
        gatherTextSources(candidates_.size());
        takeTexts(*QuickOpenTexts::make(takeTextSources()));
    }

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
        std::vector<QuickOpenTexts::Word> prepared;
        if (withTexts) {
            for (const QString& word : words)
                prepared.push_back(QuickOpenTexts::prepare(word));
        }
        std::vector<Hit> hits;
        const auto consider = [&](std::uint32_t at) {
            const Candidate& candidate = candidates_[at];
            std::int32_t score = 0;
            for (qsizetype w = 0; w < words.size(); ++w) {
                if (candidate.lowerTitle.contains(words[w]))
                    score += titleWordScore;
                else if (withTexts && texts_->holds(at, prepared[std::size_t(w)]))
                    score += textWordScore;
                else
                    return;
            }
            if (candidate.lowerTitle.startsWith(needle))
                score += titlePrefixScore;
            hits.push_back({at, score});
        };
        if (steps_.empty()) {
            for (std::uint32_t at = 0; at < candidates_.size(); ++at) {
                const Candidate& candidate = candidates_[at];
                if ((filter == 1 && !candidate.document) || (filter == 2 && !candidate.entity))
                    continue;
                consider(at);
            }
        } else {
            for (const Hit& earlier : steps_.back().hits)
                consider(earlier.at);
        }
        steps_.push_back({needle, std::move(hits)});
    }
    found_ = steps_.back().hits;
    return found_.size();
}

bool QuickOpenIndex::better(const Hit& a, const Hit& b) const
{
    if (a.score != b.score)
        return a.score > b.score;
    const QString& titleA = candidates_[a.at].title;
    const QString& titleB = candidates_[b.at].title;
    if (titleA != titleB)
        return titleA < titleB;
    // Equal score and title keep id order, as a stable sort of the whole list would.
    return a.at < b.at;
}

std::vector<QuickOpenResult> QuickOpenIndex::results(std::size_t from, std::size_t count)
{
    std::vector<QuickOpenResult> results;
    if (from >= found_.size())
        return results;
    const std::size_t end = from + std::min(count, found_.size() - from);
    // Only the rows asked for are put in order: the first screenful of a short query on a
    // large project costs a pass over the hits, not a sort of them all.
    if (ranked_ < end) {
        const auto at = [this](std::size_t n) { return found_.begin() + std::ptrdiff_t(n); };
        std::partial_sort(at(ranked_), at(end), found_.end(),
                          [this](const Hit& a, const Hit& b) { return better(a, b); });
        ranked_ = end;
    }
    results.reserve(end - from);
    for (std::size_t n = from; n < end; ++n) {
        const Candidate& candidate = candidates_[found_[n].at];
        results.push_back({candidate.id, candidate.title, snippet(candidate), found_[n].score});
    }
    return results;
}

QString QuickOpenIndex::snippet(const Candidate& candidate) const
{
    // Made from the object as it is now, only for the rows shown.
    const core::ContentObject* found = object(candidate);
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

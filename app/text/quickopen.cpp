#include "app/text/quickopen.h"

#include "app/storage/mountedlibraries.h"
#include "app/formats/objecttitle.h"
#include "app/timeline/htmltext.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"

#include <QStringList>

#include <algorithm>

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

QString quickOpenText(const core::ContentObject& object)
{
    // A rich-text body is searched and shown as the words the writer sees, never its markup.
    if (object.kind() == core::ObjectKind::Document)
        return htmlToPlainText(static_cast<const core::Document&>(object).body());
    if (object.kind() == core::ObjectKind::Entity) {
        const auto& entity = static_cast<const core::Entity&>(object);
        QStringList parts;
        for (const auto& [key, value] : entity.values())
            parts.append(value);
        for (const QString& alias : entity.aliases())
            parts.append(alias);
        return parts.join(QLatin1Char(' '));
    }
    return {};
}

std::vector<QuickOpenResult> quickOpenSearch(const QuickOpenScope& scope, const QString& query,
                                             QuickOpenFilter filter)
{
    if (query.trimmed().isEmpty() || !scope.project)
        return {};
    return QuickOpenIndex(scope).search(query, filter);
}

QuickOpenIndex::QuickOpenIndex(const QuickOpenScope& scope) : scope_(scope)
{
    if (!scope_.project)
        return;
    const core::Project& project = *scope_.project;
    const std::vector<core::ContentId> ids =
        scope_.libraries ? scope_.libraries->allObjectIds(project) : project.ids();
    candidates_.reserve(ids.size());
    for (const core::ContentId& id : ids) {
        const core::ContentObject* found =
            scope_.libraries ? scope_.libraries->findObject(project, id) : project.find(id);
        if (!found)
            continue;
        Candidate candidate;
        candidate.id = id;
        candidate.document = found->kind() == core::ObjectKind::Document;
        candidate.entity = found->kind() == core::ObjectKind::Entity;
        candidate.title = objectTitle(found);
        candidate.lowerTitle = candidate.title.toLower();
        candidates_.push_back(std::move(candidate));
    }
}

const core::ContentObject* QuickOpenIndex::object(const Candidate& candidate) const
{
    const core::Project& project = *scope_.project;
    return scope_.libraries ? scope_.libraries->findObject(project, candidate.id)
                            : project.find(candidate.id);
}

const QString& QuickOpenIndex::text(Candidate& candidate)
{
    if (!candidate.text) {
        const core::ContentObject* found = object(candidate);
        candidate.text = found ? quickOpenText(*found) : QString();
    }
    return *candidate.text;
}

const QString& QuickOpenIndex::lowerText(Candidate& candidate)
{
    if (!candidate.lowerText) {
        // Only the lowered text is kept for every object searched; the text in its own letter
        // case is kept for those whose snippet is shown.
        if (candidate.text) {
            candidate.lowerText = candidate.text->toLower();
        } else {
            const core::ContentObject* found = object(candidate);
            candidate.lowerText = found ? quickOpenText(*found).toLower() : QString();
        }
    }
    return *candidate.lowerText;
}

namespace {

constexpr std::size_t pieceBuckets = 1 << 16;

// The bucket of a character alone (first 0) or of a pair of neighbouring ones; exact for
// ASCII text, shared by some other pairs, which only widens what is searched.
std::size_t pieceBucket(char16_t first, char16_t second)
{
    return ((std::size_t(first) << 8) ^ second) & (pieceBuckets - 1);
}

// The buckets of the characters and pairs a word needs, without repeats.
std::vector<std::size_t> wordBuckets(const QString& word)
{
    std::vector<std::size_t> buckets;
    const auto* chars = reinterpret_cast<const char16_t*>(word.constData());
    if (word.size() == 1)
        buckets.push_back(pieceBucket(0, chars[0]));
    for (qsizetype n = 0; n + 1 < word.size(); ++n)
        buckets.push_back(pieceBucket(chars[n], chars[n + 1]));
    std::ranges::sort(buckets);
    const auto [last, end] = std::ranges::unique(buckets);
    buckets.erase(last, end);
    return buckets;
}

} // namespace

void QuickOpenIndex::indexTexts()
{
    if (textsIndexed_)
        return;
    textsIndexed_ = true;
    textPieces_.assign(pieceBuckets, {});
    // The last candidate each bucket was noted for, so that each is noted once per text.
    std::vector<std::uint32_t> noted(pieceBuckets, std::uint32_t(-1));
    const auto note = [&](std::size_t bucket, std::uint32_t at) {
        if (noted[bucket] != at) {
            noted[bucket] = at;
            textPieces_[bucket].push_back(at);
        }
    };
    for (std::uint32_t at = 0; at < candidates_.size(); ++at) {
        const QString& lowered = lowerText(candidates_[at]);
        const auto* chars = reinterpret_cast<const char16_t*>(lowered.constData());
        for (qsizetype n = 0; n < lowered.size(); ++n) {
            note(pieceBucket(0, chars[n]), at);
            if (n + 1 < lowered.size())
                note(pieceBucket(chars[n], chars[n + 1]), at);
        }
    }
}

std::vector<bool> QuickOpenIndex::mayHoldInText(const QString& word)
{
    indexTexts();
    const std::vector<std::size_t> buckets = wordBuckets(word);
    std::vector<std::uint16_t> held(candidates_.size(), 0);
    for (const std::size_t bucket : buckets) {
        for (const std::uint32_t at : textPieces_[bucket])
            ++held[at];
    }
    std::vector<bool> may(candidates_.size(), false);
    for (std::size_t at = 0; at < held.size(); ++at)
        may[at] = held[at] == buckets.size();
    return may;
}

std::vector<QuickOpenResult> QuickOpenIndex::search(const QString& query, QuickOpenFilter filter,
                                                    qsizetype limit)
{
    std::vector<QuickOpenResult> results;
    const QString needle = query.trimmed().toLower();
    if (filter > 2)
        filter = 0;
    if (needle.isEmpty() || !scope_.project) {
        steps_.clear();
        return results;
    }
    // Only the space separates words: a tab typed into the query is part of a word.
    const QStringList words = needle.split(QLatin1Char(' '), Qt::SkipEmptyParts);

    // Each word of a longer query holds a word of the shorter one it extends, so whatever it
    // finds the shorter one found too.
    if (stepsFilter_ != filter)
        steps_.clear();
    stepsFilter_ = filter;
    while (!steps_.empty() && !needle.startsWith(steps_.back().needle))
        steps_.pop_back();
    if (steps_.empty() || steps_.back().needle != needle) {
        std::vector<Hit> hits;
        std::vector<std::vector<bool>> mayHold;
        mayHold.reserve(std::size_t(words.size()));
        for (const QString& word : words)
            mayHold.push_back(mayHoldInText(word));
        const auto consider = [&](std::uint32_t at) {
            Candidate& candidate = candidates_[at];
            std::int32_t score = 0;
            for (qsizetype w = 0; w < words.size(); ++w) {
                const QString& word = words[w];
                if (candidate.lowerTitle.contains(word))
                    score += titleWordScore;
                else if (mayHold[std::size_t(w)][at] && lowerText(candidate).contains(word))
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
    std::vector<Hit> hits = steps_.back().hits;

    // Equal score and title keep id order, as a stable sort of the whole list would.
    const auto better = [this](const Hit& a, const Hit& b) {
        if (a.score != b.score)
            return a.score > b.score;
        const QString& titleA = candidates_[a.at].title;
        const QString& titleB = candidates_[b.at].title;
        if (titleA != titleB)
            return titleA < titleB;
        return a.at < b.at;
    };
    const std::size_t shown =
        limit < 0 ? hits.size() : std::min(hits.size(), std::size_t(limit));
    std::partial_sort(hits.begin(), hits.begin() + std::ptrdiff_t(shown), hits.end(), better);

    results.reserve(shown);
    for (std::size_t n = 0; n < shown; ++n) {
        Candidate& candidate = candidates_[hits[n].at];
        QString snippet;
        const QString& lowered = lowerText(candidate);
        if (!lowered.isEmpty()) {
            const QString& original = text(candidate);
            const qsizetype at = lowered.indexOf(words.front());
            const qsizetype start = at > snippetLead ? at - snippetLead : 0;
            // Full lower-casing can change the length of a few characters; the offset is
            // taken from the lowered text and clamped to the original.
            snippet = original.mid(std::min(start, original.size()), snippetLength).simplified();
        }
        results.push_back({candidate.id, candidate.title, snippet, hits[n].score});
    }
    return results;
}

} // namespace ks::app

#include "app/text/readability.h"

#include "app/text/documentfigures.h"
#include "app/text/mentions.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/saturating.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

namespace ks::app {

namespace {

bool isVowel(QChar c)
{
    switch (c.toLower().unicode()) {
    case u'a':
    case u'e':
    case u'i':
    case u'o':
    case u'u':
    case u'y': return true;
    default: return false;
    }
}

bool isSentenceMark(QChar c)
{
    return c == u'.' || c == u'!' || c == u'?';
}

void addWord(QString& word, std::int32_t& words, std::int32_t& syllables)
{
    if (word.isEmpty())
        return;
    words = core::saturatingAdd(words, 1);
    syllables = core::saturatingAdd(syllables, countSyllables(word));
    word.clear();
}

} // namespace

std::int32_t countSyllables(const QString& word)
{
    std::int32_t groups = 0;
    bool inGroup = false;
    for (const QChar c : word) {
        const bool vowel = isVowel(c);
        if (vowel && !inGroup)
            ++groups;
        inGroup = vowel;
    }
    const qsizetype n = word.size();
    if (n > 0 && word[n - 1] == u'e') {
        const bool vowelBefore = n >= 2 && isVowel(word[n - 2]);
        const bool consonantLe = n >= 3 && word.endsWith(QLatin1String("le"))
                                 && !isVowel(word[n - 3]);
        if (!vowelBefore && !consonantLe)
            --groups;
    }
    return std::max(groups, 1);
}

void countReadabilityUnits(const QString& text, std::int32_t& words, std::int32_t& sentences,
                           std::int32_t& syllables)
{
    QString word;
    bool afterSentenceMark = false;
    for (const QChar c : text) {
        if (c.isLetter()) {
            word.append(c.toLower());
        } else if (c == u'\'' || c == u'\u2019') {
            if (!word.isEmpty())
                word.append(c);
        } else {
            addWord(word, words, syllables);
        }
        const bool mark = isSentenceMark(c);
        if (mark && !afterSentenceMark)
            sentences = core::saturatingAdd(sentences, 1);
        afterSentenceMark = mark;
    }
    addWord(word, words, syllables);
}

ReadabilityStats manuscriptReadability(const core::Project& project)
{
    return manuscriptReadability(DocumentFigures::of(project).totals());
}

ReadabilityStats manuscriptReadability(const FigureTotals& totals)
{
    const auto clamp = [](std::int64_t value) {
        return std::int32_t(std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max()));
    };
    const std::int32_t words = clamp(totals.readabilityWords);
    const std::int32_t sentences = clamp(totals.sentences);
    const std::int32_t syllables = clamp(totals.syllables);

    ReadabilityStats stats;
    if (words == 0)
        return stats;
    stats.words = words;
    stats.sentences = std::max(sentences, 1);
    stats.syllables = syllables;
    stats.wordsPerSentence = double(words) / double(stats.sentences);
    stats.syllablesPerWord = double(syllables) / double(words);
    stats.fleschReadingEase =
        206.835 - 1.015 * stats.wordsPerSentence - 84.6 * stats.syllablesPerWord;
    stats.fleschKincaidGrade = 0.39 * stats.wordsPerSentence + 11.8 * stats.syllablesPerWord
                               - 15.59;
    return stats;
}

WorldCoverage worldCoverage(const core::Project& project)
{
    WorldCoverage coverage;
    for (const auto& [id, object] : project.objects()) {
        switch (object->kind()) {
        case core::ObjectKind::Timeline: ++coverage.timelines; break;
        case core::ObjectKind::TimelineEvent: ++coverage.timelineEvents; break;
        case core::ObjectKind::Entity:
            ++coverage.entities;
            if (isUnderdeveloped(static_cast<const core::Entity&>(*object)))
                ++coverage.underdevelopedEntities;
            break;
        default: break;
        }
    }
    return coverage;
}

bool isUnderdeveloped(const core::Entity& entity)
{
    const auto empty = [](const auto& entry) { return entry.second.isEmpty(); };
    // Undecoded: a value says something exactly when it has any bytes.
    return std::ranges::all_of(entity.valuesUtf8(), empty);
}

MentionStatistics manuscriptStatistics(const core::Project& project)
{
    return *countMentions(mentionSources(project));
}

MentionSources mentionSources(const core::Project& project)
{
    return MentionSnapshot::of(project);
}

std::optional<MentionStatistics> countMentions(const MentionSources& sources,
                                               const std::atomic_bool* cancelled)
{
    // As the mention index records them: a mention of an entity inside its own field values
    // does not count.
    const EntityMentionMatcher matcher(sources.names);
    std::unordered_map<core::ContentId, std::int32_t> mentions;
    const auto search = [&](const core::ContentId& source, const QString& text) {
        for (const EntityMention& mention : matcher.findMentions(text)) {
            if (mention.entityId != source) {
                std::int32_t& count = mentions[mention.entityId];
                count = core::saturatingAdd(count, 1);
            }
        }
    };
    for (const MentionSnapshot::Source& source : sources.sources) {
        if (cancelled && cancelled->load(std::memory_order_relaxed))
            return std::nullopt;
        if (const QString text = source.text(); !text.isEmpty())
            search(source.id, text);
    }

    MentionStatistics statistics;
    for (const EntityNames& entity : sources.names) {
        const core::ContentId& id = entity.id;
        ++statistics.entities;
        const auto found = mentions.find(id);
        const std::int32_t count = found == mentions.end() ? 0 : found->second;
        statistics.mentions = core::saturatingAdd(statistics.mentions, count);
        if (count == 0)
            ++statistics.unmentionedEntities;
    }
    if (statistics.entities > 0)
        statistics.averageMentions = double(statistics.mentions) / double(statistics.entities);
    return statistics;
}

MentionStatistics mentionStatistics(std::int32_t entities, const MentionTable& table,
                                    const std::function<bool(const core::ContentId&)>& isEntity)
{
    MentionStatistics statistics;
    statistics.entities = entities;
    std::int32_t mentioned = 0;
    for (const auto& [id, count] : table.mentionCounts()) {
        if (count <= 0 || !isEntity(id))
            continue;
        ++mentioned;
        const std::int32_t clamped =
            std::int32_t(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
        statistics.mentions = core::saturatingAdd(statistics.mentions, clamped);
    }
    statistics.unmentionedEntities = std::max(0, entities - mentioned);
    if (statistics.entities > 0)
        statistics.averageMentions = double(statistics.mentions) / double(statistics.entities);
    return statistics;
}

MentionStatistics mentionStatistics(const core::Project& project, const MentionTable& table)
{
    MentionStatistics statistics;
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Entity)
            continue;
        ++statistics.entities;
        const std::int64_t count = table.mentionCount(id);
        const std::int32_t clamped =
            std::int32_t(std::min<std::int64_t>(count, std::numeric_limits<std::int32_t>::max()));
        statistics.mentions = core::saturatingAdd(statistics.mentions, clamped);
        if (count == 0)
            ++statistics.unmentionedEntities;
    }
    if (statistics.entities > 0)
        statistics.averageMentions = double(statistics.mentions) / double(statistics.entities);
    return statistics;
}

} // namespace ks::app

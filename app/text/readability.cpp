#include "app/text/readability.h"

#include "app/text/documentfigures.h"
#include "app/text/mentions.h"
#include "core/document.h"
#include "core/entity.h"
#include "core/project.h"
#include "core/saturating.h"

#include <algorithm>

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
    DocumentFigures figures;
    return manuscriptReadability(project, figures);
}

ReadabilityStats manuscriptReadability(const core::Project& project, DocumentFigures& figures)
{
    std::int32_t words = 0;
    std::int32_t sentences = 0;
    std::int32_t syllables = 0;
    std::size_t documents = 0;
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Document)
            continue;
        ++documents;
        const ReadabilityCounts& counts =
            figures.readability(static_cast<const core::Document&>(*object));
        words = core::saturatingAdd(words, counts.words);
        sentences = core::saturatingAdd(sentences, counts.sentences);
        syllables = core::saturatingAdd(syllables, counts.syllables);
    }
    figures.prune(project, documents);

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
        case core::ObjectKind::Entity: {
            ++coverage.entities;
            const auto& values = static_cast<const core::Entity&>(*object).values();
            const auto empty = [](const auto& entry) { return entry.second.isEmpty(); };
            if (std::ranges::all_of(values, empty))
                ++coverage.underdevelopedEntities;
            break;
        }
        default: break;
        }
    }
    return coverage;
}

MentionStatistics manuscriptStatistics(const core::Project& project)
{
    const MentionIndex index(&project);
    MentionStatistics statistics;
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Entity)
            continue;
        ++statistics.entities;
        const auto count = static_cast<std::int32_t>(index.mentionsOf(id).size());
        statistics.mentions = core::saturatingAdd(statistics.mentions, count);
        if (count == 0)
            ++statistics.unmentionedEntities;
    }
    if (statistics.entities > 0)
        statistics.averageMentions = double(statistics.mentions) / double(statistics.entities);
    return statistics;
}

} // namespace ks::app

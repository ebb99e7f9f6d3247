/*
 * Builds words from one random engine per word, seeded by the caller. The syllable count is drawn
 * first, then for each syllable a pattern and its sounds in turn, so changing the order of draws
 * changes the word a seed gives.
 */
#include "app/world/conlangwords.h"

#include "app/world/seededrandom.h"

#include <algorithm>
#include <random>

namespace ks::app {

namespace {

constexpr int maximumSyllables = 64;

} // namespace

QString generateConlangWord(const Phonology& phonology, std::uint64_t seed)
{
    const QStringList consonants = phonology.consonants.split(u' ', Qt::SkipEmptyParts);
    const QStringList vowels = phonology.vowels.split(u' ', Qt::SkipEmptyParts);
    if (consonants.isEmpty() && vowels.isEmpty())
        return {};
    QStringList patterns = phonology.patterns.split(u' ', Qt::SkipEmptyParts);
    if (patterns.isEmpty())
        patterns.append(QStringLiteral("CV"));
    // The minimum is settled first because it is the lower bound for the maximum: 5 and 2 become 5
    // and 5.
    const int minimum = std::clamp(phonology.minSyllables, 1, maximumSyllables);
    const int maximum = std::clamp(phonology.maxSyllables, minimum, maximumSyllables);

    std::mt19937_64 engine(seed);
    const auto syllables = drawInRange(engine, minimum, maximum);
    QString word;
    for (std::int64_t i = 0; i < syllables; ++i) {
        for (QChar c : pick(engine, patterns)) {
            // Without consonants a C adds nothing and draws nothing, so CV yields a lone vowel.
            if (c == u'C') {
                if (!consonants.isEmpty())
                    word += pick(engine, consonants);
            } else if (c == u'V') {
                if (!vowels.isEmpty())
                    word += pick(engine, vowels);
            } else {
                word += c;
            }
        }
    }
    return word;
}

QStringList generateConlangWords(const Phonology& phonology, int count, std::uint64_t seed)
{
    QStringList words;
    for (int i = 0; i < count; ++i)
        words.append(generateConlangWord(phonology, seed + std::uint64_t(i)));
    return words;
}

} // namespace ks::app

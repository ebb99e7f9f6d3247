/*
 * Finds known words close to a typed one and puts the closest first. suggestionCandidates walks
 * the edits of the lower-cased word and keeps those that isKnown accepts; rankSuggestions scores a
 * list of candidates against the word, sorts it, adapts the case and cuts it at the maximum. The
 * functions share no state: candidates reach the ranking only as a parameter.
 */
#include "app/text/suggestions.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace ks::app {

namespace {

constexpr QStringView editAlphabet = u"abcdefghijklmnopqrstuvwxyz'";

// Calls visit with every single edit of word, in the order of singleEdits. The string it
// receives is a scratch buffer that is reused for the next edit, so the walk over the
// edits of every edit (hundreds of thousands of strings) allocates only what is kept.
template <typename Visit>
void forEachSingleEdit(QStringView word, QString& scratch, Visit&& visit)
{
    // A word of n letters, n at least 1, gives 56n + 26 visits: n deletions, n - 1 transpositions,
    // 27n replacements and 27(n + 1) insertions. At i == n the right part is empty, so only
    // insertions remain.
    const qsizetype n = word.size();
    for (qsizetype i = 0; i <= n; ++i) {
        const QStringView left = word.first(i);
        const QStringView right = word.sliced(i);
        if (!right.isEmpty()) {
            scratch.clear();
            scratch.append(left).append(right.sliced(1));
            visit(scratch);
        }
        if (right.size() >= 2) {
            scratch.clear();
            scratch.append(left).append(right[1]).append(right[0]).append(right.sliced(2));
            visit(scratch);
        }
        if (!right.isEmpty()) {
            // The buffer is filled once per position and then only index i changes, so visit must
            // leave its argument unaltered.
            scratch.clear();
            scratch.append(left).append(right);
            for (QChar c : editAlphabet) {
                scratch[i] = c;
                visit(scratch);
            }
        }
        scratch.clear();
        scratch.append(left).append(u'a').append(right);
        for (QChar c : editAlphabet) {
            scratch[i] = c;
            visit(scratch);
        }
    }
}

} // namespace

std::vector<QString> singleEdits(const QString& word)
{
    std::vector<QString> edits;
    edits.reserve(std::size_t(editAlphabet.size() + 1) * std::size_t(word.size() + 1) * 2);
    QString scratch;
    forEachSingleEdit(word, scratch, [&](const QString& edit) { edits.push_back(edit); });
    return edits;
}

QStringList suggestionCandidates(const QString& word,
                                 const std::function<bool(const QString&)>& isKnown)
{
    QStringList accepted;
    if (word.isEmpty())
        return accepted;
    const QString lower = word.toLower();
    QSet<QString> seen;
    auto consider = [&](const QString& edit) {
        // isKnown is asked last, so the word itself and words already accepted cost no lookup.
        if (edit == lower || seen.contains(edit) || !isKnown(edit))
            return;
        // edit may be a scratch buffer: keep a copy of its own.
        const QString kept(edit.constData(), edit.size());
        seen.insert(kept);
        accepted.append(kept);
    };

    const std::vector<QString> first = singleEdits(lower);
    for (const QString& edit : first)
        consider(edit);
    if (!accepted.isEmpty())
        return accepted;

    // Reached only when no single edit was known. A word of five letters has 306 single edits and
    // leads to about 102,000 visits here.
    QString scratch;
    for (const QString& edit : first)
        forEachSingleEdit(edit, scratch, consider);
    return accepted;
}

int boundedEditDistance(QStringView a, QStringView b, int limit)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    // An insertion or deletion changes the length by one, so the distance is at least the length
    // difference.
    if (std::abs(n - m) > limit)
        return limit + 1;

    std::vector<int> beforePrevious(std::size_t(m + 1), 0);
    std::vector<int> previous(std::size_t(m + 1));
    std::vector<int> current(std::size_t(m + 1));
    for (qsizetype j = 0; j <= m; ++j)
        previous[std::size_t(j)] = int(j);

    for (qsizetype i = 1; i <= n; ++i) {
        current[0] = int(i);
        int rowMinimum = current[0];
        for (qsizetype j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int value = std::min({previous[std::size_t(j)] + 1, current[std::size_t(j - 1)] + 1,
                                  previous[std::size_t(j - 1)] + cost});
            // Swapped neighbours cost one step from two rows back: for "teh" and "the" at i = j =
            // 3, beforePrevious[1] is 0, which gives 1 instead of 2.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                value = std::min(value, beforePrevious[std::size_t(j - 2)] + 1);
            current[std::size_t(j)] = value;
            rowMinimum = std::min(rowMinimum, value);
        }
        // No later row can fall below this minimum. Even a swap, which jumps over this row, gives
        // no less than the value it jumps over on the diagonal.
        if (rowMinimum > limit)
            return limit + 1;
        // The oldest row becomes current and is overwritten in full; the row just finished moves
        // to previous, where the result is read after the loop.
        std::swap(beforePrevious, previous);
        std::swap(previous, current);
    }
    const int distance = previous[std::size_t(m)];
    return distance > limit ? limit + 1 : distance;
}

int letterCountDifference(QStringView a, QStringView b)
{
    // Counting a up and b down cancels shared letters: "teh" and "the" give 0, "helo" and "hello"
    // give 1.
    std::array<int, 128> counts{};
    for (QChar c : a) {
        const char16_t lower = c.toLower().unicode();
        if (lower < 128)
            ++counts[lower];
    }
    for (QChar c : b) {
        const char16_t lower = c.toLower().unicode();
        if (lower < 128)
            --counts[lower];
    }
    int sum = 0;
    for (int count : counts)
        sum += std::abs(count);
    return sum;
}

QString matchSuggestionCase(const QString& word, const QString& candidate)
{
    if (candidate.isEmpty())
        return candidate;
    // A single capital does not count as all capitals: "A" turns "an" into "An", not "AN".
    if (word.size() >= 2 && word == word.toUpper())
        return candidate.toUpper();
    const QChar first = candidate.front();
    if (!word.isEmpty() && word.front().isUpper() && !(first.isLetter() && !first.isLower())) {
        QString result = candidate;
        result[0] = first.toUpper();
        return result;
    }
    return candidate;
}

QStringList rankSuggestions(const QString& word, const QStringList& candidates, int maximum)
{
    QStringList result;
    if (word.isEmpty() || maximum < 1)
        return result;
    const QString lower = word.toLower();

    std::vector<ScoredSuggestion> scored;
    scored.reserve(std::size_t(candidates.size()));
    for (const QString& candidate : candidates) {
        if (candidate.isEmpty())
            continue;
        const QString lowerCandidate = candidate.toLower();
        if (lowerCandidate == lower)
            continue;
        const qsizetype shorter = std::min(lowerCandidate.size(), lower.size());
        qsizetype prefix = 0;
        while (prefix < shorter && lowerCandidate[prefix] == lower[prefix])
            ++prefix;
        // Candidates more than two edits away all get distance 3 and stay in the list, ordered by
        // the remaining keys.
        scored.push_back({candidate, boundedEditDistance(lower, lowerCandidate, 2),
                          letterCountDifference(lower, lowerCandidate), qint32(prefix),
                          qint32(std::abs(candidate.size() - word.size()))});
    }

    // For "teh", both "the" and "ten" are one edit away, but their letter differences are 0 and 2,
    // so "the" comes first.
    auto closer = [](const ScoredSuggestion& a, const ScoredSuggestion& b) {
        if (a.distance != b.distance)
            return a.distance < b.distance;
        if (a.letterDifference != b.letterDifference)
            return a.letterDifference < b.letterDifference;
        if (a.commonPrefix != b.commonPrefix)
            return a.commonPrefix > b.commonPrefix;
        if (a.lengthDifference != b.lengthDifference)
            return a.lengthDifference < b.lengthDifference;
        return a.candidate.toLower() < b.candidate.toLower();
    };
    std::sort(scored.begin(), scored.end(), closer);

    for (const ScoredSuggestion& suggestion : scored) {
        const QString cased = matchSuggestionCase(word, suggestion.candidate);
        // Candidates can become equal once cased: "polish" and "Polish" both give "POLISH" for an
        // all-capital word. A duplicate uses up no place.
        if (!result.contains(cased))
            result.append(cased);
        if (result.size() >= maximum)
            break;
    }
    return result;
}

} // namespace ks::app

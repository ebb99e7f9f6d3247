#pragma once
// Spelling suggestions: the known words within one edit of a word (within two when none is
// within one), ranked by closeness and returned in the capitalisation of the typed word.
// Knows nothing of dictionaries: the caller says which candidates are words.

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <vector>

namespace ks::app {

// One candidate being ranked; smaller is closer except for commonPrefix.
struct ScoredSuggestion
{
    QString candidate;
    qint32 distance = 0;
    qint32 letterDifference = 0;
    qint32 commonPrefix = 0;
    qint32 lengthDifference = 0;
};

// Known words one edit (or, failing that, two edits) from the lower-cased word, in
// generation order, without duplicates and without the word itself.
QStringList suggestionCandidates(const QString& word,
                                 const std::function<bool(const QString&)>& isKnown);

// At most maximum candidates, closest first, in the case of word.
QStringList rankSuggestions(const QString& word, const QStringList& candidates, int maximum);

// Every deletion, transposition, replacement and insertion over the letters a-z and the
// apostrophe, position by position. Holds duplicates and the word itself.
std::vector<QString> singleEdits(const QString& word);

// Optimal-string-alignment distance, or limit + 1 for anything beyond limit.
int boundedEditDistance(QStringView a, QStringView b, int limit);

// Sum over the ASCII characters (compared lower-cased) of how much more often each occurs
// in one string than in the other.
int letterCountDifference(QStringView a, QStringView b);

// The candidate written like the word: all capitals for an all-capital word of two or more
// characters, a leading capital for a capitalised word, otherwise unchanged.
QString matchSuggestionCase(const QString& word, const QString& candidate);

} // namespace ks::app

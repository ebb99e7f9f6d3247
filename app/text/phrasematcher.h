#pragma once
// Whole-word, case-insensitive search for any of a list of fixed words or phrases, with one
// regular expression for the whole list so that a text is scanned once.

#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace ks::app {

// One match: offsets in UTF-16 code units; text as written in the searched text.
struct PhraseMatch
{
    qint64 start = 0;
    qint64 length = 0;
    QString text;

    friend bool operator==(const PhraseMatch&, const PhraseMatch&) = default;
};

// One expression that matches any listed phrase literally, in any letter case, with no word
// character on either side; at a position the longest such phrase wins. An empty list gives
// an expression that matches nowhere. Build it once per list and keep it.
QRegularExpression buildPhraseRegex(const QStringList& phrases);

// Every non-overlapping match of the expression in text order.
std::vector<PhraseMatch> findPhraseMatches(const QRegularExpression& regex, QStringView text);

} // namespace ks::app

#pragma once
// Corrections made while the writer types: a just-finished word, and typographic quotes.

#include <QChar>
#include <QString>
#include <QStringView>

namespace ks::app {

// Lower-cases the second of two initial capitals ("THe" -> "The"); otherwise replaces a
// common typo from a fixed table ("teh" -> "the"), keeping a leading capital. Any other
// word comes back unchanged.
QString autocorrectWord(const QString& word);

// Where the word lies that a typed character ended: `end` is where that character stands in
// the paragraph. The closing quotes and brackets between the word and `end` are passed over,
// and an opening quote or bracket before the word is no part of it, so that the first word of
// speech is found as well as any other; an apostrophe between letters belongs to the word.
// A length of 0 when no word stands there.
struct WordSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
};
WordSpan finishedWord(QStringView paragraph, qsizetype end);

// The typographic quote for a typed straight quote: opening at the start of the text
// (previous is null), after white space or after an opening bracket, dash or quote;
// closing otherwise. Other characters come back unchanged.
QChar smartQuote(QChar typed, QChar previous);

} // namespace ks::app

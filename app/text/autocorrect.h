#pragma once
// Corrections made while the writer types: a just-finished word, and typographic quotes.

#include <QChar>
#include <QString>

namespace ks::app {

// Lower-cases the second of two initial capitals ("THe" -> "The"); otherwise replaces a
// common typo from a fixed table ("teh" -> "the"), keeping a leading capital. Any other
// word comes back unchanged.
QString autocorrectWord(const QString& word);

// The typographic quote for a typed straight quote: opening at the start of the text
// (previous is null), after white space or after an opening bracket, dash or quote;
// closing otherwise. Other characters come back unchanged.
QChar smartQuote(QChar typed, QChar previous);

} // namespace ks::app

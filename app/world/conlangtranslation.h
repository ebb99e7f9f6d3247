#pragma once
// Word-by-word translation between ordinary text and a constructed language through the
// language's lexicon. Spacing and the punctuation around each word are kept, a leading
// capital is carried over, and words without an entry pass through and are reported.

#include <QHash>
#include <QString>

#include <vector>

namespace ks::core {
class Language;
}

namespace ks::app {

struct ConlangTranslation
{
    QString text;
    // Lower-case cores of the words without an entry, each once, by first appearance.
    std::vector<QString> unknownWords;

    friend bool operator==(const ConlangTranslation&, const ConlangTranslation&) = default;
};

// Glosses to words. A gloss of several words is also found through its last word ("to run"
// through "run"); the earlier entry wins a shared key.
ConlangTranslation translateToConlang(const core::Language& language, const QString& text);
// Words to glosses; the earlier entry wins a shared word.
ConlangTranslation translateFromConlang(const core::Language& language, const QString& text);

// Replaces the core of every white-space separated token (from its first to its last
// letter, apostrophe or hyphen) found under its lower-case form in the table.
ConlangTranslation translateWithLexicon(const QString& text,
                                        const QHash<QString, QString>& table);

} // namespace ks::app

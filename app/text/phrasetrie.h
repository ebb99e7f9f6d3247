#pragma once
// Whole-word, case-insensitive search for any of a list of fixed phrases that stays correct
// and fast however long the list is. It finds exactly what buildPhraseRegex and
// findPhraseMatches find, but a single alternation of several thousand phrases exceeds the
// expression engine's pattern size and then finds nothing; a trie has no such limit and
// costs the same per character whatever the number of phrases.

#include "app/text/phrasematcher.h"

#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace ks::app {

// Phrases are compared by Unicode simple case folding, one code point at a time, as the
// expression engine's case-insensitive mode does; a match has no word character (a letter,
// a digit or the underscore) immediately before or after it. At one position the longest
// phrase that stands there as whole words wins; the scan continues after each match, so
// matches never overlap and come in text order. Empty phrases are ignored. Read-only once
// built.
class PhraseTrie
{
public:
    PhraseTrie();
    explicit PhraseTrie(const QStringList& phrases);

    bool isEmpty() const { return phraseCount_ == 0; }
    std::vector<PhraseMatch> findMatches(QStringView text) const;

    // The word characters of the whole-word test: letters and digits of every script and
    // the underscore.
    static bool isWordCharacter(char32_t codePoint);

private:
    struct Node
    {
        // Sorted by folded code point.
        std::vector<std::pair<char32_t, std::int32_t>> children;
        bool terminal = false;
    };

    std::int32_t child(std::int32_t node, char32_t folded) const;

    std::vector<Node> nodes_;
    // The root's children by ASCII code point (-1: none): nearly every word start asks there.
    std::array<std::int32_t, 128> rootAscii_;
    qsizetype phraseCount_ = 0;
};

} // namespace ks::app

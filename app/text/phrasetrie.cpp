/*
 * Builds a trie of case-folded code points from a list of phrases and scans texts with it. The
 * constructor lays each phrase as a path through nodes_, where node 0 is the root and children are
 * named by index, then copies the root's ASCII children into rootAscii_. findMatches walks down
 * from each position that no word character precedes, asking child() for each step. Both sides
 * must fold with the same fold(), or paths and lookups no longer meet.
 */
#include "app/text/phrasetrie.h"

#include "core/casefold.h"

#include <QChar>

#include <algorithm>

namespace ks::app {

namespace {

// The length is in UTF-16 units (2 for a surrogate pair), so callers add it to their index to
// reach the next code point.
struct CodePoint
{
    char32_t value = 0;
    qsizetype length = 1;
};

// A lone surrogate stands for itself, as the expression engine sees it.
CodePoint codePointAt(QStringView text, qsizetype index)
{
    const QChar unit = text[index];
    if (unit.isHighSurrogate() && index + 1 < text.size() && text[index + 1].isLowSurrogate())
        return {QChar::surrogateToUcs4(unit, text[index + 1]), 2};
    return {unit.unicode(), 1};
}

// Most text is ASCII: its word characters come from a table, without a look into the
// Unicode tables per character. For ASCII the two agree exactly.
struct AsciiWords
{
    bool word[128] = {};

    constexpr AsciiWords()
    {
        for (char32_t c = 0; c < 128; ++c)
            word[c] = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z')
                      || (c >= U'0' && c <= U'9') || c == U'_';
    }
};

constexpr AsciiWords ascii;

char32_t fold(char32_t codePoint)
{
    return core::foldCase(codePoint);
}

bool isWord(char32_t codePoint)
{
    return codePoint < 128 ? ascii.word[codePoint] : PhraseTrie::isWordCharacter(codePoint);
}

} // namespace

PhraseTrie::PhraseTrie() : nodes_(1)
{
    // -1 has to be set explicitly: a zero would name the root as a child.
    rootAscii_.fill(-1);
}

PhraseTrie::PhraseTrie(const QStringList& phrases) : nodes_(1)
{
    rootAscii_.fill(-1);
    for (const QString& phrase : phrases) {
        // Counting an empty phrase would make isEmpty() false for a trie that can match nothing.
        if (phrase.isEmpty())
            continue;
        std::int32_t node = 0;
        for (qsizetype i = 0; i < phrase.size();) {
            const CodePoint cp = codePointAt(phrase, i);
            i += cp.length;
            const char32_t key = fold(cp.value);
            auto& children = nodes_[static_cast<std::size_t>(node)].children;
            // One search serves both lookup and insertion: inserting at this place keeps the
            // children sorted, which child() relies on. After "an" made nodes 1 and 2, "Ant"
            // reuses both and adds only node 3.
            const auto it = std::ranges::lower_bound(
                children, key, {}, &std::pair<char32_t, std::int32_t>::first);
            if (it != children.end() && it->first == key) {
                node = it->second;
                continue;
            }
            const auto next = static_cast<std::int32_t>(nodes_.size());
            children.insert(it, {key, next});
            // Grown only after the insertion: `children` refers into nodes_.
            nodes_.emplace_back();
            node = next;
        }
        nodes_[static_cast<std::size_t>(node)].terminal = true;
        ++phraseCount_;
    }
    for (const auto& [key, node] : nodes_.front().children)
        if (key < 128)
            rootAscii_[key] = node;
}

bool PhraseTrie::isWordCharacter(char32_t codePoint)
{
    return codePoint == U'_' || QChar::isLetterOrNumber(codePoint);
}

std::int32_t PhraseTrie::child(std::int32_t node, char32_t folded) const
{
    if (node == 0 && folded < 128)
        return rootAscii_[folded];
    const auto& children = nodes_[static_cast<std::size_t>(node)].children;
    const auto it = std::ranges::lower_bound(children, folded, {},
                                             &std::pair<char32_t, std::int32_t>::first);
    return it != children.end() && it->first == folded ? it->second : -1;
}

std::vector<PhraseMatch> PhraseTrie::findMatches(QStringView text) const
{
    std::vector<PhraseMatch> matches;
    if (phraseCount_ == 0)
        return matches;

    const qsizetype size = text.size();
    // The start of the text counts as a non-word character.
    bool previousIsWord = false;
    qsizetype position = 0;
    while (position < size) {
        const CodePoint here = codePointAt(text, position);
        if (!previousIsWord) {
            qsizetype best = -1;
            char32_t bestLast = 0;
            std::int32_t node = 0;
            for (qsizetype i = position; i < size;) {
                const CodePoint cp = codePointAt(text, i);
                node = child(node, fold(cp.value));
                if (node < 0)
                    break;
                i += cp.length;
                // A phrase end counts only before a non-word character, and the walk goes on for a
                // longer one. With "new" and "new york", the text "new yorker" sets best to 3; the
                // end at 8 is refused because "e" follows.
                if (nodes_[static_cast<std::size_t>(node)].terminal
                    && (i == size || !isWord(codePointAt(text, i).value))) {
                    best = i;
                    bestLast = cp.value;
                }
            }
            if (best >= 0) {
                matches.push_back({position, best - position,
                                   text.mid(position, best - position).toString()});
                position = best;
                // Taken from the match's last code point, since the walk may have read past it.
                // With "c" and "#x", the text "c#x" yields only "c".
                previousIsWord = isWord(bestLast);
                continue;
            }
        }
        previousIsWord = isWord(here.value);
        position += here.length;
    }
    return matches;
}

} // namespace ks::app

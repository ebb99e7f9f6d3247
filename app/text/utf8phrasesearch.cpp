#include "app/text/utf8phrasesearch.h"

#include <QChar>

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ks::app {

namespace {

char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

bool isLowerLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

// Whether the text holds the Kelvin sign (E2 84 AA) or the long s (C5 BF). Most texts hold
// neither lead byte, and memchr rules a whole text out at the speed of memory.
bool foldsIntoAscii(QByteArrayView text)
{
    const auto holds = [text](char lead, QByteArrayView rest) {
        const char* at = text.data();
        const char* const end = text.data() + text.size();
        while (at < end) {
            at = static_cast<const char*>(std::memchr(at, lead, std::size_t(end - at)));
            if (!at)
                return false;
            ++at;
            if (QByteArrayView(at, end - at).startsWith(rest))
                return true;
        }
        return false;
    };
    return holds('\xE2', "\x84\xAA") || holds('\xC5', "\xBF");
}

} // namespace

Utf8PhraseSearch::Utf8PhraseSearch(const QString& phrase) : phrase_(phrase)
{
    ascii_ = std::all_of(phrase.begin(), phrase.end(),
                         [](QChar c) { return c.unicode() < 0x80; });
    if (!ascii_)
        return;
    for (const QChar c : phrase) {
        const char lower = lowerAscii(char(c.unicode()));
        folded_.append(lower);
        foldsFromBeyond_ = foldsFromBeyond_ || lower == 'k' || lower == 's';
    }
}

bool Utf8PhraseSearch::isIn(QByteArrayView utf8) const
{
    if (!ascii_)
        return QString::fromUtf8(utf8).contains(phrase_, Qt::CaseInsensitive);
    if (isInAscii(utf8))
        return true;
    return foldsFromBeyond_ && foldsIntoAscii(utf8)
           && QString::fromUtf8(utf8).contains(phrase_, Qt::CaseInsensitive);
}

bool Utf8PhraseSearch::matchesAt(const char* at) const
{
    for (qsizetype i = 0; i < folded_.size(); ++i)
        if (lowerAscii(at[i]) != folded_[i])
            return false;
    return true;
}

bool Utf8PhraseSearch::isInAscii(QByteArrayView text) const
{
    const qsizetype size = folded_.size();
    if (size == 0)
        return true;
    if (text.size() < size)
        return false;
    const char* const data = text.data();
    // The last place the phrase may start.
    const qsizetype last = text.size() - size;
    qsizetype at = 0;
#if defined(__SSE2__)
    // Sixteen places at a time: only where both the phrase's first and last byte stand is the
    // rest compared. A byte ORed with 0x20 equals a lower-case letter exactly when it is that
    // letter in either case; other bytes are compared as they are.
    const char first = folded_.front();
    const char final = folded_.back();
    const __m128i firstWanted = _mm_set1_epi8(first);
    const __m128i finalWanted = _mm_set1_epi8(final);
    const __m128i firstCase = _mm_set1_epi8(isLowerLetter(first) ? 0x20 : 0);
    const __m128i finalCase = _mm_set1_epi8(isLowerLetter(final) ? 0x20 : 0);
    for (; at + 15 <= last; at += 16) {
        const __m128i starts = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        const __m128i ends =
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at + size - 1));
        auto candidates = unsigned(_mm_movemask_epi8(
            _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(starts, firstCase), firstWanted),
                          _mm_cmpeq_epi8(_mm_or_si128(ends, finalCase), finalWanted))));
        while (candidates != 0) {
            if (matchesAt(data + at + std::countr_zero(candidates)))
                return true;
            candidates &= candidates - 1;
        }
    }
#endif
    for (; at <= last; ++at)
        if (matchesAt(data + at))
            return true;
    return false;
}

} // namespace ks::app

#include "core/document.h"

#include "core/enumnames.h"

#include <QChar>

#include <algorithm>
#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ks::core {

namespace {

constexpr std::array<EnumName<DocumentKind>, 3> documentKindNames{{
    {DocumentKind::Prose, u"prose"},
    {DocumentKind::Screenplay, u"screenplay"},
    {DocumentKind::Note, u"note"},
}};

#if defined(__SSE2__)
// The set bits of a 16-bit mask, inline: without the population count instruction in the
// target, std::popcount is a call per sixteen bytes counted.
int popcount16(unsigned mask)
{
    mask = mask - ((mask >> 1) & 0x5555u);
    mask = (mask & 0x3333u) + ((mask >> 2) & 0x3333u);
    mask = (mask + (mask >> 4)) & 0x0F0Fu;
    return int((mask + (mask >> 8)) & 0x1Fu);
}
#endif

} // namespace

QString documentKindToString(DocumentKind kind)
{
    return enumToName<DocumentKind>(documentKindNames, kind);
}

std::optional<DocumentKind> documentKindFromString(QStringView name)
{
    return enumFromName<DocumentKind>(documentKindNames, name);
}

Document::Document(ContentId id, DocumentKind kind, QString title)
    : ContentObject(id, staticKind), kind_(kind), title_(std::move(title))
{
}

void Document::setBody(const QString& body)
{
    // The encoder reserves room for the worst case; a body lives long, so give it back.
    body_ = body.toUtf8();
    body_.squeeze();
}

void Document::setTensionLevel(int level)
{
    tensionLevel_ = std::clamp(level, 0, 10);
}

int countWords(QStringView text)
{
    int words = 0;
    bool inWord = false;
    for (const QChar unit : text) {
        const bool space = unit.isSpace();
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

int countWordsUtf8(QByteArrayView text)
{
    const auto* byte = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = byte + text.size();
    // Whether the bytes from here are a continuation byte each.
    const auto continued = [end](const unsigned char* from, int count) {
        if (end - from < count)
            return false;
        for (int i = 0; i < count; ++i)
            if ((from[i] & 0xC0) != 0x80)
                return false;
        return true;
    };
    int words = 0;
    bool inWord = false;
    while (byte < end) {
#if defined(__SSE2__)
        // Sixteen bytes of ASCII at once, as most prose is: a word starts at each byte that is
        // no space after one that is. Counting every body of a large project is mostly this.
        if (end - byte >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(byte));
            if (_mm_movemask_epi8(bytes) == 0) {
                const __m128i control = _mm_sub_epi8(bytes, _mm_set1_epi8(0x09));
                const __m128i spaces = _mm_or_si128(
                    _mm_cmpeq_epi8(bytes, _mm_set1_epi8(0x20)),
                    _mm_and_si128(_mm_cmpgt_epi8(control, _mm_set1_epi8(-1)),
                                  _mm_cmplt_epi8(control, _mm_set1_epi8(5))));
                const auto space = unsigned(_mm_movemask_epi8(spaces));
                const unsigned spaceBefore = (space << 1) | (inWord ? 0u : 1u);
                words += popcount16(~space & spaceBefore & 0xFFFFu);
                inWord = (space & 0x8000u) == 0;
                byte += 16;
                continue;
            }
        }
#endif
        const unsigned char lead = *byte;
        bool space = false;
        if (lead < 0x80) {
            space = lead == 0x20 || (lead >= 0x09 && lead <= 0x0D);
            ++byte;
        } else if (lead >= 0xC2 && lead <= 0xDF && continued(byte + 1, 1)) {
            space = QChar::isSpace(char32_t(lead & 0x1F) << 6 | (byte[1] & 0x3F));
            byte += 2;
        } else if (lead >= 0xE0 && lead <= 0xEF && continued(byte + 1, 2)) {
            const char32_t code = char32_t(lead & 0x0F) << 12 | char32_t(byte[1] & 0x3F) << 6
                                  | (byte[2] & 0x3F);
            // Overlong forms and surrogates are no characters: each byte reads as a
            // replacement character, never as a space.
            if (code >= 0x800 && (code < 0xD800 || code > 0xDFFF)) {
                space = QChar::isSpace(code);
                byte += 3;
            } else {
                ++byte;
            }
        } else if (lead >= 0xF0 && lead <= 0xF4 && continued(byte + 1, 3)) {
            // No white space lies outside the Basic Multilingual Plane.
            byte += 4;
        } else {
            ++byte;
        }
        if (!space && !inWord)
            ++words;
        inWord = !space;
    }
    return words;
}

} // namespace ks::core

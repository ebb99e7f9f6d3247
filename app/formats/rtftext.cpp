/*
 * Turns RTF markup into plain text in one pass. rtfToPlainText holds the state of the current
 * group and a stack of the outer ones: an opening brace saves the state, a closing brace restores
 * it, so a word that turns output off does so until its group ends. Backslash sequences go to
 * readRtfControl, which moves the position past them and passes named words other than the Unicode
 * escape to applyRtfControlWord. Skipped groups are still parsed, because their braces must be
 * matched.
 */
#include "app/formats/rtftext.h"

#include <QStringView>

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>
#include <vector>

namespace ks::app {

namespace {

struct RtfGroupState
{
    // While true no character is written.
    bool skip = false;
    // The number of fallback characters that follow a Unicode escape.
    int unicodeSkip = 1;
};

struct RtfControlWord
{
    QString name;
    // Also 0 when the digits do not fit an int; hasParameter tells that from a word without a
    // number.
    int parameter = 0;
    bool hasParameter = false;
    // The position after the word, its number and the one space that may delimit it.
    qsizetype end = 0;
};

// Windows-1252 for the bytes 0x80 to 0x9F; the five undefined positions keep their value.
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QChar windows1252(unsigned byte)
{
    if (byte >= 0x80 && byte <= 0x9F)
        return QChar(kWindows1252High[byte - 0x80]);
    // Outside that range the byte equals its Unicode value: 0xE9 is é, while 0x93 takes table
    // entry 19, 0x201C.
    return QChar(char16_t(byte));
}

int hexDigit(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The field instruction is listed but not the field's result, so the words a field shows are kept.
bool isSkippedDestination(QStringView name)
{
    static constexpr std::array<std::u16string_view, 20> destinations{
        u"fonttbl",   u"colortbl",     u"stylesheet", u"info",          u"pgdsctbl",
        u"listtable", u"listoverridetable", u"rsidtbl", u"generator",   u"themedata",
        u"colorschememapping", u"latentstyles", u"datastore", u"pict",  u"object",
        u"fldinst",   u"xmlnstbl",     u"wgrffmtfilter", u"mmathPr",    u"filetbl",
    };
    for (std::u16string_view destination : destinations) {
        if (name == QStringView(destination))
            return true;
    }
    return false;
}

RtfControlWord readRtfControlWord(const QString& text, qsizetype position)
{
    RtfControlWord word;
    qsizetype i = position;
    while (i < text.size() && text[i].isLetter())
        ++i;
    word.name = text.mid(position, i - position);
    if (i < text.size() && (text[i] == u'-' || isAsciiDigit(text[i]))) {
        const qsizetype start = i;
        if (text[i] == u'-')
            ++i;
        while (i < text.size() && isAsciiDigit(text[i]))
            ++i;
        bool ok = false;
        const int value = QStringView(text).mid(start, i - start).toInt(&ok);
        word.parameter = ok ? value : 0;
        word.hasParameter = true;
    }
    // One space only ends the word and is not text; a second would be. "\fs24 Hi" gives the name
    // "fs", the parameter 24 and an end at the "H".
    if (i < text.size() && text[i] == u' ')
        ++i;
    word.end = i;
    return word;
}

// The character a named-punctuation control word stands for ("\\rquote" is the apostrophe
// of every word processor's RTF), or a null character.
QChar namedCharacter(QStringView name)
{
    static constexpr std::array<std::pair<std::u16string_view, char16_t>, 12> symbols{{
        {u"lquote", 0x2018}, {u"rquote", 0x2019}, {u"ldblquote", 0x201C},
        {u"rdblquote", 0x201D}, {u"endash", 0x2013}, {u"emdash", 0x2014},
        {u"bullet", 0x2022}, {u"enspace", 0x2002}, {u"emspace", 0x2003},
        {u"qmspace", 0x2005}, {u"zwj", 0x200D}, {u"zwnj", 0x200C},
    }};
    for (const auto& [symbol, character] : symbols) {
        if (name == QStringView(symbol))
            return QChar(character);
    }
    return QChar();
}

void applyRtfControlWord(const RtfControlWord& word, RtfGroupState& state, QString& out)
{
    const QString& name = word.name;
    if (name == u"par" || name == u"line" || name == u"sect" || name == u"lbr") {
        if (!state.skip)
            out += u'\n';
    } else if (name == u"row" || name == u"nestrow") {
        // Every cell ends with its mark, the last one too: the row ends the line instead.
        if (!state.skip) {
            // Only one tab goes, so an empty last cell keeps its separator: "a" and an empty cell
            // give "a", a tab and the line feed.
            if (out.endsWith(u'\t'))
                out.chop(1);
            out += u'\n';
        }
    } else if (name == u"cell" || name == u"nestcell") {
        if (!state.skip)
            out += u'\t';
    } else if (const QChar symbol = namedCharacter(name); !symbol.isNull()) {
        if (!state.skip)
            out += symbol;
    } else if (name == u"tab") {
        if (!state.skip)
            out += u'\t';
    } else if (name == u"uc") {
        if (word.hasParameter)
            state.unicodeSkip = word.parameter;
    } else if (isSkippedDestination(name)) {
        // Nothing sets this back within the group; only the closing brace does, by restoring the
        // outer state.
        state.skip = true;
    }
}

// Skips the fallback characters that stand in for a Unicode escape in older readers.
void skipUnicodeFallback(const QString& text, qsizetype& i, int count)
{
    for (int k = 0; k < count && i < text.size(); ++k) {
        const QChar c = text[i];
        // A brace ends the fallback early, since swallowing it would put the group stack out of
        // step.
        if (c == u'{' || c == u'}')
            return;
        // An escaped byte such as "\'e9" is one fallback character, though it takes four places in
        // the text.
        if (c == u'\\' && i + 1 < text.size() && text[i + 1] == u'\'')
            i = std::min(i + 4, text.size());
        else
            ++i;
    }
}

// Handles the backslash sequence at the position and moves past it. False when the input
// ends right after the backslash, which ends the whole pass.
bool readRtfControl(const QString& text, qsizetype& i, RtfGroupState& state, QString& out)
{
    if (i + 1 >= text.size())
        return false;
    const QChar c = text[i + 1];
    if (c == u'\\' || c == u'{' || c == u'}') {
        if (!state.skip)
            out += c;
        i += 2;
    } else if (c == u'*') {
        // The mark says that a reader may ignore the destination if it does not know it; here the
        // rest of the group is dropped whatever word follows.
        state.skip = true;
        i += 2;
    } else if (c == u'\'') {
        if (i + 3 < text.size()) {
            const int high = hexDigit(text[i + 2]);
            const int low = hexDigit(text[i + 3]);
            if (high >= 0 && low >= 0 && !state.skip)
                out += windows1252(unsigned(high * 16 + low));
        }
        // Moves on even when the digits are bad or cut off. The position may then lie past the
        // end, which ends the loop in rtfToPlainText.
        i += 4;
    } else if (!c.isLetter()) {
        // A backslash before a line break stands for a paragraph end. Of a "\r\n" the "\r" gives
        // the line feed and the main loop drops the "\n", so one is written. Other symbols, such
        // as the optional hyphen, vanish.
        if (!state.skip) {
            if (c == u'~')
                out += QChar(0x00A0);
            else if (c == u'\n' || c == u'\r')
                out += u'\n';
        }
        i += 2;
    } else {
        const RtfControlWord word = readRtfControlWord(text, i + 1);
        i = word.end;
        if (word.name == u"u" && word.hasParameter) {
            // RTF writes code units above 32767 as negative numbers, and the mask brings them
            // back: -3913 becomes 61623, 0xF0B7.
            if (!state.skip)
                out += QChar(char16_t(word.parameter & 0xFFFF));
            skipUnicodeFallback(text, i, state.unicodeSkip);
        } else {
            applyRtfControlWord(word, state, out);
        }
    }
    return true;
}

} // namespace

QString rtfToPlainText(const QString& rtf)
{
    QString out;
    RtfGroupState state;
    std::vector<RtfGroupState> stack;
    qsizetype i = 0;
    while (i < rtf.size()) {
        const QChar c = rtf[i];
        if (c == u'{') {
            stack.push_back(state);
            ++i;
        } else if (c == u'}') {
            if (!stack.empty()) {
                state = stack.back();
                stack.pop_back();
            }
            ++i;
        } else if (c == u'\\') {
            if (!readRtfControl(rtf, i, state, out))
                break;
        } else {
            // Bare line breaks only lay out the RTF source; those of the text come from control
            // words.
            if (c != u'\r' && c != u'\n' && !state.skip)
                out += c;
            ++i;
        }
    }
    return out;
}

} // namespace ks::app

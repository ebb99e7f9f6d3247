/*
 * Corrects single words and picks typographic quotes, keeping no state but one constant table.
 * finishedWord walks back from an ending character to a span whose text autocorrectWord can take;
 * that tries the capitals rule first, then the typo table. smartQuote stands apart and decides
 * from the one character before the quote.
 */
#include "app/text/autocorrect.h"

#include <QHash>
#include <QStringView>

#include <algorithm>

namespace ks::app {

namespace {

const QHash<QString, QString>& typoTable()
{
    // Built on the first call and shared afterwards. Keys must be lower case, since
    // autocorrectWord lowers a word before looking it up.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> t;
        t.reserve(12);
        t.insert(QStringLiteral("teh"), QStringLiteral("the"));
        t.insert(QStringLiteral("hte"), QStringLiteral("the"));
        t.insert(QStringLiteral("adn"), QStringLiteral("and"));
        t.insert(QStringLiteral("taht"), QStringLiteral("that"));
        t.insert(QStringLiteral("wiht"), QStringLiteral("with"));
        t.insert(QStringLiteral("thier"), QStringLiteral("their"));
        t.insert(QStringLiteral("recieve"), QStringLiteral("receive"));
        t.insert(QStringLiteral("seperate"), QStringLiteral("separate"));
        t.insert(QStringLiteral("definately"), QStringLiteral("definitely"));
        t.insert(QStringLiteral("occured"), QStringLiteral("occurred"));
        t.insert(QStringLiteral("wich"), QStringLiteral("which"));
        t.insert(QStringLiteral("alot"), QStringLiteral("a lot"));
        return t;
    }();
    return table;
}

// Characters after which a quote opens rather than closes.
constexpr QStringView openingContext = u"([{-\u2014\u201C\u2018";

bool hasTwoInitialCapitals(const QString& word)
{
    // The third letter must be lower case, so "USA" and the two-letter "OK" are left alone.
    if (word.size() < 3 || !word[0].isUpper() || !word[1].isUpper() || !word[2].isLower())
        return false;
    for (qsizetype i = 3; i < word.size(); ++i)
        if (word[i].isUpper())
            return false;
    return true;
}

} // namespace

QString autocorrectWord(const QString& word)
{
    if (word.isEmpty())
        return word;
    if (hasTwoInitialCapitals(word)) {
        QString fixed = word;
        fixed[1] = fixed[1].toLower();
        return fixed;
    }
    const auto found = typoTable().constFind(word.toLower());
    if (found == typoTable().cend())
        return word;
    QString replacement = found.value();
    // Only the first letter's case carries over: "TEH" is found as "teh" and comes back as "The".
    if (word[0].isUpper() && !replacement.isEmpty())
        replacement[0] = replacement[0].toUpper();
    return replacement;
}

namespace {

bool isWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || c.isMark();
}

bool isApostrophe(QChar c)
{
    return c == u'\'' || c == QChar(0x2019);
}

// What may stand between a word and the character that ended it.
bool isClosingMark(QChar c)
{
    switch (c.category()) {
    case QChar::Punctuation_Close:
    case QChar::Punctuation_FinalQuote:
    case QChar::Punctuation_InitialQuote: // a German closing quote is an initial one
        return true;
    default:
        return c == u'"' || c == u'\'';
    }
}

} // namespace

WordSpan finishedWord(QStringView paragraph, qsizetype end)
{
    // Keeps the indexing below inside the paragraph for an `end` out of range.
    end = std::clamp<qsizetype>(end, 0, paragraph.size());
    while (end > 0 && isClosingMark(paragraph[end - 1]))
        --end;
    qsizetype start = end;
    while (start > 0) {
        const QChar c = paragraph[start - 1];
        if (isWordCharacter(c)) {
            --start;
            continue;
        }
        // `start` is the first character taken so far. In "don't" it is 4 when the apostrophe at 3
        // is met, with letters at 2 and 4, so the walk goes on; `start >= 2` guards the read two
        // back.
        const bool inner = isApostrophe(c) && start < end && start >= 2
                           && paragraph[start - 2].isLetter() && paragraph[start].isLetter();
        if (!inner)
            break;
        --start;
    }
    return {start, end - start};
}

QChar smartQuote(QChar typed, QChar previous)
{
    const bool opening =
        previous.isNull() || previous.isSpace() || openingContext.contains(previous);
    if (typed == u'"')
        return opening ? QChar(0x201C) : QChar(0x201D);
    // The closing form is also the apostrophe: typed after the "n" of "don" it gives U+2019.
    if (typed == u'\'')
        return opening ? QChar(0x2018) : QChar(0x2019);
    return typed;
}

} // namespace ks::app

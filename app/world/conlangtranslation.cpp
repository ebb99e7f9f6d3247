/*
 * Fills a lookup table from a language's lexicon, in one direction or the other, and rewrites a
 * text with it. The two directions differ just in how they fill the table; translateWithLexicon
 * then copies white space as it stands and hands each run of other characters to translateToken,
 * which appends to one shared result. Lookups are made in lower case, so the table's keys must be
 * lower case too.
 */
#include "app/world/conlangtranslation.h"

#include "core/language.h"

#include <algorithm>

namespace ks::app {

namespace {

bool isCoreCharacter(QChar c)
{
    return c.isLetter() || c == u'\'' || c == u'-';
}

void translateToken(QStringView token, const QHash<QString, QString>& table,
                    ConlangTranslation& result)
{
    qsizetype first = -1;
    qsizetype last = -1;
    for (qsizetype i = 0; i < token.size(); ++i) {
        if (isCoreCharacter(token[i])) {
            if (first < 0)
                first = i;
            last = i;
        }
    }
    if (first < 0) {
        result.text += token;
        return;
    }
    // For (Run!) first is 1 and last is 3, so the core is Run and the key run. Characters between
    // the two ends stay in the core, digits and punctuation included.
    const QStringView core = token.mid(first, last - first + 1);
    const QString key = core.toString().toLower();
    const auto found = table.constFind(key);
    if (found == table.constEnd()) {
        result.text += token;
        if (std::find(result.unknownWords.begin(), result.unknownWords.end(), key)
            == result.unknownWords.end())
            result.unknownWords.push_back(key);
        return;
    }
    QString replacement = found.value();
    if (core[0].isUpper() && core[0].isLetter() && !replacement.isEmpty())
        replacement[0] = replacement[0].toUpper();
    result.text += token.first(first);
    result.text += replacement;
    result.text += token.sliced(last + 1);
}

} // namespace

ConlangTranslation translateWithLexicon(const QString& text,
                                        const QHash<QString, QString>& table)
{
    ConlangTranslation result;
    result.text.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i].isSpace()) {
            result.text += text[i];
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < text.size() && !text[end].isSpace())
            ++end;
        translateToken(QStringView(text).sliced(i, end - i), table, result);
        i = end;
    }
    return result;
}

ConlangTranslation translateToConlang(const core::Language& language, const QString& text)
{
    QHash<QString, QString> table;
    for (const core::LexiconEntry& entry : language.lexicon()) {
        if (entry.word.isEmpty())
            continue;
        const QString gloss = entry.gloss.simplified();
        if (gloss.isEmpty())
            continue;
        const QString key = gloss.toLower();
        if (!table.contains(key))
            table.insert(key, entry.word);
        // For "to run" the last space is at 2, leaving "run"; without a space lastIndexOf gives -1
        // and the whole key comes back. Tokens hold no spaces, so a gloss of several words is
        // reached only through this key.
        const QString lastWord = key.sliced(key.lastIndexOf(u' ') + 1);
        if (!table.contains(lastWord))
            table.insert(lastWord, entry.word);
    }
    return translateWithLexicon(text, table);
}

ConlangTranslation translateFromConlang(const core::Language& language, const QString& text)
{
    QHash<QString, QString> table;
    for (const core::LexiconEntry& entry : language.lexicon()) {
        const QString key = entry.word.trimmed().toLower();
        if (key.isEmpty() || entry.gloss.isEmpty())
            continue;
        if (!table.contains(key))
            table.insert(key, entry.gloss);
    }
    return translateWithLexicon(text, table);
}

} // namespace ks::app

#include "app/ai/redaction.h"

#include "app/ai/aisettings.h"
#include "core/entity.h"
#include "core/project.h"

#include <QHash>
#include <QUrl>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace ks::app {

namespace {

struct Term
{
    QString text;
    int placeholder = 0; // 0 until the term first occurs
    std::size_t replacement = 0; // its pair in the replacements, once it has occurred
    bool writtenAlike = true; // every occurrence so far written as the first one
};

// Scripts written without spaces between words: a name there stands right against the
// words around it, so a letter beside it does not make it part of a longer word.
bool unspaced(char32_t c)
{
    switch (QChar::script(c)) {
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Thai:
    case QChar::Script_Lao:
    case QChar::Script_Khmer:
    case QChar::Script_Myanmar:
    case QChar::Script_Tibetan:
        return true;
    default:
        return false;
    }
}

bool wordCharacter(char32_t c)
{
    return QChar::isLetterOrNumber(c) || QChar::isMark(c);
}

// Whether two characters side by side belong to one word, so that a name ending with the
// first (or starting with the second) would be only part of a word.
bool joined(char32_t left, char32_t right)
{
    return wordCharacter(left) && wordCharacter(right) && !unspaced(left) && !unspaced(right);
}

// The code point that ends just before `end`, or starts at `start`; 0 at the text's ends.
char32_t codePointBefore(QStringView text, qsizetype end)
{
    if (end <= 0)
        return 0;
    const QChar last = text.at(end - 1);
    if (last.isLowSurrogate() && end >= 2 && text.at(end - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(end - 2), last);
    return last.unicode();
}

char32_t codePointAt(QStringView text, qsizetype start)
{
    if (start >= text.size())
        return 0;
    const QChar first = text.at(start);
    if (first.isHighSurrogate() && start + 1 < text.size() && text.at(start + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(start + 1));
    return first.unicode();
}

// Whether the text at [start, start + length) is a whole word (or words) of its own: a
// name found inside another word ("Mara" in "maracas") is that word's business, not a name.
bool standsAlone(QStringView text, qsizetype start, qsizetype length)
{
    const QStringView found = text.sliced(start, length);
    return !joined(codePointBefore(text, start), codePointAt(found, 0))
        && !joined(codePointBefore(found, length), codePointAt(text, start + length));
}

// The case folding of one code unit. Two texts equal ignoring case start with code units
// that fold alike, so a term need only be tried where its first code unit's fold occurs.
char16_t foldKey(QChar c)
{
    return c.toCaseFolded().unicode();
}

} // namespace

bool isLocalEndpoint(const QString& url)
{
    const QUrl parsed(url, QUrl::TolerantMode);
    if (!parsed.isValid())
        return false;
    const QString host = parsed.host(QUrl::FullyDecoded).toLower();
    return host == u"localhost"_s || host == u"127.0.0.1"_s || host == u"::1"_s
           || host == u"0.0.0.0"_s;
}

RedactionResult redactForCloud(const QString& text, const std::vector<QString>& terms)
{
    std::vector<Term> kept;
    for (const QString& term : terms) {
        if (!term.trimmed().isEmpty())
            kept.push_back({term});
    }
    std::ranges::stable_sort(kept, [](const Term& a, const Term& b) {
        return a.text.size() > b.text.size();
    });

    // Terms by the fold of their first code unit, each list longest first.
    QHash<char16_t, std::vector<std::size_t>> byFirst;
    for (std::size_t i = 0; i < kept.size(); ++i)
        byFirst[foldKey(kept[i].text.front())].push_back(i);

    RedactionResult result;
    int counter = 0;
    qsizetype position = 0;
    const QStringView all(text);
    while (position < text.size()) {
        Term* match = nullptr;
        const auto candidates = byFirst.constFind(foldKey(text.at(position)));
        if (candidates != byFirst.cend()) {
            for (const std::size_t index : *candidates) {
                Term& term = kept[index];
                if (term.text.size() > text.size() - position)
                    continue;
                if (all.mid(position, term.text.size())
                            .compare(term.text, Qt::CaseInsensitive) == 0
                    && standsAlone(all, position, term.text.size())) {
                    match = &term;
                    break;
                }
            }
        }
        if (!match) {
            result.text.append(text.at(position));
            ++position;
            continue;
        }
        const QStringView written = all.sliced(position, match->text.size());
        if (match->placeholder == 0) {
            match->placeholder = ++counter;
            match->replacement = result.replacements.size();
            result.replacements.emplace_back(u"[REDACTED_%1]"_s.arg(counter),
                                             written.toString());
        } else if (match->writtenAlike
                   && written != result.replacements[match->replacement].second) {
            // Written in more than one way: the reply gets the name as the codex writes it.
            match->writtenAlike = false;
            result.replacements[match->replacement].second = match->text;
        }
        result.text.append(u"[REDACTED_%1]"_s.arg(match->placeholder));
        position += match->text.size();
    }
    return result;
}

QString restoreRedactions(const QString& reply,
                          const std::vector<std::pair<QString, QString>>& replacements)
{
    QString restored = reply;
    for (const auto& [placeholder, term] : replacements)
        restored.replace(placeholder, term, Qt::CaseSensitive);
    return restored;
}

bool redactionApplies(const AiSettings& settings)
{
    return settings.redactOnCloud && !isLocalEndpoint(settings.endpoint);
}

std::vector<QString> redactionTerms(const core::Project& project)
{
    std::vector<QString> terms;
    for (const auto& [id, object] : project.objects()) {
        if (object->kind() != core::ObjectKind::Entity)
            continue;
        const QString& name = static_cast<const core::Entity&>(*object).name();
        if (!name.trimmed().isEmpty())
            terms.push_back(name);
    }
    return terms;
}

std::vector<std::pair<QString, QString>> redactUserMessages(AiRequest& request,
                                                            const std::vector<QString>& terms)
{
    std::vector<std::pair<QString, QString>> all;
    for (AiMessage& message : request.messages) {
        if (message.role != u"user"_s)
            continue;
        RedactionResult redacted = redactForCloud(message.content, terms);
        message.content = std::move(redacted.text);
        for (auto& pair : redacted.replacements)
            all.push_back(std::move(pair));
    }
    return all;
}

} // namespace ks::app

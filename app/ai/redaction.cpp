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
};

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
                        .compare(term.text, Qt::CaseInsensitive) == 0) {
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
        if (match->placeholder == 0) {
            match->placeholder = ++counter;
            result.replacements.emplace_back(u"[REDACTED_%1]"_s.arg(counter), match->text);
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

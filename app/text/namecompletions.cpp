#include "app/text/namecompletions.h"

#include "app/text/mentions.h"

#include <QChar>

namespace ks::app {

namespace {

// Names whose first two units hold half of a character beyond the Basic Multilingual Plane
// share one drawer: a comparison that ignores case looks at such halves together, and they
// are few.
constexpr std::uint32_t kSurrogateLead = 0xffffffffu;

// The first two UTF-16 units as a comparison that ignores case sees them (each folded on
// its own), or the shared drawer. Only for texts of two units or more.
std::uint32_t leadOf(QStringView text)
{
    const QChar first = text[0];
    const QChar second = text[1];
    if (first.isSurrogate() || second.isSurrogate())
        return kSurrogateLead;
    return (std::uint32_t(QChar::toCaseFolded(char32_t(first.unicode()))) << 16)
           | std::uint32_t(QChar::toCaseFolded(char32_t(second.unicode())));
}

} // namespace

NameCompletions::NameCompletions(std::vector<QString> names) : names_(std::move(names))
{
    for (int i = 0; i < int(names_.size()); ++i) {
        if (names_[std::size_t(i)].size() >= 2)
            byLead_[leadOf(names_[std::size_t(i)])].push_back(i);
    }
}

QStringList NameCompletions::startingWith(QStringView prefix) const
{
    QStringList found;
    const auto take = [&](const QString& name) {
        if (name.startsWith(prefix, Qt::CaseInsensitive))
            found.append(name);
    };
    if (prefix.size() < 2) {
        for (const QString& name : names_)
            take(name);
        return found;
    }
    const auto drawer = byLead_.constFind(leadOf(prefix));
    if (drawer == byLead_.cend())
        return found;
    for (const int i : *drawer)
        take(names_[std::size_t(i)]);
    return found;
}

EditorNames EditorNames::of(const std::vector<EntityNames>& entities,
                            const QStringList& categories, std::optional<QSet<QString>> since)
{
    EditorNames names;
    const auto addWords = [&names](const QString& name) {
        for (const QString& part : name.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            names.words.insert(part.toLower());
    };
    for (const EntityNames& entity : entities)
        addWords(entity.name);
    for (const QString& category : categories)
        addWords(category);
    names.completions = NameCompletions(sortedCompletionNames(entityCompletionCandidates(entities)));
    if (since) {
        for (const QString& word : std::as_const(*since))
            if (!names.words.contains(word))
                names.changed.insert(word);
        for (const QString& word : std::as_const(names.words))
            if (!since->contains(word))
                names.changed.insert(word);
        names.since = std::move(since);
    }
    return names;
}

} // namespace ks::app

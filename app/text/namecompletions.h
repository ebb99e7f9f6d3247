#pragma once
// The names the editor offers while a name is typed: every name that starts with the typed
// letters, case ignored, in the order they are offered. The names are filed by their first
// two letters, so a word that begins no name is answered without reading the names.

#include <QHash>
#include <QSet>

#include <optional>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <vector>

namespace ks::app {

class NameCompletions
{
public:
    NameCompletions() = default;
    // The names in the order they are offered.
    explicit NameCompletions(std::vector<QString> names);

    // The names that start with prefix as QString::startsWith does with case ignored, in
    // the order they are offered; every name for an empty prefix.
    QStringList startingWith(QStringView prefix) const;

    qsizetype size() const { return qsizetype(names_.size()); }

private:
    std::vector<QString> names_;
    // Positions in names_, ascending, by the folded first two UTF-16 units.
    QHash<std::uint32_t, std::vector<int>> byLead_;
};

struct EntityNames;

// What the editor knows of the names of a project's entities and categories: the words of
// the entities' and categories' names, which spelling takes as correct (lower-cased), and the
// entities' names and aliases it completes. Made from copies, so on any thread.
struct EditorNames
{
    QSet<QString> words;
    NameCompletions completions;
    // Made against the name words of a moment ago (`since`, kept): the words that became, or
    // stopped being, a name since, whose spelling marks alone change. Comparing two large
    // codices' words takes a while, which the worker making the names spends instead of the
    // window.
    std::optional<QSet<QString>> since;
    QSet<QString> changed;

    static EditorNames of(const std::vector<EntityNames>& entities,
                          const QStringList& categories,
                          std::optional<QSet<QString>> since = std::nullopt);
};

} // namespace ks::app

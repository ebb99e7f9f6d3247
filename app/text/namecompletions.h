#pragma once
// The names the editor offers while a name is typed: every name that starts with the typed
// letters, case ignored, in the order they are offered. The names are filed by their first
// two letters, so a word that begins no name is answered without reading the names.

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <cstdint>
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

    static EditorNames of(const std::vector<EntityNames>& entities,
                          const QStringList& categories);
};

} // namespace ks::app

#pragma once
// The built-in game-system templates that seed a new stat block with the statistic and
// action rows of a system. Every starter value and action text is empty: the template
// supplies the rows, the user fills them in.

#include <QString>

#include <utility>
#include <vector>

namespace ks::core {
class StatBlock;
}

namespace ks::app {

struct StatBlockTemplate
{
    QString id;   // lower case, no spaces
    QString name; // the system written into the block; empty for the system-neutral one
    QString description;
    std::vector<std::pair<QString, QString>> stats;   // (label, value)
    std::vector<std::pair<QString, QString>> actions; // (name, text)

    friend bool operator==(const StatBlockTemplate&, const StatBlockTemplate&) = default;
};

// A new list on every call: "dnd5e", "pathfinder2e", "custom".
std::vector<StatBlockTemplate> builtInStatBlockTemplates();

// The template whose id equals the argument exactly (no case folding, no trimming), or
// null. The pointer stays valid until the program ends.
const StatBlockTemplate* findStatBlockTemplate(const QString& id);

// Sets the block's system to the template's name and replaces its stats and actions whole;
// everything else stays. Pushes no command: callers seed a block before adding it.
void applyStatBlockTemplate(core::StatBlock& block, const StatBlockTemplate& statTemplate);

} // namespace ks::app

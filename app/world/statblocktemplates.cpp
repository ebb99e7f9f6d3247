/*
 * Holds the stat block templates as data in code and copies a chosen one into a block.
 * builtInStatBlockTemplates builds the list, findStatBlockTemplate looks up an id in a copy kept
 * for the life of the program, and applyStatBlockTemplate writes the result into a block.
 */
#include "app/world/statblocktemplates.h"

#include "core/statblock.h"

#include <initializer_list>

namespace ks::app {

namespace {

// Pairs each name with an empty text, keeping the given order. The names must be null-terminated,
// because fromUtf16 gets no length and reads up to the terminator.
std::vector<std::pair<QString, QString>> emptyRows(std::initializer_list<const char16_t*> names)
{
    std::vector<std::pair<QString, QString>> rows;
    rows.reserve(names.size());
    for (const char16_t* name : names)
        rows.emplace_back(QString::fromUtf16(name), QString());
    return rows;
}

} // namespace

std::vector<StatBlockTemplate> builtInStatBlockTemplates()
{
    return {
        {QStringLiteral("dnd5e"), QStringLiteral("D&D 5e"),
         QStringLiteral("Dungeons & Dragons 5th Edition creature stat block."),
         emptyRows({u"Size, Type, Alignment", u"Armor Class", u"Hit Points", u"Speed", u"STR",
                    u"DEX", u"CON", u"INT", u"WIS", u"CHA", u"Saving Throws", u"Skills",
                    u"Damage Resistances", u"Damage Immunities", u"Condition Immunities",
                    u"Senses", u"Languages", u"Challenge", u"Proficiency Bonus"}),
         emptyRows({u"Multiattack", u"Melee Weapon Attack", u"Ranged Weapon Attack"})},
        {QStringLiteral("pathfinder2e"), QStringLiteral("Pathfinder 2e"),
         QStringLiteral("Pathfinder 2nd Edition creature stat block."),
         emptyRows({u"Level", u"Traits", u"Perception", u"Languages", u"Skills", u"STR", u"DEX",
                    u"CON", u"INT", u"WIS", u"CHA", u"AC", u"Fortitude", u"Reflex", u"Will",
                    u"HP", u"Immunities", u"Resistances", u"Weaknesses", u"Speed"}),
         emptyRows({u"Melee Strike", u"Ranged Strike", u"Special Ability"})},
        {QStringLiteral("custom"), QString(),
         QStringLiteral("System-neutral skeleton for a homebrew ruleset."),
         emptyRows({u"Level", u"Health", u"Defense", u"Speed", u"Attack", u"Damage"}),
         emptyRows({u"Attack", u"Special"})},
    };
}

const StatBlockTemplate* findStatBlockTemplate(const QString& id)
{
    // The list is built on the first call and never changed, so pointers to its elements stay
    // valid. Searching a fresh list instead would return a pointer into a vector destroyed on
    // return.
    static const std::vector<StatBlockTemplate> templates = builtInStatBlockTemplates();
    for (const StatBlockTemplate& statTemplate : templates) {
        if (statTemplate.id == id)
            return &statTemplate;
    }
    return nullptr;
}

void applyStatBlockTemplate(core::StatBlock& block, const StatBlockTemplate& statTemplate)
{
    // For "custom" the name is empty, so applying it also clears a system name set earlier.
    block.setSystem(statTemplate.name);
    block.setStats(statTemplate.stats);
    block.setActions(statTemplate.actions);
}

} // namespace ks::app

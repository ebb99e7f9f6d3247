/*
 * Checks the table of built-in stat block templates, the lookup by id and the copying of a
 * template into a block. The table is compared entry by entry, labels included. Further tests show
 * that the lookup points into lasting shared storage while the full list is handed out as a copy,
 * and that applying a template touches some fields of a block and spares others.
 */
#include "app/world/statblocktemplates.h"

#include "core/statblock.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

// Reduces rows to their labels and checks on the way that the value half is blank, since a
// template supplies labels for the user to fill in.
QStringList firsts(const std::vector<std::pair<QString, QString>>& rows)
{
    QStringList list;
    for (const auto& [first, second] : rows) {
        EXPECT_TRUE(second.isEmpty()) << first.toStdString();
        list.append(first);
    }
    return list;
}

TEST(StatBlockTemplatesTest, BuiltInTemplates)
{
    struct Expected
    {
        QString id;
        QString name;
        QString description;
        QStringList stats;
        QStringList actions;
    };
    // Templates are matched by position and labels in sequence, so reordering either one in the
    // table fails the test.
    const std::vector<Expected> expected = {
        {"dnd5e", "D&D 5e", "Dungeons & Dragons 5th Edition creature stat block.",
         {"Size, Type, Alignment", "Armor Class", "Hit Points", "Speed", "STR", "DEX", "CON",
          "INT", "WIS", "CHA", "Saving Throws", "Skills", "Damage Resistances",
          "Damage Immunities", "Condition Immunities", "Senses", "Languages", "Challenge",
          "Proficiency Bonus"},
         {"Multiattack", "Melee Weapon Attack", "Ranged Weapon Attack"}},
        {"pathfinder2e", "Pathfinder 2e", "Pathfinder 2nd Edition creature stat block.",
         {"Level", "Traits", "Perception", "Languages", "Skills", "STR", "DEX", "CON", "INT",
          "WIS", "CHA", "AC", "Fortitude", "Reflex", "Will", "HP", "Immunities", "Resistances",
          "Weaknesses", "Speed"},
         {"Melee Strike", "Ranged Strike", "Special Ability"}},
        {"custom", "", "System-neutral skeleton for a homebrew ruleset.",
         {"Level", "Health", "Defense", "Speed", "Attack", "Damage"}, {"Attack", "Special"}},
    };
    const std::vector<StatBlockTemplate> templates = builtInStatBlockTemplates();
    // The loop indexes both lists by the expected size, so a shorter table has to stop the test
    // here.
    ASSERT_EQ(templates.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(expected[i].id.toStdString());
        EXPECT_EQ(templates[i].id, expected[i].id);
        EXPECT_EQ(templates[i].name, expected[i].name);
        EXPECT_EQ(templates[i].description, expected[i].description);
        EXPECT_EQ(firsts(templates[i].stats), expected[i].stats);
        EXPECT_EQ(firsts(templates[i].actions), expected[i].actions);
    }
}

TEST(StatBlockTemplatesTest, FindsOnlyTheExactId)
{
    // Case, a leading blank and the display name all count as a mismatch. The lookup neither trims
    // nor folds its argument.
    for (const QString& id : {QString("DND5E"), QString(" dnd5e"), QString("D&D 5e"), QString()})
        EXPECT_EQ(findStatBlockTemplate(id), nullptr) << id.toStdString();
    const StatBlockTemplate* found = findStatBlockTemplate("dnd5e");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->name, "D&D 5e");
    // Repeated lookups give the same address, so the result refers to stored data and not to a
    // temporary.
    EXPECT_EQ(findStatBlockTemplate("dnd5e"), found);

    std::vector<StatBlockTemplate> first = builtInStatBlockTemplates();
    const std::vector<StatBlockTemplate> second = builtInStatBlockTemplates();
    EXPECT_EQ(first, second);
    // Clears the rows in one copy. The other copy and the shared entry must not notice: dnd5e
    // still has its 19 stats.
    first[0].stats.clear();
    EXPECT_NE(first, second);
    EXPECT_EQ(findStatBlockTemplate("dnd5e")->stats.size(), 19u);
}

TEST(StatBlockTemplatesTest, ApplyReplacesRowsAndSystemOnly)
{
    for (const char* id : {"dnd5e", "custom"}) {
        SCOPED_TRACE(id);
        // Dereferenced without a check, which holds as long as both ids are in the table. An
        // unknown id gives null.
        const StatBlockTemplate& t = *findStatBlockTemplate(id);
        core::StatBlock block(core::ContentId::generate(), "Goblin");
        block.setSystem("Old");
        // Old rows carry values, which shows that applying discards them along with their labels
        // instead of merging them into the new rows.
        block.setStats({{"Old stat", "1"}});
        block.setActions({{"Old action", "bite"}});
        block.setNotes("Keep me");
        block.setTags({"monster"});
        applyStatBlockTemplate(block, t);
        EXPECT_EQ(block.system(), t.name);
        EXPECT_EQ(block.stats(), t.stats);
        EXPECT_EQ(block.actions(), t.actions);
        EXPECT_EQ(block.title(), "Goblin");
        EXPECT_EQ(block.notes(), "Keep me");
        EXPECT_EQ(block.tags(), std::set<QString>{"monster"});
    }
}

} // namespace
} // namespace ks::app

/*
 * Checks languages, random tables and stat blocks together with the command that edits each of
 * them. An edit test gives the object a known state, builds a command with the new values and
 * passes it to expectApplyRevertApply with a lambda that reads the object; the returned before and
 * after states are then checked further. The commands work on a plain pointer, so the object is
 * declared first and outlives its command. The remaining test checks how a random table adds up
 * its weights.
 */
#include "core/language.h"
#include "core/randomtable.h"
#include "core/statblock.h"

#include "commandroundtrip.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

namespace ks::core {
namespace {

using ks::test::expectApplyRevertApply;
using ks::test::numberedId;

// Totals expected beyond this value are computed after widening to 64 bits, because overflow in
// signed 32-bit arithmetic is undefined.
constexpr std::int32_t largest = std::numeric_limits<std::int32_t>::max();

// Compares whole definitions, so each field the type's equality covers is checked at once, for the
// new language as well as for the edited one.
TEST(LanguageTest, NewLanguageAndEditRoundTrip)
{
    Language language(numberedId(1), QStringLiteral("Old Vellish"));
    // A new language must equal a default-constructed definition in everything but its name, so a
    // changed default in only one of the two places fails here.
    LanguageDefinition expected;
    expected.name = QStringLiteral("Old Vellish");
    EXPECT_EQ(language.definition(), expected);
    EXPECT_EQ(language.kind(), ObjectKind::Language);

    // Gives the language one lexicon entry before the edit, so the size of 1 checked at the end
    // belongs to the old state and not to an empty start.
    language.setLexicon({{QStringLiteral("kar"), QStringLiteral("stone"), {}, {}}});
    // The lexicon holds two identical entries and one with empty fields. All three must come back
    // in this order, so merging duplicates or dropping incomplete entries would break the test.
    const LanguageDefinition edited{
        QStringLiteral("Vellish"),
        QStringLiteral("p t k"),
        QStringLiteral("a i"),
        QStringLiteral("CV CVC"),
        4,
        2, // stored unchanged although below the minimum
        QStringLiteral("SOV"),
        {{QStringLiteral("ta"), QStringLiteral("one"), QStringLiteral("num"), {}},
         {QStringLiteral("ta"), QStringLiteral("one"), QStringLiteral("num"), {}},
         {QStringLiteral("ka"), {}, {}, QStringLiteral("archaic")}}};
    SetLanguageCommand command(&language, edited);
    EXPECT_EQ(command.description(), "Edit language");
    // The lambda returns by value, so a state that was read earlier does not change when the
    // language does.
    const auto [before, after] =
        expectApplyRevertApply(command, [&] { return language.definition(); });
    EXPECT_EQ(after, edited);
    EXPECT_EQ(before.lexicon.size(), 1u);
}

// A weight below 1 counts as 1 and the sum is 64 bits wide. For {largest - 1, 1, -7, 5} the -7
// adds 1, so the total is largest - 1 + 1 + 1 + 5 = largest + 6.
TEST(RandomTableTest, TotalWeight)
{
    struct Case
    {
        const char* name;
        std::vector<std::int32_t> weights;
        // Wider than the weights, since two of the largest ones already exceed 32 bits.
        std::int64_t total;
    };
    const std::vector<Case> cases = {
        {"no entries", {}, 0},
        {"zero and negative count as 1", {3, 0, -5}, 5},
        {"two largest weights add up exactly", {largest, largest}, 2 * std::int64_t(largest)},
        {"a single largest weight", {largest}, largest},
        {"reaching the 32-bit limit exactly", {largest - 1, 1}, largest},
        {"going past the 32-bit limit", {largest - 1, 1, -7, 5}, std::int64_t(largest) + 6},
        {"smallest weight counts as 1", {std::numeric_limits<std::int32_t>::min(), 2}, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RandomTable table(numberedId(1), {});
        std::vector<RandomTableEntry> entries;
        for (auto weight : c.weights)
            entries.push_back({weight, QStringLiteral("x")});
        table.setEntries(entries);
        EXPECT_EQ(table.totalWeight(), c.total);
    }
}

// The entry with weight -2 must come back as -2: the minimum of 1 belongs to the total, not to the
// stored entries.
TEST(RandomTableTest, EditRoundTrip)
{
    RandomTable table(numberedId(1), QStringLiteral("Weather"));
    table.setEntries({{2, QStringLiteral("Rain")}});
    SetRandomTableCommand command(&table, QStringLiteral("Storms"),
                                  {{1, QStringLiteral("Hail")}, {-2, QStringLiteral("Fog")}});
    EXPECT_EQ(command.description(), "Edit random table");
    const auto [before, after] = expectApplyRevertApply(
        command, [&] { return std::pair(table.title(), table.entries()); });
    EXPECT_EQ(before.first, "Weather");
    EXPECT_EQ(after.second,
              (std::vector<RandomTableEntry>{{1, QStringLiteral("Hail")},
                                             {-2, QStringLiteral("Fog")}}));
}

TEST(StatBlockTest, NewBlockAndEditRestoresAllFields)
{
    StatBlock block(numberedId(1), QStringLiteral("Goblin"));
    EXPECT_EQ(block.kind(), ObjectKind::StatBlock);
    EXPECT_TRUE(block.system().isEmpty());
    EXPECT_TRUE(block.stats().empty());
    EXPECT_TRUE(block.actions().empty());
    EXPECT_TRUE(block.notes().isEmpty());

    block.setSystem(QStringLiteral("d20"));
    block.setStats({{QStringLiteral("HP"), QStringLiteral("7")}});
    block.setNotes(QStringLiteral("sneaky"));
    // The command takes the complete new content of the block, so values that should stay, here
    // the system and the notes, have to be passed again.
    SetStatBlockCommand command(&block, QStringLiteral("Goblin boss"), QStringLiteral("d20"),
                                {{QStringLiteral("HP"), QStringLiteral("21")}},
                                {{QStringLiteral("Scimitar"), QStringLiteral("+4, 1d6+2")}},
                                QStringLiteral("sneaky"));
    EXPECT_EQ(command.description(), "Edit stat block");
    // The std::get indices below follow this order: 0 title, 1 system, 2 stats, 3 actions, 4
    // notes. Adding a field in the middle would shift them.
    const auto snapshot = [&] {
        return std::tuple(block.title(), block.system(), block.stats(), block.actions(),
                          block.notes());
    };
    const auto [before, after] = expectApplyRevertApply(command, snapshot);
    EXPECT_EQ(std::get<0>(before), "Goblin");
    EXPECT_EQ(std::get<2>(before), (StatBlock::Pairs{{QStringLiteral("HP"), QStringLiteral("7")}}));
    EXPECT_EQ(std::get<0>(after), "Goblin boss");
    EXPECT_EQ(std::get<3>(after).size(), 1u);
}

} // namespace
} // namespace ks::core

/*
 * Pins the JSON form of a stat block: a filled block goes through the shared fixture check with
 * its reader and writer, and malformed JSON shows what the reader falls back to.
 */
#include "app/storage/statblockfile.h"
#include "core/statblock.h"

#include "kindfixture.h"

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using core::StatBlock;
using ks::test::fixtureId;
using ks::test::parseObject;

TEST(StatBlockFileTest, EveryFieldMatchesTheFixture)
{
    StatBlock block(fixtureId(1), QStringLiteral("Marsh troll"));
    block.setSystem(QStringLiteral("d20"));
    block.setStats({{QStringLiteral("HP"), QStringLiteral("84")},
                    {QStringLiteral("AC"), QStringLiteral("15")}});
    block.setActions({{QStringLiteral("Claw"), QStringLiteral("+7, 2d6+4")}});
    block.setNotes(QStringLiteral("Regenerates unless burned."));
    ks::test::expectFixtureRoundTrip(block, QStringLiteral("stat_block.json"),
                                     statBlockFromJson, statBlockToJson);
}

TEST(StatBlockFileTest, ReadingNeverSkipsElements)
{
    // Each of the three stats entries keeps its place: a missing value, a bare 3 and a missing
    // label become pairs with the unreadable part empty.
    const auto block = statBlockFromJson(
        fixtureId(9),
        parseObject(R"({"title": 4, "stats": [{"label": "HP"}, 3, {"value": "7"}],
                        "actions": {"name": "Claw"}})"));
    EXPECT_TRUE(block->title().isEmpty());
    EXPECT_EQ(block->stats(), (StatBlock::Pairs{{QStringLiteral("HP"), {}},
                                                {{}, {}},
                                                {{}, QStringLiteral("7")}}));
    // An object in place of the array gives no actions at all.
    EXPECT_TRUE(block->actions().empty());
}

} // namespace
} // namespace ks::app

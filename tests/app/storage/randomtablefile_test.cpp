/*
 * Checks that a random table comes back unchanged from JSON and that damaged entries are read with
 * default values instead of being dropped. One test passes a table and both conversion functions
 * to a shared fixture check; the other feeds short JSON texts to the reader alone and compares the
 * entries, order included.
 */
#include "app/storage/randomtablefile.h"
#include "core/randomtable.h"

#include "kindfixture.h"

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using core::RandomTable;
using core::RandomTableEntry;
using ks::test::fixtureId;
using ks::test::parseObject;

TEST(RandomTableFileTest, EveryFieldMatchesTheFixture)
{
    RandomTable table(fixtureId(1), QStringLiteral("Road encounters"));
    // Zero, a negative and 2147483647, the largest signed 32-bit number, are ordinary weights
    // here; neither direction may clamp or reject them.
    table.setEntries({{3, QStringLiteral("Merchants")},
                      {0, QStringLiteral("Nothing")},
                      {-2, QStringLiteral("Bandits")},
                      {2147483647, QStringLiteral("A dragon")}});
    ks::test::expectFixtureRoundTrip(table, QStringLiteral("random_table.json"),
                                     randomTableFromJson, randomTableToJson);
}

TEST(RandomTableFileTest, ReadingEntries)
{
    struct Case
    {
        const char* name;
        const char* json;
        std::vector<RandomTableEntry> entries;
    };
    // 2147483648 and -2147483649 lie one step outside the signed 32-bit range, so they become 1
    // just as 2.5 and the string "3" do.
    const std::vector<Case> cases = {
        {"zero and negative weights kept", R"({"entries": [{"weight": 0, "text": "a"},
                                                             {"weight": -2, "text": "b"}]})",
         {{0, QStringLiteral("a")}, {-2, QStringLiteral("b")}}},
        {"missing weight is 1", R"({"entries": [{"text": "a"}]})", {{1, QStringLiteral("a")}}},
        {"weights that are no 32-bit whole number are 1",
         R"({"entries": [{"weight": 2.5}, {"weight": "3"}, {"weight": 2147483648},
                         {"weight": -2147483649}]})",
         {{1, {}}, {1, {}}, {1, {}}, {1, {}}}},
        {"elements that are no object", R"({"entries": [7, null]})", {{1, {}}, {1, {}}}},
        {"entries not an array", R"({"entries": "a"})", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(randomTableFromJson(fixtureId(9), parseObject(c.json))->entries(), c.entries);
    }
}

} // namespace
} // namespace ks::app

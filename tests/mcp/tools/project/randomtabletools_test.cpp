// The random-table, roll and encounter tools through the server, with their exact texts.

#include "mcp/tools/project/projecttoolsfixture.h"

#include "app/world/dice.h"
#include "app/world/randomtableroll.h"
#include "core/randomtable.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace ks::app {
namespace {

using test::ProjectSeed;
using test::ProjectToolsHarness;

// Builds the tables that the get, create, update and roll tests below work on, and returns them by
// value so that each harness gets a project of its own. The numbers fix the ids: table 1, 'Loot',
// is the one that successful updates change and that the roll test looks up again.
ProjectSeed tables()
{
    ProjectSeed seed;
    // The weights 1, 3 and 2 add up to 6, so this table is a d6: Copper takes 1, Silver the next
    // three numbers, 2-4, and Gold the last two, 5-6.
    seed.add<core::RandomTable>(1, "Loot")
        .setEntries({{1, "Copper"}, {3, "Silver"}, {2, "Gold"}});
    seed.add<core::RandomTable>(2, "Empty");
    // This title and the next differ only in a capital and a trailing blank. Looking either up by
    // name is therefore ambiguous, and the expected message quotes both titles as stored, blank
    // included.
    seed.add<core::RandomTable>(3, "Rumours ");
    seed.add<core::RandomTable>(4, "rumours");
    // An excluded table is treated differently by each tool: get and roll answer as if it did not
    // exist, update says that it is excluded, and create lets its title be used again.
    seed.addExcluded<core::RandomTable>(5, "Curses").setEntries({{1, "Hex"}});
    return seed;
}

TEST(McpRandomTableTools, GetShowsDieSizeAndRanges)
{
    // One harness serves all the cases, since reading a table leaves nothing behind for the next
    // case to trip over.
    ProjectToolsHarness harness;
    harness.open(tables());
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // A range starts one above the end of the range before it and is as wide as the entry's
    // weight. A width of one prints as a single number, so the first line reads "1" and not "1-1".
    // The names ' loot ' and 'RUMOURS' also show that a title is matched without regard to outer
    // blanks or case.
    const std::vector<Case> cases = {
        {"ranges run from 1 by weight", {{"table", " loot "}}, true,
         "## Loot  (d6)\n- 1: Copper\n- 2-4: Silver\n- 5-6: Gold"},
        {"no entries", {{"table", "Empty"}}, true, "## Empty  (d0)\nNo entries yet."},
        {"two titles equal after trimming and lower-casing", {{"table", "RUMOURS"}}, false,
         "The name 'RUMOURS' matches 2 random tables: 'Rumours '; 'rumours'. Make the name "
         "unique in the desktop app, or use a more specific name."},
        {"an excluded table does not exist here", {{"table", "Curses"}}, false,
         "No random table named 'Curses' exists."},
        {"no table", {}, false, "get_random_table needs \"table\" (its title)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectCall(harness.call("get_random_table", c.arguments), c.ok, c.text);
    }
}

TEST(McpRandomTableTools, CreateAndUpdateReadEntriesLeniently)
{
    struct Case
    {
        const char* tool;
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
        // Compared only when the call succeeds; refused cases leave it empty.
        std::vector<core::RandomTableEntry> entries; // of the table afterwards
    };
    // Six values that must come out as five entries. The blank text is dropped although its weight
    // of 4 is valid, and a bare string or number becomes an entry of weight 1.
    const QJsonArray mixed{"  Bandits ", 7, QJsonObject{{"text", "Wolves"}, {"weight", 0}},
                           QJsonObject{{"text", "Bear"}, {"weight", 2.5}},
                           QJsonObject{{"text", " "}, {"weight", 4}},
                           QJsonObject{{"text", "Troll"}, {"weight", 3}}};
    // Weights 0 and 2.5 both turn into 1: a fractional weight is neither rounded nor cut to 2. The
    // weight of 3 is kept, and the order of the input stays.
    const std::vector<core::RandomTableEntry> read{
        {1, "Bandits"}, {1, "7"}, {1, "Wolves"}, {1, "Bear"}, {3, "Troll"}};
    // The last three cases fix the upper bound of a weight at 2147483647, the largest 32-bit
    // signed integer: that value is stored, and one more is refused. 2^63 does not fit a signed
    // 64-bit integer either, so the range has to be checked on the number as sent, before any
    // conversion. One bad weight refuses the whole call, even though 'Wyvern' beside it is valid.
    const std::vector<Case> cases = {
        {"create_random_table", "bare values, low and fractional weights, blanks dropped",
         {{"title", " Encounters "}, {"entries", mixed}}, true,
         "Created the random table 'Encounters' (5 entries).", read},
        {"create_random_table", "without entries", {{"title", "Weather"}}, true,
         "Created the random table 'Weather' (0 entries).", {}},
        {"create_random_table", "the title of an excluded table is free", {{"title", "curses"}},
         true, "Created the random table 'curses' (0 entries).", {}},
        {"create_random_table", "an ambiguous title does not block creation",
         {{"title", "Rumours"}}, true, "Created the random table 'Rumours' (0 entries).", {}},
        {"create_random_table", "a visible duplicate", {{"title", "LOOT"}}, false,
         "A random table titled 'LOOT' already exists.", {}},
        {"create_random_table", "no title", {{"entries", mixed}}, false,
         "create_random_table needs a non-empty \"title\".", {}},
        {"update_random_table", "entries replace the list",
         {{"table", "loot"}, {"entries", mixed}}, true, "Updated the random table 'Loot'.", read},
        {"update_random_table", "a new title, entries kept; another table's title allowed",
         {{"table", "Loot"}, {"new_title", " Empty "}}, true,
         "Updated the random table 'Empty'.", {{1, "Copper"}, {3, "Silver"}, {2, "Gold"}}},
        {"update_random_table", "an excluded table", {{"table", "Curses"}, {"new_title", "x"}},
         false, "'Curses' is excluded from AI and cannot be changed.", {}},
        {"update_random_table", "no table", {{"new_title", "x"}}, false,
         "update_random_table needs \"table\" (its title).", {}},
        {"create_random_table", "a weight of 2^63 is refused, not taken for 1",
         {{"title", "Dragons"},
          {"entries", QJsonArray{"Wyvern", QJsonObject{{"text", "Dragon"},
                                                      {"weight", 9223372036854775808.0}}}}},
         false, "The weight of 'Dragon' is 9.22337203685478e+18; a weight is at most 2147483647.",
         {}},
        {"update_random_table", "a weight just beyond the largest is refused",
         {{"table", "Loot"},
          {"entries", QJsonArray{QJsonObject{{"text", "Hoard"}, {"weight", 2147483648.0}}}}},
         false, "The weight of 'Hoard' is 2147483648; a weight is at most 2147483647.", {}},
        {"update_random_table", "the largest weight is taken",
         {{"table", "Loot"},
          {"entries", QJsonArray{QJsonObject{{"text", "Hoard"}, {"weight", 2147483647.0}}}}},
         true, "Updated the random table 'Loot'.", {{2147483647, "Hoard"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a fresh project. created() expects at most one object that the seed did
        // not have, and the undo count below would otherwise include the steps of earlier
        // successful cases.
        ProjectToolsHarness harness;
        harness.open(tables());
        test::expectCall(harness.call(c.tool, c.arguments), c.ok, c.text);
        // A refused call must not leave an undo step, which would mean that part of the change had
        // been made before the error was found.
        if (!c.ok) {
            EXPECT_EQ(harness.undoSteps(), 0);
            continue;
        }
        // A created table has an id the test cannot know, so it is found as the one object outside
        // the seed. Successful updates all address 'Loot', which keeps its number even when its
        // title becomes 'Empty'.
        const core::RandomTable* table = QString(c.tool).startsWith("create")
                                             ? harness.created<core::RandomTable>()
                                             : harness.object<core::RandomTable>(1);
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(table->entries(), c.entries);
    }
}

TEST(McpRandomTableTools, RollReportsItsSeedAndReplays)
{
    ProjectToolsHarness harness;
    harness.open(tables());
    // The expected texts are computed with the same dice code and seed, not written out as
    // numbers. The test thus checks that the tool passes on the expression and the seed and words
    // the result correctly, whatever numbers the generator yields.
    const DiceRoll dice = rollDice("4d6kh3-2", 42);
    ASSERT_TRUE(dice.ok);
    QStringList kept;
    for (int value : dice.dice)
        kept.append(QString::number(value));
    const core::RandomTable* loot = harness.object<core::RandomTable>(1);
    // Rolled on the harness's own copy of 'Loot', so that the tool and the test draw from the same
    // entries.
    const RandomTableRoll outcome = rollRandomTable(*loot, 7);
    // This seed lies above the signed 64-bit maximum (about 9.22e18) but below 2^64, so it
    // survives only if it is read as an unsigned number.
    const DiceRoll plain = rollDice("1d20", 18000000000000000000ull);

    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // With a single die and no modifier the total equals the die, which is why %1 can stand for
    // both in the 1d20 text. The case with both dice and table also has a seed of -1, yet expects
    // the message about dice and table: that check has to come first.
    const std::vector<Case> cases = {
        {"a negative modifier shows its own sign",
         {{"dice", " 4d6kh3-2 "}, {"seed", 42}}, true,
         QStringLiteral("Rolled 4d6kh3-2: **%1** (dice %2; modifier -2; seed 42)")
             .arg(QString::number(dice.total), kept.join(", "))},
        {"no modifier, no modifier part; a big seed as digits",
         {{"dice", "1d20"}, {"seed", "18000000000000000000"}}, true,
         QStringLiteral("Rolled 1d20: **%1** (dice %1; seed 18000000000000000000)")
             .arg(plain.total)},
        {"a table by title in other case", {{"table", "LOOT"}, {"seed", 7}}, true,
         "Rolled on 'Loot' (seed 7): " + outcome.text},
        {"a table without entries", {{"table", "Empty"}, {"seed", 1}}, false,
         "'Empty' has no entries to roll on."},
        {"an expression it cannot read", {{"dice", "d20+"}}, false,
         "The dice expression 'd20+' was not understood; use NdM with an optional kh<K>/kl<K> "
         "keep and a +/- modifier (e.g. 3d6+2, 1d20, 4d6kh3)."},
        {"both dice and table, before any seed is read",
         {{"dice", "1d6"}, {"table", "Loot"}, {"seed", -1}}, false,
         "Provide exactly one of \"dice\" (an expression like 3d6+2) or \"table\" (a random "
         "table's title)."},
        {"neither", {{"seed", 1}}, false,
         "Provide exactly one of \"dice\" (an expression like 3d6+2) or \"table\" (a random "
         "table's title)."},
        {"an excluded table", {{"table", "Curses"}}, false,
         "No random table named 'Curses' exists."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectCall(harness.call("roll", c.arguments), c.ok, c.text);
    }

    const QString seedMessage = "\"seed\" must be a non-negative integer.";
    // The values are, in turn, negative, fractional, of the wrong type, not made of digits, above
    // 2^53 (about 9.007e15), and null. An explicit null is refused and not taken for a missing
    // seed, which would have one drawn.
    for (const QJsonValue& seed : {QJsonValue(-1), QJsonValue(1.5), QJsonValue(true),
                                  QJsonValue("abc"), QJsonValue(1e17), QJsonValue()}) {
        // The value is wrapped in an array so that it can be printed as JSON whatever its type.
        SCOPED_TRACE(QJsonDocument(QJsonArray{seed}).toJson().toStdString());
        test::expectCall(harness.call("roll", {{"dice", "1d6"}, {"seed", seed}}), false,
                         seedMessage);
    }

    // A seed sent as a JSON number is read exactly up to 2^53, the largest integer every
    // JSON reader holds exactly; past it a number may have been rounded on its way, so it is
    // refused (a larger seed is sent as digits).
    const auto fromJson = [](const QByteArray& text) {
        // Going through JSON text makes the parser read the digits, as it would in a client's
        // message; a QJsonValue made from a double could already have lost some.
        return QJsonDocument::fromJson(text).object();
    };
    // The first seed ends in a 1 that any loss of precision would change, and the second is 2^53
    // itself, so the limit is inclusive.
    for (const QByteArray& exact :
         {QByteArray("9000000000000001"), QByteArray("9007199254740992")}) {
        SCOPED_TRACE(exact.toStdString());
        test::expectCall(
            harness.call("roll", fromJson("{\"dice\": \"1d20\", \"seed\": " + exact + "}")), true,
            QStringLiteral("Rolled 1d20: **%1** (dice %1; seed %2)")
                .arg(rollDice("1d20", exact.toULongLong()).total)
                .arg(QString::fromLatin1(exact)));
    }
    // 2^53 + 1 has no double of its own and would round to 2^53, which was accepted above; it can
    // be refused only if the parsed integer is still exact. The second number fits 64 unsigned
    // bits but not 64 signed ones.
    for (const QByteArray& beyond :
         {QByteArray("9007199254740993"), QByteArray("16758664881763804258")}) {
        SCOPED_TRACE(beyond.toStdString());
        test::expectCall(
            harness.call("roll", fromJson("{\"dice\": \"1d6\", \"seed\": " + beyond + "}")),
            false, seedMessage);
    }

    // Without a seed the roll draws one and reports it; giving it back replays the roll, as
    // digits or as the JSON number a client reads it as.
    for (int round = 0; round < 32; ++round) {
        const test::McpCallResult drawn = harness.call("roll", {{"dice", "3d6+1"}});
        ASSERT_TRUE(drawn.ok);
        // The seed is the last thing inside the closing bracket, so the pattern is tied to the end
        // of the text. Without a match the capture is empty, which the next check turns into a
        // failure.
        const QString seed =
            QRegularExpression("seed (\\d+)\\)$").match(drawn.text).captured(1);
        ASSERT_FALSE(seed.isEmpty()) << drawn.text.toStdString();
        EXPECT_LT(seed.toULongLong(), 1ull << 53) << "a JSON number holds it exactly";
        // Comparing the whole reply covers the dice, the total and the seed at once.
        test::expectCall(harness.call("roll", {{"dice", "3d6+1"}, {"seed", seed}}), true,
                         drawn.text);
        // The conversion to double loses nothing because the seed has just been checked to lie
        // below 2^53.
        test::expectCall(harness.call("roll", {{"dice", "3d6+1"}, {"seed", seed.toDouble()}}),
                         true, drawn.text);
        const QByteArray asNumber = "{\"dice\": \"3d6+1\", \"seed\": " + seed.toUtf8() + "}";
        test::expectCall(harness.call("roll", fromJson(asNumber)), true, drawn.text);
    }
}

TEST(McpRandomTableTools, AssessEncounterRatesThePartysFight)
{
    ProjectToolsHarness harness;
    // An empty project is enough, as the party and the foes come entirely from the arguments.
    harness.open({});
    struct Case
    {
        const char* name;
        QJsonObject arguments;
        bool ok;
        QString text;
    };
    // In the first case 2 x 50 + 3 x 50 gives 250 raw XP. The multiplier goes by the total of 5
    // creatures, not by the 2 groups, so the adjusted value is 500, which reaches Easy (300) but
    // not Medium (600). In the second, 10 stays below the Easy budget of 25 and is Trivial. The
    // level-21 case has no foes and still gets the party message, so the party is checked first;
    // likewise xp is checked before count.
    const std::vector<Case> cases = {
        {"two groups of 2 and 3 are 5 foes at x2",
         {{"party_size", 4}, {"party_level", 3},
          {"foes", QJsonArray{QJsonObject{{"name", "Goblin"}, {"xp", 50}, {"count", 2}},
                              QJsonObject{{"name", "Wolf"}, {"xp", 50}, {"count", 3}}}}},
         true,
         "**Easy** encounter for a party of 4 level-3 characters.\n"
         "- Raw XP 250, x2 for 5 foe(s) -> adjusted XP 500\n"
         "- Party budget: Easy 300 / Medium 600 / Hard 900 / Deadly 1600\n"
         "- Suggested treasure: about 50 gp"},
        {"a foe without count is one creature; x1",
         {{"party_size", 1}, {"party_level", 1}, {"foes", QJsonArray{QJsonObject{{"xp", 10}}}}},
         true,
         "**Trivial** encounter for a party of 1 level-1 characters.\n"
         "- Raw XP 10, x1 for 1 foe(s) -> adjusted XP 10\n"
         "- Party budget: Easy 25 / Medium 50 / Hard 75 / Deadly 100\n"
         "- Suggested treasure: about 25 gp"},
        {"a level out of range", {{"party_size", 4}, {"party_level", 21}}, false,
         "assess_encounter needs \"party_size\" (at least 1) and \"party_level\" (1-20)."},
        {"no party", {{"party_level", 3}, {"foes", QJsonArray{QJsonObject{{"xp", 10}}}}}, false,
         "assess_encounter needs \"party_size\" (at least 1) and \"party_level\" (1-20)."},
        {"a foe without xp fails before its count",
         {{"party_size", 4},
          {"party_level", 3},
          {"foes", QJsonArray{QJsonObject{{"xp", 0}, {"count", 0}}}}},
         false,
         "Every entry in \"foes\" needs a positive \"xp\" (the per-creature XP value)."},
        {"a count below one",
         {{"party_size", 4},
          {"party_level", 3},
          {"foes", QJsonArray{QJsonObject{{"xp", 10}, {"count", 0}}}}},
         false, "A foe \"count\" must be at least 1."},
        {"no foes", {{"party_size", 4}, {"party_level", 3}, {"foes", QJsonArray{}}}, false,
         "assess_encounter needs a non-empty \"foes\" array."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectCall(harness.call("assess_encounter", c.arguments), c.ok, c.text);
    }
}

} // namespace
} // namespace ks::app

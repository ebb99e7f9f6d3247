/*
 * Calls the map and media tools by name, compares each reply with an exact text, and then reads
 * the project itself to see what changed. One fixture builds a small world whose entries are
 * chosen to reach particular answers: objects excluded from AI, ids that lead nowhere, labels that
 * differ only in letter case, and a map that exists only in a mounted library. A table of calls
 * runs against a single harness, so an edit made by one row is still there for the rows below it,
 * and the checks after a table see the sum of its successful edits.
 */
#include "core/entity.h"
#include "core/map.h"
#include "core/media.h"
#include "mcp/tools/data/datafixture.h"

#include <gtest/gtest.h>

namespace ks::app {
namespace {

using test::addMap;
using test::addMedia;
using test::mcpId;

// GoogleTest builds a fresh fixture for each test, so edits do not carry over from one test to the
// next. The numbers passed to the builders are the ones mcpId turns into ids, which lets a region
// or route name an object that is added later or not at all.
class McpMapMediaToolsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        test::WorldBuilder world;
        // The alias lets a token row ask for ANNIE and still end up with id 1.
        world.entity(1, "Anna").setAliases({"Annie"});
        world.entity(3, "Keep");
        // Excluded from AI, yet linked from a region and from routes, so that a description has
        // something to leave out.
        world.entity(4, "Ghost").setAiExcluded(true);

        core::Map& map = addMap(world, 60, "World Map");
        map.setImageAssetPath("assets/world.png");
        // The scale line needs this width. Blank, further down, has a travel speed but no width,
        // and its description shows no scale at all.
        map.setWidthDistance(250);
        map.setTravelSpeedPerHour(2.5);
        map.setGridKind(core::MapGridKind::Hex);
        map.setGridColumns(12);
        // Four cases of region links: North has none, Fog Vale has an entity and a detail map,
        // Ghost Hall points at two excluded objects, and Ruin at nothing usable. No object has id
        // 98, and id 1 is an entity where a map is wanted, so both links of Ruin read (missing),
        // while those of Ghost Hall are dropped without a word. The last field tells whether
        // players see the region.
        map.setRegions({
            {"North", {}, {}, {}, {}, true},
            {"Fog Vale", {{0, 0}, {1, 1}}, mcpId(3), mcpId(61), "Fog", false},
            {"Ghost Hall", {}, mcpId(4), mcpId(63), {}, true},
            {"Ruin", {}, mcpId(98), mcpId(1), {}, true},
        });
        // Labels are matched without regard to letter case, so Camp and camp make a move by label
        // ambiguous. The line break and outer blank in the first note must be folded away, since
        // each pin is described on one line.
        map.setPins({{{0.5, 0.25}, "Camp", "Tents\n and fires "}, {{0.1, 0.1}, "camp", ""}});
        // One token has a colour and no entity, the other an entity and no colour, so each
        // optional part is seen alone.
        map.setTokens({{{0.2, 0.3}, "Red", "#ff0000", {}}, {{0, 1}, "Hero", "", mcpId(1)}});
        // The three routes end at a visible entity, an excluded one and an id nobody has. The
        // first is listed, the second is left out, and the third is listed as leading to
        // (missing).
        map.setRoutes(
            {{mcpId(1), mcpId(3), 12.5}, {mcpId(3), mcpId(4), 3}, {mcpId(3), mcpId(98), 7}});
        addMap(world, 61, "Vale Detail");
        addMap(world, 62, "Blank").setTravelSpeedPerHour(9);
        addMap(world, 63, "Hidden Map").setAiExcluded(true);
        core::Map& paths = addMap(world, 64, "Paths");
        paths.setGridKind(core::MapGridKind::Square);
        // The single route starts at the excluded entity, so nothing is left to list and the map
        // must read as if it had no routes. Dropping the route but keeping its heading would give
        // the exclusion away.
        paths.setRoutes({{mcpId(4), mcpId(1), 3}});
        // The labels differ only in case, so a reveal by label finds two regions and has to
        // refuse.
        addMap(world, 65, "Twins").setRegions({{"Dup", {}, {}, {}, {}, true},
                                               {"dup", {}, {}, {}, {}, true}});

        addMedia(world, 70, "Portrait").setAssetPath("assets/portrait.png");
        // An empty caption is listed as (no caption), so the entry still has something to show.
        addMedia(world, 71, "", core::MediaKind::Audio);
        addMedia(world, 72, "Secret photo").setAiExcluded(true);
        // This item and the next have the same caption once outer blanks and case are ignored. The
        // list still prints each one as stored, blanks included.
        addMedia(world, 73, "Twin", core::MediaKind::Pdf);
        addMedia(world, 74, " twin ", core::MediaKind::Pdf);

        test::WorldBuilder library;
        addMap(library, 80, "Atlas");
        // Has to come before world.take() below, which hands the finished project to the harness;
        // the mount is made on the project while the builder still holds it.
        test::mountLibrary(world.project(), library.take(), libraryFolder);
        harness.open(world.take(), test::registerDataTools);
    }

    // Looks the map up in the open project by its SetUp number, so a check sees stored state and
    // not a tool's account of it. Callers use the result at once without a null check, so the
    // number must belong to a map.
    core::Map* map(int number)
    {
        return harness.workspace->project()->findAs<core::Map>(mcpId(number));
    }

    // Declared before the harness because members are destroyed in reverse order: the workspace
    // goes first, and the library's folder outlives it.
    test::TempDir libraryFolder;
    test::McpToolHarness harness;
};

// An excluded object must look the same as one that does not exist. Hidden Map therefore gets the
// ordinary "No map named" reply here, whereas the editing tool says openly that the map is
// excluded.
TEST_F(McpMapMediaToolsTest, DescribesMapsWithoutShowingObjectsExcludedFromAi)
{
    // The first title has outer blanks and mixed case, and the reply's heading shows the stored
    // title instead. Coordinates are printed with two decimals, so 0.5 becomes 0.50, while
    // distances keep their short form, 12.5 and 7.
    test::expectDataCalls(
        harness,
        {
            {"every block", "get_map", {{"map", " world MAP "}}, true,
             "## World Map\nBase image: assets/world.png\n"
             "Scale: 250 km across; travel speed 2.5 km/hour\nGrid: hex, 12 columns\n\n"
             "### Regions\n- North\n"
             "- Fog Vale (layer Fog, hidden from players, depicts Keep, drills into Vale Detail)\n"
             "- Ghost Hall\n- Ruin (depicts (missing), drills into (missing))\n\n"
             "### Pins\n- Camp at (0.50, 0.25) -- Tents and fires\n- camp at (0.10, 0.10)\n\n"
             "### Tokens\n- Red at (0.20, 0.30) (#ff0000)\n- Hero at (0.00, 1.00) (for Anna)\n\n"
             "### Routes\n- Anna to Keep: 12.5 km\n- Keep to (missing): 7 km"},
            {"no scale without a width, even with a speed", "get_map", {{"map", "Blank"}}, true,
             "## Blank\n\nNo regions, pins, tokens, or routes yet."},
            {"a route to an excluded entity leaves no routes block", "get_map",
             {{"map", "Paths"}}, true,
             "## Paths\nGrid: square, 16 columns\n\nNo regions, pins, tokens, or routes yet."},
            {"excluded from AI", "get_map", {{"map", "Hidden Map"}}, false,
             "No map named 'Hidden Map' exists."},
            {"only a library has it", "get_map", {{"map", "atlas"}}, false,
             "'atlas' lives in the mounted library 'Lore'; this server works on the open "
             "project's own content."},
            {"no title", "get_map", {{"map", "  "}}, false, "get_map needs \"map\" (its title)."},
        });
}

// Refusals and successes are mixed in one table, and the checks below it count on the refused rows
// having left the project as it was.
TEST_F(McpMapMediaToolsTest, EditsMapsOneActionAtATime)
{
    const QString numeric =
        QStringLiteral("Provide numeric \"x\" and \"y\" in normalized [0, 1] map coordinates.");
    const QString range = QStringLiteral(
        "Map coordinates are normalized: \"x\" and \"y\" must be between 0 and 1.");
    // Row order matters where rows build on each other: Tower has to be added to Blank before it
    // can be moved. The range rows sit just outside the limits, 1.0001 and -0.1, while the Camp
    // row uses 1 and 0 themselves and must pass. That row also shows that adding a pin accepts a
    // label already in use, although moving one needs a unique label.
    test::expectDataCalls(
        harness,
        {
            {"no action", "update_map", {{"map", "World Map"}}, false,
             "update_map needs \"map\" and \"action\"."},
            {"the map is looked up before the action", "update_map",
             {{"map", "Nope"}, {"action", "fly"}}, false, "No map named 'Nope' exists."},
            {"unknown action", "update_map", {{"map", "World Map"}, {"action", " Fly "}}, false,
             "Unknown action 'fly' (use add_pin, move_pin, add_token, or reveal_region)."},
            {"excluded from AI", "update_map", {{"map", "hidden map"}, {"action", "add_pin"}},
             false, "'hidden map' is excluded from AI and cannot be changed."},
            {"in a library", "update_map", {{"map", "Atlas"}, {"action", "add_pin"}}, false,
             "'Atlas' lives in the mounted library 'Lore'; this server works on the open "
             "project's own content."},
            {"two pins of one label", "update_map",
             {{"map", "World Map"}, {"action", "move_pin"}, {"pin", "CAMP"}, {"x", 0}, {"y", 0}},
             false, "2 pins are labelled 'CAMP'; relabel one so the label is unique, then retry."},
            {"no such pin", "update_map",
             {{"map", "World Map"}, {"action", "move_pin"}, {"pin", "Tower"}, {"x", 0}, {"y", 0}},
             false, "No pin labelled 'Tower' on 'World Map'."},
            {"move without a pin", "update_map",
             {{"map", "World Map"}, {"action", "move_pin"}, {"x", 0}, {"y", 0}}, false,
             "move_pin needs \"pin\" (the pin's label)."},
            {"pin without a label", "update_map",
             {{"map", "World Map"}, {"action", "add_pin"}, {"x", 0}, {"y", 0}}, false,
             "add_pin needs a non-empty \"label\"."},
            {"x as a string", "update_map",
             {{"map", "World Map"}, {"action", "add_pin"}, {"label", "T"}, {"x", "0.5"},
              {"y", 0}},
             false, numeric},
            {"y missing", "update_map",
             {{"map", "World Map"}, {"action", "add_pin"}, {"label", "T"}, {"x", 0.5}}, false,
             numeric},
            {"x just past 1", "update_map",
             {{"map", "World Map"}, {"action", "add_pin"}, {"label", "T"}, {"x", 1.0001},
              {"y", 0}},
             false, range},
            {"y below 0", "update_map",
             {{"map", "World Map"}, {"action", "add_token"}, {"label", "T"}, {"x", 0},
              {"y", -0.1}},
             false, range},
            {"an existing label, action in capitals, both bounds", "update_map",
             {{"map", "world map"}, {"action", " ADD_PIN "}, {"label", " Camp "}, {"x", 1},
              {"y", 0}, {"note", " By the river "}},
             true, "Added the pin 'Camp' to 'World Map' at (1.00, 0.00)."},
            {"a pin on an empty map, then moved", "update_map",
             {{"map", "Blank"}, {"action", "add_pin"}, {"label", "Tower"}, {"x", 0.1},
              {"y", 0.2}},
             true, "Added the pin 'Tower' to 'Blank' at (0.10, 0.20)."},
            {"move it", "update_map",
             {{"map", "Blank"}, {"action", "move_pin"}, {"pin", "tower"}, {"x", 0.75},
              {"y", 0.5}},
             true, "Moved the pin 'tower' to (0.75, 0.50)."},
            {"token for an entity named by alias", "update_map",
             {{"map", "World Map"}, {"action", "add_token"}, {"label", "Scout"}, {"x", 0.3},
              {"y", 0.2}, {"entity", "ANNIE"}, {"color", " blue "}},
             true, "Placed the token 'Scout' on 'World Map' at (0.30, 0.20)."},
            {"token for an unknown entity", "update_map",
             {{"map", "World Map"}, {"action", "add_token"}, {"label", "X"}, {"x", 0}, {"y", 0},
              {"entity", "Nobody"}},
             false, "No entity named 'Nobody' exists."},
            {"token for an excluded entity", "update_map",
             {{"map", "World Map"}, {"action", "add_token"}, {"label", "X"}, {"x", 0}, {"y", 0},
              {"entity", "Ghost"}},
             false, "'Ghost' is excluded from AI and cannot be used here."},
            {"token without a label", "update_map",
             {{"map", "World Map"}, {"action", "add_token"}, {"x", 0}, {"y", 0}}, false,
             "add_token needs a non-empty \"label\"."},
            {"reveal a hidden region", "update_map",
             {{"map", "World Map"}, {"action", "reveal_region"}, {"region", "fog vale"}}, true,
             "Revealed the region 'fog vale' to players."},
            {"hide one", "update_map",
             {{"map", "World Map"}, {"action", "reveal_region"}, {"region", "North"},
              {"revealed", false}},
             true, "Hid the region 'North' from players."},
            {"no such region", "update_map",
             {{"map", "World Map"}, {"action", "reveal_region"}, {"region", "Nowhere"}}, false,
             "No region labelled 'Nowhere' on 'World Map'."},
            {"two regions of one label", "update_map",
             {{"map", "Twins"}, {"action", "reveal_region"}, {"region", "DUP"}}, false,
             "2 regions are labelled 'DUP'; relabel one so the label is unique, then retry."},
            {"reveal without a region", "update_map",
             {{"map", "Twins"}, {"action", "reveal_region"}}, false,
             "reveal_region needs \"region\" (the region's label)."},
        });

    const core::Map* world = map(60);
    // Two pins come from SetUp and one from the table. An assertion and not an expectation,
    // because back() on the next line needs a pin to be there.
    ASSERT_EQ(world->pins().size(), 3u);
    // The label and the note were sent with outer blanks and are stored without them.
    EXPECT_EQ(world->pins().back(), (core::MapPin{{1, 0}, "Camp", "By the river"}));
    // The move changed the position in place: there is still one pin, and it keeps the spelling
    // Tower although the call asked for tower.
    EXPECT_EQ(map(62)->pins(), (std::vector<core::MapPin>{{{0.75, 0.5}, "Tower", ""}}));
    EXPECT_EQ(world->tokens().back(), (core::MapToken{{0.3, 0.2}, "Scout", "blue", mcpId(1)}));
    // Index 1 is Fog Vale, hidden in SetUp and now revealed; index 0 is North, which went the
    // other way. The refused request for DUP touched another map.
    EXPECT_TRUE(world->regions()[1].revealed);
    EXPECT_FALSE(world->regions()[0].revealed);
    EXPECT_EQ(harness.workspace->undoStack().undoText(), "MCP: update map");
}

// Asking for a state that already holds is a success, but it must not leave an undo step that
// would undo nothing.
TEST_F(McpMapMediaToolsTest, ARegionAlreadyInTheAskedStateSucceedsWithoutAStep)
{
    // Taken after SetUp, so the comparison below holds whatever the stack contained when the
    // project was opened.
    const int steps = harness.workspace->undoStack().count();
    // Only a real boolean false hides a region. The text "false" is treated like an absent value,
    // so North stays revealed; read as a boolean it would have hidden North and added a step.
    test::expectDataCalls(
        harness,
        {{"revealed is the default", "update_map",
          {{"map", "World Map"}, {"action", "reveal_region"}, {"region", "north"}}, true,
          "The region 'north' is already revealed."},
         {"a value that is no boolean counts as true", "update_map",
          {{"map", "World Map"}, {"action", "reveal_region"}, {"region", "North"},
           {"revealed", "false"}},
          true, "The region 'North' is already revealed."},
         {"already hidden", "update_map",
          {{"map", "World Map"}, {"action", "reveal_region"}, {"region", "Fog Vale"},
           {"revealed", false}},
          true, "The region 'Fog Vale' is already hidden."}});
    EXPECT_EQ(harness.workspace->undoStack().count(), steps);
    EXPECT_EQ(harness.log.entries.size(), 3) << "still successful editing calls";
}

// Items are found by their present caption, so each successful rename changes the name the next
// call has to use.
TEST_F(McpMapMediaToolsTest, ListsAndRecaptionsMedia)
{
    // The first two renames form a chain: PORTRAIT becomes Portrait of Anna, which is then looked
    // up to become portrait of anna. Lookup ignores case, but the test for a change does not, so
    // the second rename counts as one.
    test::expectDataCalls(
        harness,
        {
            {"every visible item in id order", "list_media", {{"ignored", 1}}, true,
             "- **Portrait** (image, assets/portrait.png)\n- **(no caption)** (audio)\n"
             "- **Twin** (pdf)\n- ** twin ** (pdf)"},
            {"by caption in other case", "set_media_caption",
             {{"media", "PORTRAIT"}, {"new_caption", " Portrait of Anna "}}, true,
             "Recaptioned \"PORTRAIT\" to \"Portrait of Anna\"."},
            {"a change of letter case is a change", "set_media_caption",
             {{"media", "Portrait of Anna"}, {"new_caption", "portrait of anna"}}, true,
             "Recaptioned \"Portrait of Anna\" to \"portrait of anna\"."},
            {"two items of one caption", "set_media_caption",
             {{"media", "twin"}, {"new_caption", "x"}}, false,
             "2 different media items are named 'twin'; this tool cannot tell them apart -- "
             "rename one in Kestrine and retry."},
            {"excluded from AI", "set_media_caption",
             {{"media", "Secret photo"}, {"new_caption", "x"}}, false,
             "'Secret photo' is excluded from AI and cannot be changed."},
            {"unknown", "set_media_caption", {{"media", "Nope"}, {"new_caption", "x"}}, false,
             "No media item named 'Nope' exists."},
            {"no new caption", "set_media_caption", {{"media", "Twin"}, {"new_caption", " "}},
             false,
             "set_media_caption needs \"media\" (the current caption) and \"new_caption\"."},
        });
    EXPECT_EQ(harness.workspace->project()->findAs<core::Media>(mcpId(70))->caption(),
              "portrait of anna");

    // Counted after the renames above, so that only the call below could raise it. That call
    // repeats the stored caption letter for letter, which is what makes it no change.
    const int steps = harness.workspace->undoStack().count();
    EXPECT_EQ(harness.call("set_media_caption",
                           {{"media", "portrait of anna"}, {"new_caption", "portrait of anna"}})
                  .text,
              "The caption already reads \"portrait of anna\"; nothing changed.");
    EXPECT_EQ(harness.workspace->undoStack().count(), steps);

    // The fixture's project has media, so the reply for none needs a second harness around an
    // empty project.
    test::McpToolHarness empty;
    empty.open(std::make_unique<core::Project>(), test::registerDataTools);
    EXPECT_EQ(empty.call("list_media").text, "No media yet.");
}

} // namespace
} // namespace ks::app

/*
 * Checks the conversion between a core::Map and its JSON object in both directions. A fully
 * populated map goes through a shared round-trip helper together with both conversion functions,
 * small JSON snippets then go through mapFromJson alone to pin down how it treats missing and
 * malformed values, and a last test writes odd values and reads them back. The snippets sit in a
 * table whose callbacks inspect the map that was read. The tests share no state, so a new snippet
 * can be added to the table without touching the others.
 */
#include "app/storage/mapfile.h"
#include "core/map.h"

#include "kindfixture.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace ks::app {
namespace {

using core::Map;
using core::MapGridKind;
using ks::test::fixtureId;
using ks::test::parseObject;

TEST(MapFileTest, EveryFieldMatchesTheFixture)
{
    // The values differ from what a file with only a title gives (speed 3.25 against 5.0,
    // "leagues" against "km", 24 columns against 16), so a field lost on the way cannot pass as
    // its own default.
    Map map(fixtureId(1), QStringLiteral("The Vell Basin"));
    map.setImageAssetPath(QStringLiteral("assets/vell.png"));
    map.setRegions({{QStringLiteral("Marsh"), {{0.1, 0.2}, {0.4, 0.25}, {0.3, 0.6}},
                     fixtureId(2), fixtureId(3), QStringLiteral("Terrain"), false}});
    map.setRoutes({{fixtureId(4), fixtureId(5), 42.5}});
    map.setTravelSpeedPerHour(3.25);
    map.setDistanceUnit(QStringLiteral("leagues"));
    map.setWidthDistance(800);
    map.setPins({{{0.5, 0.125}, QStringLiteral("Ferry"), QStringLiteral("Runs at dawn")}});
    map.setGridKind(MapGridKind::Hex);
    map.setGridColumns(24);
    map.setTokens(
        {{{0.75, 0.5}, QStringLiteral("Caravan"), QStringLiteral("#336699"), fixtureId(6)}});
    ks::test::expectFixtureRoundTrip(map, QStringLiteral("map.json"), mapFromJson, mapToJson);
}

TEST(MapFileTest, Reading)
{
    struct Case
    {
        const char* name;
        const char* json;
        // A callback instead of an expected map, so that a case looks only at the fields its
        // snippet is about.
        std::function<void(const Map&)> check;
    };
    const std::vector<Case> cases = {
        {"only the title", R"({"title": "Vell"})",
         [](const Map& m) {
             EXPECT_EQ(m.title(), "Vell");
             EXPECT_TRUE(m.imageAssetPath().isEmpty());
             EXPECT_TRUE(m.regions().empty() && m.routes().empty() && m.pins().empty()
                         && m.tokens().empty());
             EXPECT_EQ(m.travelSpeedPerHour(), 5.0);
             // A missing unit falls back to "km", while a unit of the wrong type reads as empty
             // text in a case further down: the two fallbacks are not the same.
             EXPECT_EQ(m.distanceUnit(), "km");
             EXPECT_EQ(m.widthDistance(), 0.0);
             EXPECT_EQ(m.gridKind(), MapGridKind::None);
             // Columns behave likewise: a missing key gives 16, but a key that is present and
             // unusable (0, "8", 8.5) gives 1.
             EXPECT_EQ(m.gridColumns(), 16);
         }},
        {"zero speed keeps the default", R"({"travelSpeedPerHour": 0})",
         [](const Map& m) { EXPECT_EQ(m.travelSpeedPerHour(), 5.0); }},
        {"negative speed keeps the default", R"({"travelSpeedPerHour": -3})",
         [](const Map& m) { EXPECT_EQ(m.travelSpeedPerHour(), 5.0); }},
        {"speed as text keeps the default", R"({"travelSpeedPerHour": "9"})",
         [](const Map& m) { EXPECT_EQ(m.travelSpeedPerHour(), 5.0); }},
        {"ordinary speed", R"({"travelSpeedPerHour": 12.5})",
         [](const Map& m) { EXPECT_EQ(m.travelSpeedPerHour(), 12.5); }},
        {"unit of the wrong type is empty", R"({"distanceUnit": 7})",
         [](const Map& m) { EXPECT_TRUE(m.distanceUnit().isEmpty()); }},
        {"negative width is 0", R"({"widthDistance": -4})",
         [](const Map& m) { EXPECT_EQ(m.widthDistance(), 0.0); }},
        {"capitalised grid is none", R"({"gridKind": "Hex"})",
         [](const Map& m) { EXPECT_EQ(m.gridKind(), MapGridKind::None); }},
        {"square grid", R"({"gridKind": "square"})",
         [](const Map& m) { EXPECT_EQ(m.gridKind(), MapGridKind::Square); }},
        {"zero columns are 1", R"({"gridColumns": 0})",
         [](const Map& m) { EXPECT_EQ(m.gridColumns(), 1); }},
        {"columns as text are 1", R"({"gridColumns": "8"})",
         [](const Map& m) { EXPECT_EQ(m.gridColumns(), 1); }},
        {"fractional columns are 1", R"({"gridColumns": 8.5})",
         [](const Map& m) { EXPECT_EQ(m.gridColumns(), 1); }},
        {"region defaults, revealed included", R"({"regions": [{}, 3]})",
         [](const Map& m) {
             // The bare 3 is no object and still yields a region. The size is asserted first
             // because the loop below would pass on an empty list.
             ASSERT_EQ(m.regions().size(), 2u);
             for (const auto& region : m.regions()) {
                 EXPECT_TRUE(region.revealed);
                 EXPECT_TRUE(region.linkedEntityId.isNull());
                 EXPECT_TRUE(region.points.empty());
             }
         }},
        {"a point with only x", R"({"regions": [{"points": [{"x": 0.25}]}]})",
         [](const Map& m) {
             // The missing y reads as 0 and the point stays in the list.
             EXPECT_EQ(m.regions().at(0).points, (std::vector<core::MapPoint>{{0.25, 0}}));
         }},
        {"no entry is dropped", R"({"pins": [1, {}, "x"], "routes": [null],
                                   "tokens": [{"x": "1", "linkedEntityId": "nope"}]})",
         [](const Map& m) {
             EXPECT_EQ(m.pins().size(), 3u);
             EXPECT_EQ(m.routes(), (std::vector<core::MapRoute>{{}}));
             // Neither the text "1" for x nor the malformed id is converted, so the token equals
             // one built from nothing.
             EXPECT_EQ(m.tokens(), (std::vector<core::MapToken>{{}}));
         }},
        {"lists of the wrong type are empty", R"({"regions": {}, "pins": "x"})",
         [](const Map& m) { EXPECT_TRUE(m.regions().empty() && m.pins().empty()); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto map = mapFromJson(fixtureId(9), parseObject(c.json));
        // Guards the dereferences that follow. A failure here ends the whole test, so the later
        // snippets are not run.
        ASSERT_TRUE(map);
        // The snippets carry no id, so this one can only come from the argument.
        EXPECT_EQ(map->id(), fixtureId(9));
        c.check(*map);
    }
}

TEST(MapFileTest, WritingKeepsHiddenRegionsEmptyLinksAndUnknownGrids)
{
    Map map(fixtureId(1), {});
    map.setRegions({{QStringLiteral("Fog"), {}, {}, {}, {}, false}});
    // A value the writer has no name for: it is written as "none" and therefore reads back as
    // None.
    map.setGridKind(static_cast<MapGridKind>(5));
    QJsonObject json;
    mapToJson(map, json);
    EXPECT_EQ(json.value(QLatin1String("gridKind")), "none");
    const QJsonObject region = json.value(QLatin1String("regions")).toArray().at(0).toObject();
    EXPECT_EQ(region.value(QLatin1String("revealed")), false);
    // A null id is written as an empty string instead of being left out, and that string reads
    // back as a null id.
    EXPECT_EQ(region.value(QLatin1String("linkedEntityId")), "");
    const auto back = mapFromJson(fixtureId(1), json);
    // A region without the key reads as revealed, so this holds only because the false was written
    // out.
    EXPECT_FALSE(back->regions().at(0).revealed);
    EXPECT_TRUE(back->regions().at(0).linkedEntityId.isNull());
    EXPECT_EQ(back->gridKind(), MapGridKind::None);
}

} // namespace
} // namespace ks::app

/*
 * Checks the map object, the rules its setters apply, and the commands that change it. Most
 * command tests pass a command and a lambda reading the affected fields to expectApplyRevertApply,
 * then compare the returned before and after states; the title and image commands run through an
 * UndoStack instead. Values a setter corrects are also sent through commands, which shows that
 * applying a command follows the same rules. The last test covers storing map points in a
 * QVariant.
 */
#include "core/map.h"
#include "core/undostack.h"

#include "commandroundtrip.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <tuple>

namespace ks::core {
namespace {

using ks::test::expectApplyRevertApply;
using ks::test::numberedId;

// NaN makes every ordered comparison false, so a setter that only tested for value <= 0 would let
// it through.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

// Copies the three travel settings into a tuple, so that one comparison covers them together and
// an earlier snapshot stays as it was.
auto travelOf(const Map& m)
{
    return std::tuple(m.travelSpeedPerHour(), m.distanceUnit(), m.widthDistance());
}

// The width of 0.0 is also what the setter stores for input it does not accept.
TEST(MapTest, NewMapDefaults)
{
    const Map map(numberedId(1), QStringLiteral("Vell"));
    EXPECT_EQ(map.kind(), ObjectKind::Map);
    EXPECT_TRUE(map.imageAssetPath().isEmpty());
    EXPECT_TRUE(map.regions().empty());
    EXPECT_TRUE(map.routes().empty());
    EXPECT_TRUE(map.pins().empty());
    EXPECT_TRUE(map.tokens().empty());
    EXPECT_EQ(travelOf(map), std::tuple(5.0, QStringLiteral("km"), 0.0));
    EXPECT_EQ(map.gridKind(), MapGridKind::None);
    EXPECT_EQ(map.gridColumns(), 16);
}

// The three setters answer bad input differently: a speed that is zero, negative or NaN leaves the
// previous speed in place, a bad width becomes 0, and a column count below 1 becomes 1.
TEST(MapTest, SettersKeepTheirRules)
{
    struct Case
    {
        const char* name;
        double speed;
        // Shows 5.0 for the rejected speeds because each case starts with a new map, whose speed
        // is 5.0.
        double expectedSpeed;
        double width;
        double expectedWidth;
        std::int32_t columns;
        std::int32_t expectedColumns;
    };
    const std::vector<Case> cases = {
        {"zero", 0.0, 5.0, 0.0, 0.0, 0, 1},
        {"negative", -2.0, 5.0, -10.0, 0.0, -4, 1},
        {"not a number", notANumber, 5.0, notANumber, 0.0, 1, 1},
        {"ordinary values", 0.5, 0.5, 120.0, 120.0, 24, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Map map(numberedId(1), {});
        map.setTravelSpeedPerHour(c.speed);
        map.setWidthDistance(c.width);
        map.setGridColumns(c.columns);
        EXPECT_EQ(map.travelSpeedPerHour(), c.expectedSpeed);
        EXPECT_EQ(map.widthDistance(), c.expectedWidth);
        EXPECT_EQ(map.gridColumns(), c.expectedColumns);
    }
}

// A value outside the named kinds is written as "none". Reading is strict about case, so "Hex"
// gives no kind at all instead of falling back to None.
TEST(MapTest, GridNames)
{
    EXPECT_EQ(mapGridKindToString(MapGridKind::Square), "square");
    EXPECT_EQ(mapGridKindToString(MapGridKind::Hex), "hex");
    EXPECT_EQ(mapGridKindToString(static_cast<MapGridKind>(5)), "none");
    EXPECT_EQ(mapGridKindFromString(u"hex"), MapGridKind::Hex);
    EXPECT_EQ(mapGridKindFromString(u"Hex"), std::nullopt);
}

// The requested 0 columns are stored as 1. Starting from 12 instead of the default 16 shows that
// undo brings back the earlier value and not the default.
TEST(MapTest, GridCommandCorrectsColumnsAndUndoRestores)
{
    Map map(numberedId(1), {});
    map.setGridColumns(12);
    SetMapGridCommand command(&map, MapGridKind::Hex, 0);
    EXPECT_EQ(command.description(), "Edit map grid");
    const auto [before, after] = expectApplyRevertApply(
        command, [&] { return std::pair(map.gridKind(), map.gridColumns()); });
    EXPECT_EQ(before, std::pair(MapGridKind::None, 12));
    EXPECT_EQ(after, std::pair(MapGridKind::Hex, 1));
}

// The speed of 0.0 is ignored, so 3.0 stays, while the width of -1.0 becomes 0.0 and the unit is
// taken as given. The starting values differ from the defaults, so a kept or restored value cannot
// be mistaken for a reset one.
TEST(MapTest, TravelCommandPassesThroughTheSetters)
{
    Map map(numberedId(1), {});
    map.setTravelSpeedPerHour(3.0);
    map.setWidthDistance(40.0);
    SetMapTravelSettingsCommand command(&map, 0.0, QStringLiteral("leagues"), -1.0);
    EXPECT_EQ(command.description(), "Set map travel settings");
    const auto [before, after] = expectApplyRevertApply(command, [&] { return travelOf(map); });
    EXPECT_EQ(before, std::tuple(3.0, QStringLiteral("km"), 40.0));
    EXPECT_EQ(after, std::tuple(3.0, QStringLiteral("leagues"), 0.0));
}

// Each of these commands replaces a complete list. A caller that wants to add or change one
// element has to pass all the others along with it.
TEST(MapTest, ListCommandsReplaceAndRestoreWholeLists)
{
    Map map(numberedId(1), {});
    const std::vector<MapRegion> oldRegions{
        {QStringLiteral("North"), {{0.1, 0.2}, {0.3, 0.4}}, numberedId(5), {}, {}, true}};
    map.setRegions(oldRegions);
    // Contains the old region again, in second place. The result must be exactly these two, so
    // appending to the existing list would show up as a third region.
    const std::vector<MapRegion> newRegions{
        {QStringLiteral("South"), {{0.9, 0.8}, {0.7, 0.6}, {0.5, 0.5}}, {}, numberedId(6),
         QStringLiteral("Fog"), false},
        oldRegions[0]};
    SetMapRegionsCommand regions(&map, newRegions);
    const auto [before, after] = expectApplyRevertApply(regions, [&] { return map.regions(); });
    EXPECT_EQ(before, oldRegions);
    EXPECT_EQ(after, newRegions);

    const std::vector<MapPin> pins{{{0.5, 0.5}, QStringLiteral("Inn"), QStringLiteral("Cosy")}};
    SetMapPinsCommand pinCommand(&map, pins);
    expectApplyRevertApply(pinCommand, [&] { return map.pins(); });
    const std::vector<MapRoute> routes{{numberedId(7), numberedId(8), 12.5}};
    SetMapRoutesCommand routeCommand(&map, routes);
    expectApplyRevertApply(routeCommand, [&] { return map.routes(); });
    const std::vector<MapToken> tokens{
        {{0.2, 0.2}, QStringLiteral("Hero"), QStringLiteral("#ff0000"), numberedId(9)}};
    SetMapTokensCommand tokenCommand(&map, tokens);
    expectApplyRevertApply(tokenCommand, [&] { return map.tokens(); });
    // The helper ends with the command applied, so the map itself must still hold the new tokens.
    EXPECT_EQ(map.tokens(), tokens);
}

// The commands are only built and asked for their description, never applied, so empty values are
// enough.
TEST(MapTest, CommandLabels)
{
    Map map(numberedId(1), {});
    // The list is filled inside a lambda that is called at once, which lets the result be const. A
    // braced list of elements would not compile, because it copies them and a unique_ptr can only
    // be moved.
    const std::vector<std::pair<std::unique_ptr<Command>, const char*>> commands = [&] {
        std::vector<std::pair<std::unique_ptr<Command>, const char*>> list;
        list.emplace_back(std::make_unique<SetMapTitleCommand>(&map, QString()), "Rename map");
        list.emplace_back(std::make_unique<SetMapImageCommand>(&map, QString()),
                          "Set map image");
        list.emplace_back(std::make_unique<SetMapPinsCommand>(&map, std::vector<MapPin>{}),
                          "Edit map pins");
        list.emplace_back(
            std::make_unique<SetMapRegionsCommand>(&map, std::vector<MapRegion>{}),
            "Edit map regions");
        list.emplace_back(std::make_unique<SetMapRoutesCommand>(&map, std::vector<MapRoute>{}),
                          "Edit map routes");
        list.emplace_back(std::make_unique<SetMapTokensCommand>(&map, std::vector<MapToken>{}),
                          "Edit map tokens");
        return list;
    }();
    for (const auto& [command, label] : commands)
        EXPECT_EQ(command->description(), label);
}

TEST(MapTest, TitleAndImageCommandsUndo)
{
    Map map(numberedId(1), QStringLiteral("Old"));
    map.setImageAssetPath(QStringLiteral("assets/old.png"));
    // Declared after the map because the commands it owns point to the map, which must therefore
    // be destroyed later.
    UndoStack stack;
    stack.push(std::make_unique<SetMapTitleCommand>(&map, QStringLiteral("New")));
    stack.push(std::make_unique<SetMapImageCommand>(&map, QStringLiteral("assets/new.png")));
    EXPECT_EQ(map.title(), "New");
    EXPECT_EQ(map.imageAssetPath(), "assets/new.png");
    // Undo runs backwards: the first call restores the image path, the second the title.
    stack.undo();
    stack.undo();
    EXPECT_EQ(map.title(), "Old");
    EXPECT_EQ(map.imageAssetPath(), "assets/old.png");
}

// Values put into a QVariant, a single point as well as a whole polygon, must come out equal.
TEST(MapTest, PointIsAMetaType)
{
    const QVariant single = QVariant::fromValue(MapPoint{0.25, 0.75});
    EXPECT_EQ(single.value<MapPoint>(), (MapPoint{0.25, 0.75}));
    const std::vector<MapPoint> polygon{{0, 0}, {1, 0}, {1, 1}};
    EXPECT_EQ(QVariant::fromValue(polygon).value<std::vector<MapPoint>>(), polygon);
    // The lookup by text needs the name with its namespaces and gives an invalid type if nothing
    // is registered under it.
    EXPECT_TRUE(QMetaType::fromName("ks::core::MapPoint").isValid());
}

} // namespace
} // namespace ks::core

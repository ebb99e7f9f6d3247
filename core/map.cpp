/*
 * Gives the map model its grid names, the setters that screen speed and width, and its undoable
 * edits. Each command only hands SetValueCommand a getter, a setter and a label, so an edit made
 * by command passes through the same setters, and the same limits, as a direct call. Pins,
 * regions, routes and tokens are each replaced as a whole list, by constructors stamped out from
 * one macro.
 */
#include "core/map.h"

#include "core/enumnames.h"

#include <array>

namespace ks::core {

namespace {

// The None row has to stay first, because mapGridKindToString takes its fallback name from
// gridNames[0].
constexpr std::array<EnumName<MapGridKind>, 3> gridNames{{
    {MapGridKind::None, u"none"},
    {MapGridKind::Square, u"square"},
    {MapGridKind::Hex, u"hex"},
}};

// Drawn regions travel in signals as vectors of points; register both at load time.
const bool mapTypesRegistered = [] {
    qRegisterMetaType<MapPoint>("ks::core::MapPoint");
    qRegisterMetaType<std::vector<MapPoint>>("std::vector<ks::core::MapPoint>");
    return true;
}();

} // namespace

QString mapGridKindToString(MapGridKind kind)
{
    return enumToName<MapGridKind>(gridNames, kind, gridNames[0].name);
}

std::optional<MapGridKind> mapGridKindFromString(QStringView name)
{
    return enumFromName<MapGridKind>(gridNames, name);
}

void Map::setTravelSpeedPerHour(double speed)
{
    // NaN fails every ordered comparison, so it is refused here; an early return on speed <= 0.0
    // would let it through.
    if (speed > 0.0)
        travelSpeedPerHour_ = speed;
}

void Map::setWidthDistance(double distance)
{
    // Unlike the speed, a bad width replaces the old one: with 100 stored, setting -5 leaves 0.
    widthDistance_ = distance > 0.0 ? distance : 0.0;
}

SetMapTitleCommand::SetMapTitleCommand(Map* map, QString title)
    : SetValueCommand(
          map, std::move(title), [](const Map& m) { return m.title(); },
          [](Map& m, QString v) { m.setTitle(std::move(v)); }, QStringLiteral("Rename map"))
{
}

SetMapImageCommand::SetMapImageCommand(Map* map, QString imageAssetPath)
    : SetValueCommand(
          map, std::move(imageAssetPath), [](const Map& m) { return m.imageAssetPath(); },
          [](Map& m, QString v) { m.setImageAssetPath(std::move(v)); },
          QStringLiteral("Set map image"))
{
}

// Kind and columns travel as one pair so that a single undo step covers both.
SetMapGridCommand::SetMapGridCommand(Map* map, MapGridKind kind, std::int32_t columns)
    : SetValueCommand(
          map, {kind, columns},
          [](const Map& m) { return std::pair(m.gridKind(), m.gridColumns()); },
          [](Map& m, std::pair<MapGridKind, std::int32_t> v) {
              m.setGridKind(v.first);
              m.setGridColumns(v.second);
          },
          QStringLiteral("Edit map grid"))
{
}

SetMapTravelSettingsCommand::SetMapTravelSettingsCommand(Map* map, double speedPerHour,
                                                         QString distanceUnit,
                                                         double widthDistance)
    : SetValueCommand(
          map, {speedPerHour, std::move(distanceUnit), widthDistance},
          [](const Map& m) {
              // The order here must match the std::get indices below: speed and width are both
              // doubles, so swapping them would still compile.
              return std::tuple(m.travelSpeedPerHour(), m.distanceUnit(), m.widthDistance());
          },
          [](Map& m, std::tuple<double, QString, double> v) {
              m.setTravelSpeedPerHour(std::get<0>(v));
              m.setDistanceUnit(std::move(std::get<1>(v)));
              m.setWidthDistance(std::get<2>(v));
          },
          QStringLiteral("Set map travel settings"))
{
}

// Getter and setter are bare member names pasted into the lambdas. The label must be a string
// literal, as QStringLiteral requires.
#define KS_MAP_LIST_COMMAND(Class, Type, getter, setter, label)                              \
    Class::Class(Map* map, std::vector<Type> value)                                          \
        : SetValueCommand(                                                                   \
              map, std::move(value), [](const Map& m) { return m.getter(); },               \
              [](Map& m, std::vector<Type> v) { m.setter(std::move(v)); },                  \
              QStringLiteral(label))                                                        \
    {                                                                                        \
    }

KS_MAP_LIST_COMMAND(SetMapPinsCommand, MapPin, pins, setPins, "Edit map pins")
KS_MAP_LIST_COMMAND(SetMapRegionsCommand, MapRegion, regions, setRegions, "Edit map regions")
KS_MAP_LIST_COMMAND(SetMapRoutesCommand, MapRoute, routes, setRoutes, "Edit map routes")
KS_MAP_LIST_COMMAND(SetMapTokensCommand, MapToken, tokens, setTokens, "Edit map tokens")

#undef KS_MAP_LIST_COMMAND

} // namespace ks::core

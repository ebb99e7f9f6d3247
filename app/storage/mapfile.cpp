/*
 * Converts maps to and from the JSON keys of their object files. The two entry points at the end
 * compose small functions, one reading and one writing each kind of record, and two list templates
 * run such a function over a whole array. Reading is lenient: a missing key or a value of the
 * wrong type becomes a default, so a damaged record still yields an entry at its place in the
 * list. Each key is spelled once in a reader and once in its writer, and the two must agree for a
 * map to survive saving and loading.
 */
#include "app/storage/mapfile.h"

#include "app/storage/objectfiles.h"
#include "core/map.h"

#include <QJsonArray>
#include <QJsonValue>

namespace ks::app {

namespace {

using core::MapPoint;

// Also called with a whole pin or token record, whose coordinates lie flat beside its other keys:
// {"x": 3, "label": "A"} gives (3, 0).
MapPoint pointFrom(const QJsonObject& json)
{
    return {jsonKey(json, "x").toDouble(0.0), jsonKey(json, "y").toDouble(0.0)};
}

// Inserts into the caller's object instead of returning a new one, so that pins and tokens can
// place the coordinates beside their own keys.
void writePoint(QJsonObject& json, const MapPoint& point)
{
    json.insert(QLatin1String("x"), point.x);
    json.insert(QLatin1String("y"), point.y);
}

// One record per array entry, an entry that is not an object reading as an empty one.
template <typename Record, typename Reader>
std::vector<Record> listFrom(const QJsonValue& value, Reader read)
{
    std::vector<Record> list;
    // A value that is missing or not an array converts to an empty array and so gives an empty
    // list. For points, [{"x": 1, "y": 2}, 7] gives (1, 2) and (0, 0).
    for (const QJsonValue element : value.toArray())
        list.push_back(read(element.toObject()));
    return list;
}

template <typename Record, typename Writer>
QJsonArray listTo(const std::vector<Record>& list, Writer write)
{
    QJsonArray array;
    for (const Record& record : list) {
        // A fresh object for each record, so no key of one record carries over into the next.
        QJsonObject json;
        write(json, record);
        array.append(json);
    }
    return array;
}

core::MapRegion regionFrom(const QJsonObject& json)
{
    core::MapRegion region;
    region.label = jsonKey(json, "label").toString();
    region.points = listFrom<MapPoint>(jsonKey(json, "points"), pointFrom);
    region.linkedEntityId = idFromJson(jsonKey(json, "linkedEntityId"));
    region.linkedMapId = idFromJson(jsonKey(json, "linkedMapId"));
    region.layer = jsonKey(json, "layer").toString();
    // A region without this key counts as revealed, so a hidden one depends on its false being
    // written out.
    region.revealed = jsonKey(json, "revealed").toBool(true);
    return region;
}

void writeRegion(QJsonObject& json, const core::MapRegion& region)
{
    json.insert(QLatin1String("label"), region.label);
    json.insert(QLatin1String("points"), listTo(region.points, writePoint));
    json.insert(QLatin1String("linkedEntityId"), idToJsonText(region.linkedEntityId));
    json.insert(QLatin1String("linkedMapId"), idToJsonText(region.linkedMapId));
    json.insert(QLatin1String("layer"), region.layer);
    json.insert(QLatin1String("revealed"), region.revealed);
}

core::MapRoute routeFrom(const QJsonObject& json)
{
    // Filled by position: both ids come from the same helper, so swapping them would compile and
    // silently reverse the route.
    return {idFromJson(jsonKey(json, "fromEntityId")), idFromJson(jsonKey(json, "toEntityId")),
            jsonKey(json, "distance").toDouble(0.0)};
}

void writeRoute(QJsonObject& json, const core::MapRoute& route)
{
    json.insert(QLatin1String("fromEntityId"), idToJsonText(route.fromEntityId));
    json.insert(QLatin1String("toEntityId"), idToJsonText(route.toEntityId));
    json.insert(QLatin1String("distance"), route.distance);
}

core::MapPin pinFrom(const QJsonObject& json)
{
    // Label and note are both strings matched by position, so their order here must follow the
    // fields of MapPin.
    return {pointFrom(json), jsonKey(json, "label").toString(), jsonKey(json, "note").toString()};
}

void writePin(QJsonObject& json, const core::MapPin& pin)
{
    writePoint(json, pin.position);
    json.insert(QLatin1String("label"), pin.label);
    json.insert(QLatin1String("note"), pin.note);
}

core::MapToken tokenFrom(const QJsonObject& json)
{
    return {pointFrom(json), jsonKey(json, "label").toString(), jsonKey(json, "color").toString(),
            idFromJson(jsonKey(json, "linkedEntityId"))};
}

void writeToken(QJsonObject& json, const core::MapToken& token)
{
    writePoint(json, token.position);
    json.insert(QLatin1String("label"), token.label);
    json.insert(QLatin1String("color"), token.color);
    json.insert(QLatin1String("linkedEntityId"), idToJsonText(token.linkedEntityId));
}

} // namespace

std::unique_ptr<core::Map> mapFromJson(core::ContentId id, const QJsonObject& json)
{
    auto map = std::make_unique<core::Map>(id, jsonKey(json, "title").toString());
    map->setImageAssetPath(jsonKey(json, "imageAssetPath").toString());
    map->setRegions(listFrom<core::MapRegion>(jsonKey(json, "regions"), regionFrom));
    map->setRoutes(listFrom<core::MapRoute>(jsonKey(json, "routes"), routeFrom));
    // The travel and grid keys apply only when present: a file without them keeps the
    // map's defaults, while a present value of the wrong type reads as 0 into the setter.
    if (json.contains(QLatin1String("travelSpeedPerHour")))
        map->setTravelSpeedPerHour(jsonKey(json, "travelSpeedPerHour").toDouble(0.0));
    if (json.contains(QLatin1String("distanceUnit")))
        map->setDistanceUnit(jsonKey(json, "distanceUnit").toString());
    if (json.contains(QLatin1String("widthDistance")))
        map->setWidthDistance(jsonKey(json, "widthDistance").toDouble(0.0));
    map->setPins(listFrom<core::MapPin>(jsonKey(json, "pins"), pinFrom));
    // Two fallbacks differ here: without the key the map keeps its default grid kind, while a
    // present but unknown name sets None.
    if (json.contains(QLatin1String("gridKind")))
        map->setGridKind(core::mapGridKindFromString(jsonKey(json, "gridKind").toString())
                             .value_or(core::MapGridKind::None));
    if (json.contains(QLatin1String("gridColumns")))
        map->setGridColumns(int32FromJson(jsonKey(json, "gridColumns")));
    map->setTokens(listFrom<core::MapToken>(jsonKey(json, "tokens"), tokenFrom));
    return map;
}

void mapToJson(const core::Map& map, QJsonObject& json)
{
    json.insert(QLatin1String("title"), map.title());
    json.insert(QLatin1String("imageAssetPath"), map.imageAssetPath());
    json.insert(QLatin1String("regions"), listTo(map.regions(), writeRegion));
    json.insert(QLatin1String("routes"), listTo(map.routes(), writeRoute));
    // The travel and grid keys are written even when they hold the map's defaults, so a saved map
    // keeps its values should those defaults ever change.
    json.insert(QLatin1String("travelSpeedPerHour"), map.travelSpeedPerHour());
    json.insert(QLatin1String("distanceUnit"), map.distanceUnit());
    json.insert(QLatin1String("widthDistance"), map.widthDistance());
    json.insert(QLatin1String("pins"), listTo(map.pins(), writePin));
    json.insert(QLatin1String("gridKind"), core::mapGridKindToString(map.gridKind()));
    json.insert(QLatin1String("gridColumns"), map.gridColumns());
    json.insert(QLatin1String("tokens"), listTo(map.tokens(), writeToken));
}

} // namespace ks::app

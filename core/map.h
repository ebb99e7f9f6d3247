#pragma once
// A map: one picture of the world from the project's assets with pins, regions, routes,
// tokens, a grid and travel settings laid over it. Links to entities and other maps are
// stored by id and not checked.

#include "core/command.h"
#include "core/contentobject.h"

#include <QMetaType>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

namespace ks::core {

// A position as fractions of the picture's width and height: (0, 0) is the top-left
// corner, (1, 1) the bottom-right. The model stores any value; the editing views clamp.
struct MapPoint
{
    double x = 0.0;
    double y = 0.0;

    friend bool operator==(const MapPoint&, const MapPoint&) = default;
};

struct MapRegion
{
    QString label;
    std::vector<MapPoint> points; // the polygon's corners, in order
    ContentId linkedEntityId;     // the location entity the region stands for
    ContentId linkedMapId;        // a more detailed map of the region
    QString layer;
    bool revealed = true; // player mode shows only revealed regions

    friend bool operator==(const MapRegion&, const MapRegion&) = default;
};

// A known travel distance between two location entities, in the map's distance unit.
struct MapRoute
{
    ContentId fromEntityId;
    ContentId toEntityId;
    double distance = 0.0;

    friend bool operator==(const MapRoute&, const MapRoute&) = default;
};

struct MapPin
{
    MapPoint position;
    QString label;
    QString note;

    friend bool operator==(const MapPin&, const MapPin&) = default;
};

struct MapToken
{
    MapPoint position;
    QString label;
    QString color; // empty: the view's default
    ContentId linkedEntityId;

    friend bool operator==(const MapToken&, const MapToken&) = default;
};

enum class MapGridKind : std::int32_t { None = 0, Square = 1, Hex = 2 };

// Names in files; a value outside the table is written as "none".
QString mapGridKindToString(MapGridKind kind);
std::optional<MapGridKind> mapGridKindFromString(QStringView name);

class Map : public ContentObject
{
public:
    static constexpr ObjectKind staticKind = ObjectKind::Map;
    static constexpr double defaultTravelSpeedPerHour = 5.0;
    static constexpr std::int32_t defaultGridColumns = 16;

    Map(ContentId id, QString title) : ContentObject(id, staticKind), title_(std::move(title)) {}

    const QString& title() const { return title_; }
    void setTitle(QString title) { title_ = std::move(title); }
    // Project-relative path of the picture; empty when there is none.
    const QString& imageAssetPath() const { return imageAssetPath_; }
    void setImageAssetPath(QString path) { imageAssetPath_ = std::move(path); }
    const std::vector<MapRegion>& regions() const { return regions_; }
    void setRegions(std::vector<MapRegion> regions) { regions_ = std::move(regions); }
    const std::vector<MapRoute>& routes() const { return routes_; }
    void setRoutes(std::vector<MapRoute> routes) { routes_ = std::move(routes); }
    double travelSpeedPerHour() const { return travelSpeedPerHour_; }
    // Keeps the old speed for a value that is not above 0 (NaN included): travel times
    // divide by it.
    void setTravelSpeedPerHour(double speed);
    const QString& distanceUnit() const { return distanceUnit_; }
    void setDistanceUnit(QString unit) { distanceUnit_ = std::move(unit); }
    // The real distance the picture's full width spans; 0 means not set.
    double widthDistance() const { return widthDistance_; }
    // Stores 0 for a value that is not above 0 (NaN included).
    void setWidthDistance(double distance);
    const std::vector<MapPin>& pins() const { return pins_; }
    void setPins(std::vector<MapPin> pins) { pins_ = std::move(pins); }
    MapGridKind gridKind() const { return gridKind_; }
    void setGridKind(MapGridKind kind) { gridKind_ = kind; }
    std::int32_t gridColumns() const { return gridColumns_; }
    // Stores 1 for a value below 1.
    void setGridColumns(std::int32_t columns) { gridColumns_ = columns < 1 ? 1 : columns; }
    const std::vector<MapToken>& tokens() const { return tokens_; }
    void setTokens(std::vector<MapToken> tokens) { tokens_ = std::move(tokens); }

private:
    QString title_;
    QString imageAssetPath_;
    std::vector<MapRegion> regions_;
    std::vector<MapRoute> routes_;
    double travelSpeedPerHour_ = defaultTravelSpeedPerHour;
    QString distanceUnit_ = QStringLiteral("km");
    double widthDistance_ = 0.0;
    std::vector<MapPin> pins_;
    MapGridKind gridKind_ = MapGridKind::None;
    std::int32_t gridColumns_ = defaultGridColumns;
    std::vector<MapToken> tokens_;
};

class SetMapTitleCommand : public SetValueCommand<Map, QString>
{
public:
    SetMapTitleCommand(Map* map, QString title);
};

class SetMapImageCommand : public SetValueCommand<Map, QString>
{
public:
    SetMapImageCommand(Map* map, QString imageAssetPath);
};

// Sets the kind, then the columns through their setter (so columns below 1 give 1).
class SetMapGridCommand : public SetValueCommand<Map, std::pair<MapGridKind, std::int32_t>>
{
public:
    SetMapGridCommand(Map* map, MapGridKind kind, std::int32_t columns);
};

// Speed, unit and width pass through their setters: a speed of 0 keeps the map's speed.
class SetMapTravelSettingsCommand
    : public SetValueCommand<Map, std::tuple<double, QString, double>>
{
public:
    SetMapTravelSettingsCommand(Map* map, double speedPerHour, QString distanceUnit,
                                double widthDistance);
};

// There are no commands for single pins, regions, routes or tokens: callers edit a copy of
// the list and push the whole list.
class SetMapPinsCommand : public SetValueCommand<Map, std::vector<MapPin>>
{
public:
    SetMapPinsCommand(Map* map, std::vector<MapPin> pins);
};

class SetMapRegionsCommand : public SetValueCommand<Map, std::vector<MapRegion>>
{
public:
    SetMapRegionsCommand(Map* map, std::vector<MapRegion> regions);
};

class SetMapRoutesCommand : public SetValueCommand<Map, std::vector<MapRoute>>
{
public:
    SetMapRoutesCommand(Map* map, std::vector<MapRoute> routes);
};

class SetMapTokensCommand : public SetValueCommand<Map, std::vector<MapToken>>
{
public:
    SetMapTokensCommand(Map* map, std::vector<MapToken> tokens);
};

} // namespace ks::core

Q_DECLARE_METATYPE(ks::core::MapPoint)
Q_DECLARE_METATYPE(std::vector<ks::core::MapPoint>)

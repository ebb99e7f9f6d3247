#pragma once
// The map dock panel: a chooser of the project's maps and a row of tools above the map
// canvas. It turns the canvas's gestures into commands on the workspace's undo stack (one per
// edit) and hands the changed map back to the canvas after each of them.

#include "core/id.h"
#include "core/map.h"

#include <QSet>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QComboBox;
class QMenu;
class QPoint;
class QToolButton;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

class MapView;

class MapPanel : public QWidget
{
    Q_OBJECT

public:
    struct PinAnswer
    {
        QString label;
        QString note;
        bool deleteRequested = false;
    };
    struct RegionAnswer
    {
        QString label;
        core::ContentId locationId;
        core::ContentId subMapId;
        QString layer;
    };
    struct TravelAnswer
    {
        double speedPerHour = 0;
        QString unit;
        double widthDistance = 0;
        std::vector<core::MapRoute> routes;
    };
    // The questions the panel asks. The defaults open the modal dialogs; tests replace them.
    struct Prompts
    {
        std::function<std::optional<QString>(const QString& title, const QString& label,
                                             const QString& text)>
            text;
        std::function<bool(const QString& title, const QString& text)> confirm;
        std::function<void(const QString& title, const QString& text)> warn;
        // Empty when cancelled.
        std::function<QString()> openImage;
        std::function<std::optional<std::pair<core::MapGridKind, int>>(core::MapGridKind kind,
                                                                        int columns)>
            grid;
        std::function<std::optional<PinAnswer>(const QString& label, const QString& note,
                                               bool allowDelete)>
            pin;
        std::function<std::optional<RegionAnswer>(const RegionAnswer& start)> region;
        // Edits the token in place; false when cancelled.
        std::function<bool(core::MapToken& token)> token;
        std::function<std::optional<TravelAnswer>(const core::Map& map)> travel;
    };

    explicit MapPanel(QWidget* parent = nullptr);

    void setPrompts(Prompts prompts);
    const Prompts& prompts() const { return prompts_; }
    void setSession(app::Workspace* workspace);
    void refresh();
    void selectMap(const core::ContentId& id);
    // Highlights the current map's regions that stand for the given locations.
    void setTimeWindow(const std::vector<core::ContentId>& locationIds);

    core::Map* currentMap() const;
    core::ContentId currentMapId() const { return currentId_; }
    const QSet<QString>& hiddenLayers() const { return hiddenLayers_; }
    MapView* view() const { return view_; }
    QComboBox* chooser() const { return chooser_; }
    QToolButton* editRegionButton() const { return editRegionButton_; }
    QToolButton* deleteRegionButton() const { return deleteRegionButton_; }
    QToolButton* pinToolButton() const { return pinTool_; }
    QToolButton* regionToolButton() const { return regionTool_; }

    void createMap();
    void renameMap();
    void deleteMap();
    void setBaseImage();
    void editGrid();
    void editTravel();

    void onPinPlaced(core::MapPoint position);
    void onPinActivated(int index);
    void deletePin(int index);
    void onRegionDrawn(const std::vector<core::MapPoint>& points);
    void onRegionActivated(int index);
    void onSelectionChanged(int index);
    void editRegion();
    void deleteRegion();
    void setRegionRevealed(int index, bool revealed);
    void onTokenPlaced(core::MapPoint position);
    void onTokenActivated(int index);
    void onTokenMoved(int index, core::MapPoint position);
    void deleteToken(int index);
    // The layer menu's checkable entries, built anew; the caller owns the menu.
    QMenu* buildLayersMenu(QWidget* parent);

Q_SIGNALS:
    // The main window should open the object (an entity linked to a region or token).
    void objectActivated(ks::core::ContentId id);
    // The entity of the region now selected; null for none.
    void regionSelected(ks::core::ContentId locationId);
    // A result for the status bar: an answer that was not applied because its map, pin,
    // region or token was deleted or changed while the dialog was open.
    void statusMessage(const QString& text);

private:
    void reloadMaps();
    void showSelectedMap();
    void afterEdit();
    // Shows the map just edited (a reload while a dialog was open may have shown another).
    void showEdited(const core::ContentId& mapId);
    static QString pinName(const core::MapPin& pin);
    static QString regionName(const core::MapRegion& region);
    static QString tokenName(const core::MapToken& token);
    bool promptTokenDetails(core::MapToken& token);
    void showLayersMenu();
    void showPinMenu(int index, const QPoint& globalPos);
    void showRegionMenu(int index, const QPoint& globalPos);
    void showTokenMenu(int index, const QPoint& globalPos);
    void pushPins(core::Map* map, std::vector<core::MapPin> pins);
    void pushRegions(core::Map* map, std::vector<core::MapRegion> regions);
    void pushTokens(core::Map* map, std::vector<core::MapToken> tokens);

    app::Workspace* workspace_ = nullptr;
    QComboBox* chooser_ = nullptr;
    QToolButton* regionTool_ = nullptr;
    QToolButton* pinTool_ = nullptr;
    QToolButton* tokenTool_ = nullptr;
    QToolButton* editRegionButton_ = nullptr;
    QToolButton* deleteRegionButton_ = nullptr;
    MapView* view_ = nullptr;
    core::ContentId currentId_;
    QSet<QString> hiddenLayers_;
    Prompts prompts_;
};

} // namespace ks::desktop

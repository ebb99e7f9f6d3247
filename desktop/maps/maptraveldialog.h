#pragma once
// A map's travel speed, distance unit, image width distance and routes between locations.
// Edits a copy; the caller reads the result after an accepted exec.
#include "core/id.h"
#include "core/map.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QDoubleSpinBox;
class QLineEdit;
class QListWidget;

namespace ks::core {
class Project;
}

namespace ks::desktop {

class MapTravelDialog : public QDialog
{
    Q_OBJECT

public:
    MapTravelDialog(const core::Project* project, double speedPerHour, const QString& unit,
                    double widthDistance, std::vector<core::MapRoute> routes,
                    QWidget* parent = nullptr);

    double travelSpeedPerHour() const;
    QString distanceUnit() const;
    double widthDistance() const;
    std::vector<core::MapRoute> routes() const { return routes_; }

    // The "Add Route" question; tests replace it. Null when cancelled. A route without
    // both ends, or with one entity at both, is dropped afterwards.
    using RoutePrompt = std::function<std::optional<core::MapRoute>(
        const std::vector<std::pair<core::ContentId, QString>>& choices)>;
    void setRoutePrompt(RoutePrompt prompt) { routePrompt_ = std::move(prompt); }

    void addRoute();
    void removeRoute();

    QListWidget* routeList() const { return routeList_; }
    QDoubleSpinBox* speedField() const { return speedField_; }
    QDoubleSpinBox* widthField() const { return widthField_; }
    QLineEdit* unitField() const { return unitField_; }
    const std::vector<std::pair<core::ContentId, QString>>& entityChoices() const
    {
        return choices_;
    }

private:
    std::optional<core::MapRoute> promptRoute();
    void refreshRouteList();

    std::vector<std::pair<core::ContentId, QString>> choices_;
    std::vector<core::MapRoute> routes_;
    QDoubleSpinBox* speedField_ = nullptr;
    QLineEdit* unitField_ = nullptr;
    QDoubleSpinBox* widthField_ = nullptr;
    QListWidget* routeList_ = nullptr;
    RoutePrompt routePrompt_;
};

} // namespace ks::desktop

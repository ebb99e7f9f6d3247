#pragma once
// A map region's label, location entity, sub-map and layer. The caller reads the result after
// an accepted exec.
#include "core/id.h"

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;

namespace ks::core {
class Project;
}
namespace ks::app {
class MountedLibraries;
}

namespace ks::desktop {

class MapRegionDialog : public QDialog
{
    Q_OBJECT

public:
    // Locations are the entities of the project and of the mounted libraries (which may be
    // null); sub-maps the project's own maps other than mapId.
    MapRegionDialog(const core::Project* project, const app::MountedLibraries* libraries,
                    const core::ContentId& mapId, QWidget* parent = nullptr);

    void setRegion(const QString& label, const core::ContentId& locationId,
                   const core::ContentId& subMapId, const QString& layer);
    QString label() const;
    core::ContentId locationId() const;
    core::ContentId subMapId() const;
    // Trimmed.
    QString layer() const;

    QLineEdit* labelEdit() const { return labelEdit_; }
    QComboBox* locationPicker() const { return locationPicker_; }
    QComboBox* subMapPicker() const { return subMapPicker_; }
    QComboBox* layerPicker() const { return layerPicker_; }

private:
    QLineEdit* labelEdit_ = nullptr;
    QComboBox* locationPicker_ = nullptr;
    QComboBox* subMapPicker_ = nullptr;
    QComboBox* layerPicker_ = nullptr;
};

} // namespace ks::desktop

/*
 * Builds a form whose pickers carry object ids as strings in their item data, with a "(none)" row
 * in front that stands for a null id. The constructor gathers the choices once, setRegion() then
 * selects the values of an existing region, and the getters turn the selected rows back into ids.
 * Without a setRegion() call the form starts out empty.
 */
#include "desktop/maps/mapregiondialog.h"

#include "app/storage/mountedlibraries.h"
#include "core/entity.h"
#include "core/map.h"
#include "core/project.h"
#include "desktop/frame/dialoglayout.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QStringList>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace ks::desktop {

namespace {

using Choice = std::pair<core::ContentId, QString>;

// A stable sort, so entries with equal labels, such as two "(unnamed)" entities, keep the order in
// which their ids were listed.
void sortByLabel(std::vector<Choice>& choices)
{
    std::stable_sort(choices.begin(), choices.end(), [](const Choice& a, const Choice& b) {
        return QString::localeAwareCompare(a.second, b.second) < 0;
    });
}

// "(none)" with empty data, then the entries sorted by label.
void fillObjectPicker(QComboBox* picker, std::vector<Choice> entries)
{
    sortByLabel(entries);
    picker->addItem(MapRegionDialog::tr("(none)"), QString());
    for (const auto& [id, label] : entries)
        picker->addItem(label, id.toString());
}

// A null id and an id that is not among the entries both end up on row 0, the "(none)" row.
void selectData(QComboBox* picker, const core::ContentId& id)
{
    const int index = id.isNull() ? -1 : picker->findData(id.toString());
    picker->setCurrentIndex(index < 0 ? 0 : index);
}

// The "(none)" row's data does not parse as a UUID, and QUuid::fromString() then gives a null id,
// so callers need no special case for it.
core::ContentId currentId(const QComboBox* picker)
{
    return core::ContentId(QUuid::fromString(picker->currentData().toString()));
}

} // namespace

// The project is dereferenced without a check and must not be null; libraries may be, and then ids
// and objects come from the project alone.
MapRegionDialog::MapRegionDialog(const core::Project* project,
                                 const app::MountedLibraries* libraries,
                                 const core::ContentId& mapId, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Region"));
    std::vector<Choice> locations;
    std::vector<Choice> maps;
    const std::vector<core::ContentId> ids =
        libraries ? libraries->allObjectIds(*project) : project->ids();
    for (const core::ContentId& id : ids) {
        const core::ContentObject* object =
            libraries ? libraries->findObject(*project, id) : project->find(id);
        if (!object)
            continue;
        if (object->kind() == core::Entity::staticKind) {
            const QString& name = static_cast<const core::Entity*>(object)->name();
            // The kind was compared just above, which is what makes the static_cast valid; keep
            // the two together.
            locations.emplace_back(id, name.isEmpty() ? tr("(unnamed)") : name);
        } else if (object->kind() == core::Map::staticKind && id != mapId
                   && project->contains(id)) {
            // Maps from mounted libraries fail the contains() test, and the edited map itself is
            // skipped so that a region cannot lead to its own map.
            maps.emplace_back(id, static_cast<const core::Map*>(object)->title());
        }
    }
    labelEdit_ = new QLineEdit(this);
    locationPicker_ = new QComboBox(this);
    fillObjectPicker(locationPicker_, std::move(locations));
    subMapPicker_ = new QComboBox(this);
    fillObjectPicker(subMapPicker_, std::move(maps));
    layerPicker_ = new QComboBox(this);
    // Editable, so a new layer can be typed as well as picked from those the map's regions already
    // use.
    layerPicker_->setEditable(true);
    QStringList layers;
    if (const auto* map = project->findAs<core::Map>(mapId)) {
        for (const core::MapRegion& region : map->regions()) {
            if (!region.layer.isEmpty() && !layers.contains(region.layer))
                layers.append(region.layer);
        }
    }
    layers.sort(Qt::CaseSensitive);
    // The blank first row stands for no layer; empty layer names were left out of the list above,
    // so it appears once.
    layerPicker_->addItem(QString());
    layerPicker_->addItems(layers);

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(tr("Label:"), labelEdit_);
    form->addRow(tr("Location:"), locationPicker_);
    form->addRow(tr("Sub-map:"), subMapPicker_);
    form->addRow(tr("Layer:"), layerPicker_);
    layout->addLayout(form);
    layout->addWidget(ui::okCancelButtons(this));
}

void MapRegionDialog::setRegion(const QString& label, const core::ContentId& locationId,
                                const core::ContentId& subMapId, const QString& layer)
{
    labelEdit_->setText(label);
    selectData(locationPicker_, locationId);
    selectData(subMapPicker_, subMapId);
    // On an editable combo box this sets the text itself, so a layer that is not in the list is
    // still shown and returned.
    layerPicker_->setCurrentText(layer);
}

QString MapRegionDialog::label() const
{
    return labelEdit_->text();
}

core::ContentId MapRegionDialog::locationId() const
{
    return currentId(locationPicker_);
}

core::ContentId MapRegionDialog::subMapId() const
{
    return currentId(subMapPicker_);
}

QString MapRegionDialog::layer() const
{
    return layerPicker_->currentText().trimmed();
}

} // namespace ks::desktop

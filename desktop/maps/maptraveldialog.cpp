/*
 * Edits a map's travel figures and its list of routes on copies, so cancelling leaves the caller's
 * data as it was. Entity names are gathered once in the constructor and serve both as the choices
 * for a new route and as the labels in the route list. Each list row stands for the element of
 * routes_ with the same index, so a change to the vector is followed by refreshRouteList().
 */
#include "desktop/maps/maptraveldialog.h"

#include "core/entity.h"
#include "core/project.h"
#include "desktop/frame/dialoglayout.h"
#include "desktop/frame/storednumber.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

#include <algorithm>

namespace ks::desktop {

namespace {

using Choice = std::pair<core::ContentId, QString>;

} // namespace

// Only the project's own entities are offered, sorted by name with the locale's rules. The choices
// and the unit field have to exist before refreshRouteList() runs at the end, since it reads both.
MapTravelDialog::MapTravelDialog(const core::Project* project, double speedPerHour,
                                 const QString& unit, double widthDistance,
                                 std::vector<core::MapRoute> routes, QWidget* parent)
    : QDialog(parent), routes_(std::move(routes))
{
    setWindowTitle(tr("Travel & Routes"));
    for (const core::ContentId& id : project->ids()) {
        if (const auto* entity = project->findAs<core::Entity>(id))
            choices_.emplace_back(id, entity->name().isEmpty() ? tr("(unnamed)") : entity->name());
    }
    std::stable_sort(choices_.begin(), choices_.end(), [](const Choice& a, const Choice& b) {
        return QString::localeAwareCompare(a.second, b.second) < 0;
    });

    speedField_ = new QDoubleSpinBox(this);
    // Range and decimals are set before the value is shown, because a QDoubleSpinBox starts with a
    // maximum of 99.99 and clamps what it is given. The minimum of 0.1 keeps an edited speed above
    // zero.
    speedField_->setRange(0.1, 1000000);
    speedField_->setDecimals(2);
    ui::showStoredValue(speedField_, speedPerHour);
    unitField_ = new QLineEdit(unit, this);
    widthField_ = new QDoubleSpinBox(this);
    widthField_->setRange(0, 1000000);
    widthField_->setDecimals(2);
    ui::showStoredValue(widthField_, widthDistance);
    widthField_->setToolTip(
        tr("Real distance spanning the map image's full width, used by the ruler tool (0 = unset)"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(tr("Travel speed (units/hour):"), speedField_);
    form->addRow(tr("Distance unit:"), unitField_);
    form->addRow(tr("Map width (distance across image):"), widthField_);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Routes (distance between two locations):"), this));
    routeList_ = new QListWidget(this);
    layout->addWidget(routeList_, 1);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton(tr("Add Route…"), this);
    auto* remove = new QPushButton(tr("Remove Route"), this);
    // Buttons in a QDialog are auto-default otherwise, and Enter in one of the fields could then
    // press Add or Remove instead of OK.
    add->setAutoDefault(false);
    remove->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, &MapTravelDialog::addRoute);
    connect(remove, &QPushButton::clicked, this, &MapTravelDialog::removeRoute);
    row->addWidget(add);
    row->addWidget(remove);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addWidget(ui::okCancelButtons(this));
    refreshRouteList();
}

// Reads through the counterpart of ui::showStoredValue() and not through value(), as a spin box
// with two decimals would turn 1.234 into 1.23.
double MapTravelDialog::travelSpeedPerHour() const
{
    return ui::storedOrEditedValue(speedField_);
}

QString MapTravelDialog::distanceUnit() const
{
    return unitField_->text();
}

double MapTravelDialog::widthDistance() const
{
    return ui::storedOrEditedValue(widthField_);
}

void MapTravelDialog::refreshRouteList()
{
    routeList_->clear();
    auto nameOf = [this](const core::ContentId& id) {
        for (const auto& [choiceId, name] : choices_) {
            if (choiceId == id)
                return name;
        }
        // A route whose end is not among the project's entities stays in the list under this name,
        // so it can still be removed.
        return tr("(unknown)");
    };
    for (const core::MapRoute& route : routes_) {
        // All four texts go into one arg() call, which replaces the markers in a single pass; with
        // chained calls a "%1" inside an entity name would be replaced too.
        routeList_->addItem(tr("%1 → %2  (%3 %4)")
                                .arg(nameOf(route.fromEntityId), nameOf(route.toEntityId),
                                     QLocale().toString(route.distance, 'g', 6),
                                     unitField_->text()));
    }
}

// Asks for a route through the installed prompt, or else through a small dialog of its own, and
// applies the same checks to both answers. A distance of 0 is accepted, and existing routes are
// not compared, so the same pair can be added twice.
std::optional<core::MapRoute> MapTravelDialog::promptRoute()
{
    std::optional<core::MapRoute> chosen;
    if (routePrompt_) {
        chosen = routePrompt_(choices_);
    } else {
        QDialog dialog(this);
        dialog.setWindowTitle(tr("Add Route"));
        auto* layout = new QVBoxLayout(&dialog);
        auto* form = new QFormLayout;
        auto* from = new QComboBox(&dialog);
        auto* to = new QComboBox(&dialog);
        for (const auto& [id, name] : choices_) {
            from->addItem(name, id.toString());
            to->addItem(name, id.toString());
        }
        auto* distance = new QDoubleSpinBox(&dialog);
        distance->setRange(0, 1000000);
        distance->setDecimals(2);
        form->addRow(tr("From:"), from);
        form->addRow(tr("To:"), to);
        form->addRow(tr("Distance:"), distance);
        layout->addLayout(form);
        layout->addWidget(ui::okCancelButtons(&dialog));
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // The pickers belong to the local dialog and go away with it, so their values are copied
        // out here.
        chosen = core::MapRoute{core::ContentId(QUuid::fromString(from->currentData().toString())),
                                core::ContentId(QUuid::fromString(to->currentData().toString())),
                                distance->value()};
    }
    // No entities to choose from, or one place at both ends: no route.
    if (!chosen || chosen->fromEntityId.isNull() || chosen->toEntityId.isNull()
        || chosen->fromEntityId == chosen->toEntityId)
        return std::nullopt;
    return chosen;
}

void MapTravelDialog::addRoute()
{
    if (const auto route = promptRoute()) {
        routes_.push_back(*route);
        refreshRouteList();
    }
}

// With no row selected currentRow() is -1 and nothing happens. The size is checked as well before
// the row is used as an index into routes_.
void MapTravelDialog::removeRoute()
{
    const int row = routeList_->currentRow();
    if (row < 0 || std::size_t(row) >= routes_.size())
        return;
    routes_.erase(routes_.begin() + row);
    refreshRouteList();
}

} // namespace ks::desktop

#include "desktop/timeline/managetimelinemarkersdialog.h"

#include "app/storage/workspace.h"
#include "core/project.h"
#include "desktop/frame/dialoglayout.h"
#include "desktop/timeline/yearcells.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <memory>
#include <vector>

namespace ks::desktop {

namespace {

enum Column { NameColumn = 0, YearColumn, NowColumn, ColumnCount };

} // namespace

ManageTimelineMarkersDialog::ManageTimelineMarkersDialog(app::Workspace* workspace,
                                                         QWidget* parent)
    : QDialog(parent), workspace_(workspace)
{
    setWindowTitle(tr("Manage Markers"));
    resize(520, 340);

    auto* intro = new QLabel(
        tr("Labelled vertical lines for pinned instants — the story's present, a deadline, an "
           "event."),
        this);
    intro->setWordWrap(true);

    table_ = new QTableWidget(0, ColumnCount, this);
    table_->setHorizontalHeaderLabels({tr("Name"), tr("Year"), tr("Now")});
    table_->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    table_->verticalHeader()->hide();

    auto* add = new QPushButton(tr("Add Marker"), this);
    auto* remove = new QPushButton(tr("Remove Selected"), this);
    add->setAutoDefault(false);
    remove->setAutoDefault(false);
    connect(add, &QPushButton::clicked, this, [this] {
        core::TimelineMarker marker;
        marker.name = tr("New Marker");
        addMarkerRow(marker);
    });
    connect(remove, &QPushButton::clicked, this, [this] {
        if (table_->currentRow() >= 0)
            table_->removeRow(table_->currentRow());
    });
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(add);
    buttonRow->addWidget(remove);
    buttonRow->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &ManageTimelineMarkersDialog::apply);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addWidget(table_, 1);
    layout->addLayout(buttonRow);
    layout->addWidget(buttons);
    ui::polishDialogLayout(layout);

    for (const core::TimelineMarker& marker : workspace_->project()->timelineMarkers())
        addMarkerRow(marker);
}

ManageTimelineMarkersDialog::~ManageTimelineMarkersDialog() = default;

void ManageTimelineMarkersDialog::addMarkerRow(const core::TimelineMarker& marker)
{
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, NameColumn, new QTableWidgetItem(marker.name));
    const core::Calendar& calendar = workspace_->project()->calendar();
    table_->setCellWidget(row, YearColumn, newYearSpinBox(calendar, marker.instant, nullptr));
    auto* now = new QCheckBox;
    now->setChecked(marker.isNow);
    table_->setCellWidget(row, NowColumn, now);
}

std::optional<core::TimelineMarker> ManageTimelineMarkersDialog::readMarkerRow(int row) const
{
    core::TimelineMarker marker;
    marker.name = trimmedCellText(table_, row, NameColumn);
    if (marker.name.isEmpty())
        return std::nullopt;
    marker.instant = yearCellMinute(table_, row, YearColumn, workspace_->project()->calendar());
    const auto* now = qobject_cast<const QCheckBox*>(table_->cellWidget(row, NowColumn));
    marker.isNow = now && now->isChecked();
    return marker;
}

void ManageTimelineMarkersDialog::apply()
{
    std::vector<core::TimelineMarker> markers;
    for (int row = 0; row < table_->rowCount(); ++row) {
        if (auto marker = readMarkerRow(row))
            markers.push_back(std::move(*marker));
    }
    core::Project* project = workspace_->project();
    if (markers != project->timelineMarkers()) {
        workspace_->undoStack().push(
            std::make_unique<core::SetTimelineMarkersCommand>(project, std::move(markers)));
    }
    accept();
}

} // namespace ks::desktop

/*
 * Edits the project's timeline markers in a table and stores them through the undo stack. Rows are
 * built by addMarkerRow, both for existing markers and for new ones, and nothing is written while
 * the user edits. On OK, apply turns the rows back into markers with readMarkerRow and pushes one
 * command if the list changed. The name is a plain table item, but year and "Now" are cell
 * widgets, so they must be read from the widgets and not from items.
 */
#include "desktop/timeline/managetimelinemarkersdialog.h"

#include "app/storage/workspace.h"
#include "core/project.h"
#include "desktop/timeline/rowtabledialog.h"
#include "desktop/timeline/yearcells.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include <memory>
#include <vector>

namespace ks::desktop {

namespace {

// Used for building and for reading rows; a new column needs a place here, a header label and code
// in both addMarkerRow and readMarkerRow.
enum MarkerColumn { MarkerNameColumn = 0, MarkerYearColumn, MarkerNowColumn, MarkerColumnCount };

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

    table_ = new QTableWidget(0, MarkerColumnCount, this);
    table_->setHorizontalHeaderLabels({tr("Name"), tr("Year"), tr("Now")});
    table_->horizontalHeader()->setSectionResizeMode(MarkerNameColumn, QHeaderView::Stretch);
    table_->verticalHeader()->hide();

    const RowTableControls controls =
        layOutRowTableDialog(this, intro, table_, tr("Add Marker"), tr("Remove Selected"));
    // Adds to the table alone, so cancelling leaves no trace of the new marker in the project.
    connect(controls.add, &QPushButton::clicked, this, [this] {
        core::TimelineMarker marker;
        marker.name = tr("New Marker");
        addMarkerRow(marker);
    });
    connect(controls.buttons, &QDialogButtonBox::accepted, this,
            &ManageTimelineMarkersDialog::apply);

    for (const core::TimelineMarker& marker : workspace_->project()->timelineMarkers())
        addMarkerRow(marker);
}

ManageTimelineMarkersDialog::~ManageTimelineMarkersDialog() = default;

void ManageTimelineMarkersDialog::addMarkerRow(const core::TimelineMarker& marker)
{
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, MarkerNameColumn, new QTableWidgetItem(marker.name));
    const core::Calendar& calendar = workspace_->project()->calendar();
    // The null parent is fine here: the table takes ownership of a widget set into a cell, as it
    // does with the check box below.
    table_->setCellWidget(row, MarkerYearColumn, newYearSpinBox(calendar, marker.instant, nullptr));
    auto* now = new QCheckBox;
    now->setChecked(marker.isNow);
    table_->setCellWidget(row, MarkerNowColumn, now);
}

std::optional<core::TimelineMarker> ManageTimelineMarkersDialog::readMarkerRow(int row) const
{
    core::TimelineMarker marker;
    marker.name = trimmedCellText(table_, row, MarkerNameColumn);
    // A marker whose name was emptied is left out of the result, which deletes it from the project
    // on OK.
    if (marker.name.isEmpty())
        return std::nullopt;
    marker.instant =
        yearCellMinute(table_, row, MarkerYearColumn, workspace_->project()->calendar());
    // The cast gives null if the cell holds no check box, and the marker then counts as not "Now".
    const auto* now = qobject_cast<const QCheckBox*>(table_->cellWidget(row, MarkerNowColumn));
    marker.isNow = now && now->isChecked();
    return marker;
}

void ManageTimelineMarkersDialog::apply()
{
    std::vector<core::TimelineMarker> markers;
    // Reads from top to bottom, so table order becomes the order of the stored list. With three
    // rows of which the second has no name, two markers result.
    for (int row = 0; row < table_->rowCount(); ++row) {
        if (auto marker = readMarkerRow(row))
            markers.push_back(std::move(*marker));
    }
    core::Project* project = workspace_->project();
    // Compared before the vector is moved into the command; an unchanged list adds nothing to
    // undo.
    if (markers != project->timelineMarkers()) {
        workspace_->undoStack().push(
            std::make_unique<core::SetTimelineMarkersCommand>(project, std::move(markers)));
    }
    accept();
}

} // namespace ks::desktop

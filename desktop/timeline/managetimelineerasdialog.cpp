/*
 * Shows the project's eras as table rows and writes them back as one undoable command. The table
 * is the only working copy: the constructor fills it from the project through addEraRow, the user
 * edits the cells, and apply reads each row again with readEraRow. Until apply runs, the project
 * is untouched. Years are converted with the project's calendar in both directions.
 */
#include "desktop/timeline/managetimelineerasdialog.h"

#include "app/storage/workspace.h"
#include "core/project.h"
#include "desktop/timeline/rowtabledialog.h"
#include "desktop/timeline/yearcells.h"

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

// The values index the table's columns, so their order must match the header labels; the last one
// is the column count.
enum EraColumn { EraNameColumn = 0, EraStartColumn, EraEndColumn, EraColorColumn, EraColumnCount };

} // namespace

ManageTimelineErasDialog::ManageTimelineErasDialog(app::Workspace* workspace, QWidget* parent)
    : QDialog(parent), workspace_(workspace)
{
    setWindowTitle(tr("Manage Eras"));
    resize(560, 360);

    auto* intro = new QLabel(
        tr("Named background bands for stretches of story time — the Third Age, the "
           "Occupation."),
        this);
    intro->setWordWrap(true);

    table_ = new QTableWidget(0, EraColumnCount, this);
    table_->setHorizontalHeaderLabels(
        {tr("Name"), tr("Start year"), tr("End year"), tr("Colour (#RRGGBB)")});
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->horizontalHeader()->setSectionResizeMode(EraNameColumn, QHeaderView::Stretch);
    table_->verticalHeader()->hide();

    const RowTableControls controls =
        layOutRowTableDialog(this, intro, table_, tr("Add Era"), tr("Remove Selected"));
    // A new row exists only in the table, and its start and end are those of a default
    // TimelineEra.
    connect(controls.add, &QPushButton::clicked, this, [this] {
        core::TimelineEra era;
        era.name = tr("New Era");
        addEraRow(era);
    });
    // OK goes to apply rather than straight to accept, so the rows are stored before the dialog
    // closes.
    connect(controls.buttons, &QDialogButtonBox::accepted, this,
            &ManageTimelineErasDialog::apply);

    for (const core::TimelineEra& era : workspace_->project()->timelineEras())
        addEraRow(era);
}

ManageTimelineErasDialog::~ManageTimelineErasDialog() = default;

QSpinBox* ManageTimelineErasDialog::yearSpinBox(std::int64_t minute)
{
    // Created without a parent because setCellWidget hands the spin box to the table.
    return newYearSpinBox(workspace_->project()->calendar(), minute, nullptr);
}

void ManageTimelineErasDialog::addEraRow(const core::TimelineEra& era)
{
    // The old row count is the index of the new last row, so eras keep the order in which they are
    // added.
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, EraNameColumn, new QTableWidgetItem(era.name));
    table_->setCellWidget(row, EraStartColumn, yearSpinBox(era.startMinute));
    table_->setCellWidget(row, EraEndColumn, yearSpinBox(era.endMinute));
    table_->setItem(row, EraColorColumn, new QTableWidgetItem(era.color));
}

std::optional<core::TimelineEra> ManageTimelineErasDialog::readEraRow(int row) const
{
    core::TimelineEra era;
    era.name = trimmedCellText(table_, row, EraNameColumn);
    // Clearing a name therefore removes the era on OK, just as removing its row does.
    if (era.name.isEmpty())
        return std::nullopt;
    const core::Calendar& calendar = workspace_->project()->calendar();
    era.startMinute = yearCellMinute(table_, row, EraStartColumn, calendar);
    era.endMinute = yearCellMinute(table_, row, EraEndColumn, calendar);
    era.color = trimmedCellText(table_, row, EraColorColumn);
    return era;
}

void ManageTimelineErasDialog::apply()
{
    std::vector<core::TimelineEra> eras;
    for (int row = 0; row < table_->rowCount(); ++row) {
        if (auto era = readEraRow(row))
            eras.push_back(std::move(*era));
    }
    core::Project* project = workspace_->project();
    // The comparison covers order as well as contents, and equal lists push nothing, which spares
    // the undo history an empty step. It has to come before the move below, which gives the vector
    // away.
    if (eras != project->timelineEras()) {
        workspace_->undoStack().push(
            std::make_unique<core::SetTimelineErasCommand>(project, std::move(eras)));
    }
    // Reached with or without a change, so OK closes the dialog either way.
    accept();
}

} // namespace ks::desktop

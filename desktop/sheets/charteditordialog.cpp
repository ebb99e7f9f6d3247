/*
 * Shows a chart in a form with an editable table and rebuilds its labels and series from that
 * table when asked. The table is the only store of the edited data: the constructor fills it from
 * the chart, the four buttons add or remove rows and columns, and the accessors read the cells
 * back. The first row and column are labels that the remove buttons leave in place, so loops over
 * the data start at 1.
 */
#include "desktop/sheets/charteditordialog.h"

#include "desktop/frame/dialoglayout.h"
#include "desktop/frame/storednumber.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace ks::desktop {

namespace {

QString cellText(const QTableWidget* grid, int row, int column)
{
    // The table returns null for a cell that was never given an item; such a cell reads as empty
    // text.
    const QTableWidgetItem* item = grid->item(row, column);
    return item ? item->text() : QString();
}

} // namespace

ChartEditorDialog::ChartEditorDialog(const core::Chart* chart, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Edit Chart"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    titleEdit_ = new QLineEdit(chart->title(), this);
    kindCombo_ = new QComboBox(this);
    kindCombo_->addItems({tr("Bar"), tr("Line"), tr("Area"), tr("Pie")});
    const int kindIndex = int(chart->kind());
    // The cast relies on the enum values following the order of the entries above, and kind() maps
    // the index back in the same order. A value outside 0 to 3 is shown as Bar.
    kindCombo_->setCurrentIndex(kindIndex >= 0 && kindIndex <= 3 ? kindIndex : 0);
    categoryAxisEdit_ = new QLineEdit(chart->categoryAxisTitle(), this);
    valueAxisEdit_ = new QLineEdit(chart->valueAxisTitle(), this);
    form->addRow(tr("Title:"), titleEdit_);
    form->addRow(tr("Kind:"), kindCombo_);
    form->addRow(tr("Category axis:"), categoryAxisEdit_);
    form->addRow(tr("Value axis:"), valueAxisEdit_);
    layout->addLayout(form);

    const auto& categories = chart->categories();
    const auto& series = chart->series();
    grid_ = new QTableWidget(int(series.size()) + 1, int(categories.size()) + 1, this);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    auto* corner = new QTableWidgetItem(tr("Series \\ Category"));
    // Leaving out the editable flag keeps the user from typing over the corner, which no accessor
    // reads.
    corner->setFlags(Qt::ItemIsEnabled);
    grid_->setItem(0, 0, corner);
    for (std::size_t c = 0; c < categories.size(); ++c)
        grid_->setItem(0, int(c) + 1, new QTableWidgetItem(categories[c]));
    for (std::size_t r = 0; r < series.size(); ++r) {
        grid_->setItem(int(r) + 1, 0, new QTableWidgetItem(series[r].name));
        for (std::size_t c = 0; c < categories.size(); ++c) {
            // A series shorter than the category list is filled up with 0; values beyond the last
            // category are not shown and so are missing from what series() returns.
            const double value = c < series[r].values.size() ? series[r].values[c] : 0.0;
            // series() parses this text back, so it has to give the same double again; otherwise
            // ChartsPanel::editChart would take an untouched chart for an edited one.
            grid_->setItem(int(r) + 1, int(c) + 1,
                           new QTableWidgetItem(ui::exactNumberText(value)));
        }
    }
    layout->addWidget(grid_);

    auto* row = new QHBoxLayout;
    const std::pair<QString, void (ChartEditorDialog::*)()> buttons[] = {
        {tr("Add Category"), &ChartEditorDialog::addCategory},
        {tr("Remove Category"), &ChartEditorDialog::removeCategory},
        {tr("Add Series"), &ChartEditorDialog::addSeries},
        {tr("Remove Series"), &ChartEditorDialog::removeSeries},
    };
    for (const auto& [text, slot] : buttons) {
        auto* button = new QPushButton(text, this);
        // Push buttons in a dialog are auto-default, and pressing Enter in a line edit could then
        // trigger one of these instead of OK.
        button->setAutoDefault(false);
        connect(button, &QPushButton::clicked, this, slot);
        row->addWidget(button);
    }
    row->addStretch(1);
    layout->addLayout(row);
    auto* box = ui::okCancelButtons(this);
    layout->addWidget(box);
}

QString ChartEditorDialog::title() const
{
    return titleEdit_->text();
}

core::ChartKind ChartEditorDialog::kind() const
{
    switch (kindCombo_->currentIndex()) {
    case 1:
        return core::ChartKind::Line;
    case 2:
        return core::ChartKind::Area;
    case 3:
        return core::ChartKind::Pie;
    // Covers index 0 and also -1, which the combo box reports when nothing is selected.
    default:
        return core::ChartKind::Bar;
    }
}

QString ChartEditorDialog::categoryAxisTitle() const
{
    return categoryAxisEdit_->text();
}

QString ChartEditorDialog::valueAxisTitle() const
{
    return valueAxisEdit_->text();
}

std::vector<QString> ChartEditorDialog::categories() const
{
    std::vector<QString> labels;
    for (int c = 1; c < grid_->columnCount(); ++c)
        labels.push_back(cellText(grid_, 0, c));
    return labels;
}

std::vector<core::ChartSeries> ChartEditorDialog::series() const
{
    std::vector<core::ChartSeries> result;
    for (int r = 1; r < grid_->rowCount(); ++r) {
        core::ChartSeries series;
        series.name = cellText(grid_, r, 0);
        for (int c = 1; c < grid_->columnCount(); ++c) {
            bool ok = false;
            const double value = cellText(grid_, r, c).toDouble(&ok);
            series.values.push_back(ok && std::isfinite(value) ? value : 0.0);
        }
        result.push_back(std::move(series));
    }
    return result;
}

void ChartEditorDialog::addCategory()
{
    // The count includes the label column, so it is both the index of the new column and its
    // number: with 2 categories n is 3, and the label reads "Category 3".
    const int n = grid_->columnCount();
    grid_->insertColumn(n);
    grid_->setItem(0, n, new QTableWidgetItem(tr("Category %1").arg(n)));
    for (int r = 1; r < grid_->rowCount(); ++r)
        grid_->setItem(r, n, new QTableWidgetItem(QStringLiteral("0")));
}

void ChartEditorDialog::removeCategory()
{
    // No current cell gives -1 and the label column gives 0; both leave the grid as it is. The
    // last category may go, which leaves the label column alone.
    const int column = grid_->currentColumn();
    if (column >= 1 && grid_->columnCount() > 1)
        grid_->removeColumn(column);
}

void ChartEditorDialog::addSeries()
{
    // As with categories, the row count includes the header and so serves as the new row's index
    // and as the number in its name.
    const int n = grid_->rowCount();
    grid_->insertRow(n);
    grid_->setItem(n, 0, new QTableWidgetItem(tr("Series %1").arg(n)));
    for (int c = 1; c < grid_->columnCount(); ++c)
        grid_->setItem(n, c, new QTableWidgetItem(QStringLiteral("0")));
}

void ChartEditorDialog::removeSeries()
{
    // The same guard as for columns: -1 means no current cell and 0 is the header row.
    const int row = grid_->currentRow();
    if (row >= 1 && grid_->rowCount() > 1)
        grid_->removeRow(row);
}

} // namespace ks::desktop

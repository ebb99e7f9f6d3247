#pragma once
// Edits one chart's title, kind, axis titles and data grid. The dialog reads the chart once
// and never changes it; the caller reads the accessors after accept and pushes one command.

#include "core/chart.h"

#include <QDialog>

#include <vector>

class QComboBox;
class QLineEdit;
class QTableWidget;

namespace ks::desktop {

class ChartEditorDialog : public QDialog
{
    Q_OBJECT

public:
    explicit ChartEditorDialog(const core::Chart* chart, QWidget* parent = nullptr);

    QString title() const;
    core::ChartKind kind() const;
    QString categoryAxisTitle() const;
    QString valueAxisTitle() const;
    // Cells of the header row after the corner.
    std::vector<QString> categories() const;
    // One series per grid row below the header, each with exactly one value per category;
    // text that is not a finite number reads as 0.
    std::vector<core::ChartSeries> series() const;

    void addCategory();
    void removeCategory();
    void addSeries();
    void removeSeries();

    // Series in rows, categories in columns; row 0 and column 0 hold the labels.
    QTableWidget* grid() const { return grid_; }
    QLineEdit* titleEdit() const { return titleEdit_; }
    QComboBox* kindCombo() const { return kindCombo_; }

private:
    QLineEdit* titleEdit_ = nullptr;
    QComboBox* kindCombo_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QLineEdit* categoryAxisEdit_ = nullptr;
    QLineEdit* valueAxisEdit_ = nullptr;
};

} // namespace ks::desktop

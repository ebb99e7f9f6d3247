#pragma once
// The charts dock panel: the project's charts by title, the selected one drawn live, and
// creating, editing (through ChartEditorDialog) and deleting charts as undoable commands.
// Also the conversion of a chart object into a Qt chart and into an image.

#include "core/chart.h"
#include "core/id.h"

#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QChart;
class QChartView;
class QListWidget;
class QListWidgetItem;
class QPoint;
class QStackedWidget;
class QVBoxLayout;

namespace ks::app {
class Workspace;
}

namespace ks::desktop {

// A new Qt chart for the chart object; the caller owns it.
QChart* buildChart(const core::Chart* chart);
// The chart drawn on white into an image of exactly width x height pixels.
QImage renderChartImage(const core::Chart* chart, int width, int height);

class ChartsPanel : public QWidget
{
    Q_OBJECT

public:
    // What the chart editor hands back when accepted.
    struct ChartEdit
    {
        QString title;
        core::ChartKind kind = core::ChartKind::Bar;
        std::vector<QString> categories;
        std::vector<core::ChartSeries> series;
        QString valueAxisTitle;
        QString categoryAxisTitle;
    };
    // The questions the panel asks; the defaults open modal dialogs, tests replace them.
    struct Prompts
    {
        // Null when cancelled.
        std::function<std::optional<QString>(const QString& title, const QString& label)> text;
        std::function<bool(const QString& title, const QString& text)> confirm;
        // Null when the editor was cancelled.
        std::function<std::optional<ChartEdit>(const core::Chart* chart)> edit;
    };

    explicit ChartsPanel(QWidget* parent = nullptr);

    void setPrompts(Prompts prompts);
    void setSession(app::Workspace* workspace);
    void refresh();
    void selectChart(const core::ContentId& id);

    void newChart();
    void editChart();
    void deleteChart();

    QListWidget* list() const { return list_; }
    QStackedWidget* listStack() const { return listStack_; }
    QStackedWidget* viewStack() const { return viewStack_; }
    // The view shown, or null.
    QChartView* chartView() const { return chartView_; }

Q_SIGNALS:
    // A result for the status bar: an edit that was not applied because its chart was
    // deleted while the dialog was open.
    void statusMessage(const QString& text);

private:
    void showCurrentChart();
    void showContextMenu(const QPoint& position);
    core::Chart* chartForItem(const QListWidgetItem* item) const;

    app::Workspace* workspace_ = nullptr;
    QListWidget* list_ = nullptr;
    QStackedWidget* listStack_ = nullptr;
    QStackedWidget* viewStack_ = nullptr;
    QVBoxLayout* viewHostLayout_ = nullptr;
    QChartView* chartView_ = nullptr;
    Prompts prompts_;
};

} // namespace ks::desktop

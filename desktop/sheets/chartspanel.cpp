/*
 * Turns chart objects into Qt charts and runs the panel that lists, shows and edits them.
 * buildChart makes the drawing for both the live view and the exported image. In the panel,
 * refresh refills the list and showCurrentChart then rebuilds the view for the current row. List
 * items keep only the chart's id as text, so the chart is looked up in the project each time it is
 * needed. Editing and deleting ask through prompts_, find the chart again once the dialog has
 * closed, push a command on the undo stack and refresh.
 */
#include "desktop/sheets/chartspanel.h"

#include "app/storage/workspace.h"
#include "core/objectcommands.h"
#include "core/objectsof.h"
#include "core/project.h"
#include "desktop/frame/emptystatewidget.h"
#include "desktop/frame/icons.h"
#include "desktop/frame/lookupagain.h"
#include "desktop/frame/modalprompts.h"
#include "desktop/frame/toolbutton.h"
#include "desktop/sheets/charteditordialog.h"

#include <QAreaSeries>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLegend>
#include <QLineSeries>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPieSeries>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>
#include <QUuid>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

namespace ks::desktop {

namespace {

// A missing value counts as 0, so each series yields one value per category however many it
// stores.
double valueAt(const core::ChartSeries& series, std::size_t i)
{
    return i < series.values.size() ? series.values[i] : 0.0;
}

} // namespace

QChart* buildChart(const core::Chart* chart)
{
    auto* result = new QChart();
    result->setTitle(chart->title());
    const auto& categories = chart->categories();
    const auto& allSeries = chart->series();
    const std::size_t n = categories.size();

    // A pie draws the first series only, one slice per category, and returns before the axes are
    // made. Without any series it stays empty.
    if (chart->kind() == core::ChartKind::Pie) {
        auto* pie = new QPieSeries();
        if (!allSeries.empty()) {
            for (std::size_t i = 0; i < n; ++i)
                pie->append(categories[i], valueAt(allSeries.front(), i));
        }
        result->addSeries(pie);
        result->legend()->setVisible(true);
        return result;
    }

    std::vector<QAbstractSeries*> added;
    if (chart->kind() == core::ChartKind::Line || chart->kind() == core::ChartKind::Area) {
        for (const core::ChartSeries& series : allSeries) {
            auto* line = new QLineSeries();
            line->setName(series.name);
            // The category axis centres category i on x = i, so using the index as x puts each
            // point above its label.
            for (std::size_t i = 0; i < n; ++i)
                line->append(double(i), valueAt(series, i));
            if (chart->kind() == core::ChartKind::Line) {
                result->addSeries(line);
                added.push_back(line);
            } else {
                // The line becomes the upper edge of the area. Only the area is added to the
                // chart, so it needs the name for the legend and is the one that gets the axes.
                auto* area = new QAreaSeries(line);
                area->setName(series.name);
                result->addSeries(area);
                added.push_back(area);
            }
        }
    } else {
        // All series share one bar series with a set each, which places their bars side by side
        // within a category.
        auto* bars = new QBarSeries();
        for (const core::ChartSeries& series : allSeries) {
            auto* set = new QBarSet(series.name);
            for (std::size_t i = 0; i < n; ++i)
                set->append(valueAt(series, i));
            bars->append(set);
        }
        result->addSeries(bars);
        added.push_back(bars);
    }

    auto* categoryAxis = new QBarCategoryAxis();
    QStringList labels;
    for (const QString& label : categories)
        labels.append(label);
    categoryAxis->append(labels);
    categoryAxis->setTitleText(chart->categoryAxisTitle());
    result->addAxis(categoryAxis, Qt::AlignBottom);
    auto* valueAxis = new QValueAxis();
    valueAxis->setTitleText(chart->valueAxisTitle());
    result->addAxis(valueAxis, Qt::AlignLeft);
    // attachAxis works only when the series and the axis already belong to the same chart, so this
    // comes after addSeries and addAxis.
    for (QAbstractSeries* series : added) {
        series->attachAxis(categoryAxis);
        series->attachAxis(valueAxis);
    }
    // A single series has nothing to be told apart from, so the legend appears from two series on.
    result->legend()->setVisible(allSeries.size() >= 2);
    return result;
}

QImage renderChartImage(const core::Chart* chart, int width, int height)
{
    QGraphicsScene scene;
    QChart* qchart = buildChart(chart);
    // The chart has no view that would give it a size, so it gets the image's size here, before it
    // is drawn.
    qchart->resize(width, height);
    // The scene takes ownership and deletes the chart when the function ends.
    scene.addItem(qchart);
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // The source is the chart's own rectangle and has the same size as the target, so the drawing
    // is not scaled.
    scene.render(&painter, QRectF(0, 0, width, height), qchart->geometry(), Qt::KeepAspectRatio);
    painter.end();
    return image;
}

ChartsPanel::ChartsPanel(QWidget* parent) : QWidget(parent)
{
    prompts_.text = [this](const QString& title,
                           const QString& label) -> std::optional<QString> {
        return askTextLine(this, title, label);
    };
    prompts_.confirm = [this](const QString& title, const QString& text) {
        return askQuestion(this, title, text, QMessageBox::Yes | QMessageBox::No,
                           QMessageBox::NoButton)
               == QMessageBox::Yes;
    };
    prompts_.edit = [this](const core::Chart* chart) -> std::optional<ChartEdit> {
        ChartEditorDialog dialog(chart, this);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // Filled by position in the order of the struct's fields, where the value axis title comes
        // before the category axis title. Both are strings, so the compiler would not notice a
        // swap.
        return ChartEdit{dialog.title(),          dialog.kind(),
                         dialog.categories(),     dialog.series(),
                         dialog.valueAxisTitle(), dialog.categoryAxisTitle()};
    };

    auto* layout = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    // The pages are chosen by index in refresh: 0 is the list, 1 the empty state. The order of the
    // addWidget calls fixes those numbers.
    listStack_ = new QStackedWidget(this);
    list_ = new QListWidget(listStack_);
    list_->setToolTip(tr("Your charts. Select one to view it, or double-click to edit it."));
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    listStack_->addWidget(list_);
    auto* empty = new EmptyStateWidget(tr("No charts yet."), tr("New Chart…"), listStack_);
    connect(empty, &EmptyStateWidget::actionTriggered, this, &ChartsPanel::newChart);
    listStack_->addWidget(empty);
    left->addWidget(listStack_, 1);

    auto* buttons = new QHBoxLayout;
    const std::tuple<int, QString, void (ChartsPanel::*)()> tools[] = {
        {ui::Add, tr("New Chart…"), &ChartsPanel::newChart},
        {ui::Rename, tr("Edit Chart…"), &ChartsPanel::editChart},
        {ui::Delete, tr("Delete Chart"), &ChartsPanel::deleteChart},
    };
    for (const auto& [glyph, toolTip, slot] : tools) {
        QToolButton* button = ui::iconToolButton(this, glyph, toolTip);
        connect(button, &QToolButton::clicked, this, slot);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    left->addLayout(buttons);
    layout->addLayout(left, 1);

    // Here page 0 holds the chart view and page 1 the placeholder, as showCurrentChart expects.
    viewStack_ = new QStackedWidget(this);
    auto* host = new QWidget(viewStack_);
    viewHostLayout_ = new QVBoxLayout(host);
    viewHostLayout_->setContentsMargins(0, 0, 0, 0);
    viewStack_->addWidget(host);
    auto* placeholder = new QLabel(tr("Select or create a chart."), viewStack_);
    placeholder->setAlignment(Qt::AlignCenter);
    viewStack_->addWidget(placeholder);
    layout->addWidget(viewStack_, 2);

    connect(list_, &QListWidget::currentRowChanged, this, &ChartsPanel::showCurrentChart);
    connect(list_, &QListWidget::itemDoubleClicked, this, &ChartsPanel::editChart);
    connect(list_, &QWidget::customContextMenuRequested, this, &ChartsPanel::showContextMenu);
    // There is no workspace yet, so this brings up the placeholder.
    showCurrentChart();
}

void ChartsPanel::setPrompts(Prompts prompts)
{
    // Replaces all three functions at once. Calling an empty std::function throws, so a
    // replacement has to fill in each one that will be used.
    prompts_ = std::move(prompts);
}

void ChartsPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    refresh();
}

void ChartsPanel::refresh()
{
    // Clearing and refilling the list would emit currentRowChanged and rebuild the view for rows
    // in between. With the signals blocked, the view has to be updated by hand at the end.
    const QSignalBlocker blocker(list_);
    const QListWidgetItem* current = list_->currentItem();
    // Copied out before clear(), which deletes the items.
    const QString remembered = current ? current->data(Qt::UserRole).toString() : QString();
    list_->clear();
    int selectRow = -1;
    if (workspace_) {
        std::vector<const core::Chart*> charts =
            core::objectsOf<core::Chart>(*workspace_->project());
        // The stable sort keeps charts with the same title in the order in which objectsOf
        // returned them.
        std::stable_sort(charts.begin(), charts.end(), [](const auto* a, const auto* b) {
            return QString::localeAwareCompare(a->title(), b->title()) < 0;
        });
        for (const core::Chart* chart : charts) {
            // Constructing the item with the list as its parent appends it, so its row is count()
            // - 1.
            auto* item = new QListWidgetItem(chart->title(), list_);
            item->setData(Qt::UserRole, chart->id().toString());
            if (!remembered.isEmpty() && item->data(Qt::UserRole).toString() == remembered)
                selectRow = list_->count() - 1;
        }
    }
    // A remembered chart that is gone falls back to the first row, like a fresh list.
    if (selectRow < 0 && list_->count() > 0)
        selectRow = 0;
    // With an empty list this is -1, which means no current row.
    list_->setCurrentRow(selectRow);
    listStack_->setCurrentIndex(list_->count() == 0 ? 1 : 0);
    showCurrentChart();
}

// Compares ids because titles may repeat. Setting the row emits currentRowChanged, which redraws
// the view; an id that is not in the list leaves the selection alone.
void ChartsPanel::selectChart(const core::ContentId& id)
{
    const QString text = id.toString();
    for (int row = 0; row < list_->count(); ++row) {
        if (list_->item(row)->data(Qt::UserRole).toString() == text) {
            list_->setCurrentRow(row);
            return;
        }
    }
}

// Gives null when there is no workspace, no item or no such chart in the project. The pointer must
// not be kept across a dialog, during which the chart may be deleted; callers keep the id instead.
core::Chart* ChartsPanel::chartForItem(const QListWidgetItem* item) const
{
    if (!workspace_ || !item)
        return nullptr;
    const QUuid id = QUuid::fromString(item->data(Qt::UserRole).toString());
    return workspace_->project()->findAs<core::Chart>(core::ContentId(id));
}

void ChartsPanel::showCurrentChart()
{
    // Deleting the view also takes it out of the host layout and deletes the QChart it owns. The
    // view is built anew on each call, so a changed chart is shown as it is now.
    delete chartView_;
    chartView_ = nullptr;
    const core::Chart* chart = chartForItem(list_->currentItem());
    if (!chart) {
        viewStack_->setCurrentIndex(1);
        return;
    }
    chartView_ = new QChartView(buildChart(chart));
    chartView_->setRenderHint(QPainter::Antialiasing, true);
    viewHostLayout_->addWidget(chartView_);
    viewStack_->setCurrentIndex(0);
}

void ChartsPanel::newChart()
{
    if (!workspace_)
        return;
    const auto answer = prompts_.text(tr("New Chart"), tr("Chart name:"));
    // A modal dialog runs its own event loop, so the workspace is tested again after it.
    if (!answer || !workspace_)
        return;
    const QString name = answer->trimmed();
    if (name.isEmpty())
        return;
    auto chart = std::make_unique<core::Chart>(core::ContentId::generate(), name);
    // Read before the chart is moved into the command.
    const core::ContentId id = chart->id();
    workspace_->undoStack().push(
        std::make_unique<core::AddObjectCommand>(workspace_->project(), std::move(chart)));
    // refresh keeps the previously selected chart, so the new one has to be selected afterwards;
    // editChart then works on the current row. The chart is already in the project by then, and
    // cancelling the editor leaves it there.
    refresh();
    selectChart(id);
    editChart();
}

void ChartsPanel::editChart()
{
    const core::Chart* shown = chartForItem(list_->currentItem());
    if (!shown)
        return;
    // The id and title are copied because the chart behind the pointer may be gone once the dialog
    // closes.
    const core::ContentId id = shown->id();
    const QString before = shown->title();
    const auto edit = prompts_.edit(shown);
    if (!edit)
        return;
    // From here on only the chart found anew is used. When it is gone, refresh brings the list in
    // line with the project.
    core::Chart* chart = findAfterDialog<core::Chart>(workspace_, id, before, statusOf(this));
    if (!chart) {
        refresh();
        return;
    }
    // An emptied title field keeps the chart's present title.
    const QString title = edit->title.isEmpty() ? chart->title() : edit->title;
    // The dialog shows one value per category; a chart whose series hold more or fewer is
    // compared as shown, so that OK without an edit leaves it as it is.
    std::vector<core::ChartSeries> inGrid = chart->series();
    // With 3 categories, stored values {5} become {5, 0, 0}, which is what the dialog returns for
    // cells nobody touched.
    for (core::ChartSeries& series : inGrid)
        series.values.resize(chart->categories().size(), 0.0);
    if (title == chart->title() && edit->kind == chart->kind()
        && edit->categories == chart->categories() && edit->series == inGrid
        && edit->valueAxisTitle == chart->valueAxisTitle()
        && edit->categoryAxisTitle == chart->categoryAxisTitle())
        return;
    workspace_->undoStack().push(std::make_unique<core::SetChartCommand>(
        chart, title, edit->kind, edit->categories, edit->series, edit->valueAxisTitle,
        edit->categoryAxisTitle));
    // A new title can move the chart to another row, and the selection may have changed during the
    // dialog, so the chart is selected again by its id.
    refresh();
    selectChart(id);
}

void ChartsPanel::deleteChart()
{
    const core::Chart* shown = chartForItem(list_->currentItem());
    if (!shown)
        return;
    const core::ContentId id = shown->id();
    const QString title = shown->title();
    if (!prompts_.confirm(tr("Delete Chart"), tr("Delete the chart \"%1\"?").arg(title)))
        return;
    // The result serves only as a test; the command finds the object by its id.
    if (!findAfterDialog<core::Chart>(workspace_, id, title, statusOf(this))) {
        refresh();
        return;
    }
    workspace_->undoStack().push(
        std::make_unique<core::RemoveObjectCommand>(workspace_->project(), id));
    // The remembered id no longer matches a row, so the first remaining chart is selected, or the
    // empty state appears.
    refresh();
}

void ChartsPanel::showContextMenu(const QPoint& position)
{
    // A click on empty space opens no menu. The actions work on the current row, which the press
    // on an item has already set.
    if (!list_->itemAt(position))
        return;
    QMenu menu(this);
    menu.addAction(tr("Edit…"), this, &ChartsPanel::editChart);
    menu.addAction(tr("Delete"), this, &ChartsPanel::deleteChart);
    menu.exec(list_->mapToGlobal(position));
}

} // namespace ks::desktop

/*
 * Plots one dot per rated scene and joins the dots into a filled curve. refresh() takes a snapshot
 * of the scenes into rows_, and painting, tooltips, clicks and the menu all work from that
 * snapshot, so a change in the project shows only after the next refresh(). pointOf() maps a row
 * to the widget and rowAt() goes back from a mouse position, so hit testing follows the same
 * layout as the painting. Methods that take a row index it unchecked and need a valid one.
 */
#include "desktop/analysis/tensioncurvepanel.h"

#include "app/storage/workspace.h"
#include "desktop/analysis/savewidgetimage.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>
#include <QToolTip>

#include <cmath>

namespace ks::desktop {

namespace {

const QColor curveColor(224, 108, 74);

} // namespace

TensionCurvePanel::TensionCurvePanel(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setMinimumHeight(110);
    setToolTip(tr("Each scene's tension level (set in the document inspector) plotted in reading "
                  "order, so you can see the story's rising and falling tension."));
}

QSize TensionCurvePanel::sizeHint() const
{
    return {260, 110};
}

// Null is allowed: refresh() then empties the curve, so no rows of the former project stay behind.
void TensionCurvePanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    refresh();
}

void TensionCurvePanel::refresh()
{
    rows_ = workspace_ ? app::tensionCurve(*workspace_->project())
                       : std::vector<app::SceneMetric>();
    update();
}

QString TensionCurvePanel::titleOf(int row) const
{
    const QString& title = rows_[std::size_t(row)].title;
    return title.isEmpty() ? tr("Untitled") : title;
}

// Leaves 8 pixels free on each side. At a height of 110, h is 94, so value 10 lies at y 8, value 5
// at 55 and value 0 at 102. Rows are spread evenly over the width; a single row sits in the
// middle, which also avoids dividing by n - 1 = 0.
QPointF TensionCurvePanel::pointOf(int row) const
{
    const double w = width() - 16;
    const double h = height() - 16;
    const int n = int(rows_.size());
    const double across = n > 1 ? double(row) / double(n - 1) : 0.5;
    return {8 + w * across, 8 + h - rows_[std::size_t(row)].value / 10.0 * h};
}

// Only the horizontal distance counts, so the mouse may be at any height above or below the dot.
// The comparison is strict: between two dots equally far away the earlier row wins, and a distance
// of exactly 12 finds nothing.
int TensionCurvePanel::rowAt(int x) const
{
    int best = -1;
    double bestDistance = 12.0;
    for (int row = 0; row < int(rows_.size()); ++row) {
        const double distance = std::abs(pointOf(row).x() - x);
        if (distance < bestDistance) {
            best = row;
            bestDistance = distance;
        }
    }
    return best;
}

QString TensionCurvePanel::hoverText(int row) const
{
    return tr("%1 — tension %2/10").arg(titleOf(row)).arg(rows_[std::size_t(row)].value);
}

// One line per scene, title and value parted by a tab, so that it pastes into a spreadsheet as two
// columns. Each line ends in a line feed, the last one too.
QString TensionCurvePanel::allAsText() const
{
    QString text;
    for (int row = 0; row < int(rows_.size()); ++row)
        text += QStringLiteral("%1\t%2\n").arg(titleOf(row)).arg(rows_[std::size_t(row)].value);
    return text;
}

void TensionCurvePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor muted = palette().color(QPalette::WindowText);
    // Returning here also protects the code below, which takes the first and last point of the
    // curve and needs at least one.
    if (rows_.empty()) {
        muted.setAlpha(140);
        painter.setPen(muted);
        painter.drawText(rect(), Qt::AlignCenter, tr("Rate scenes' tension to see the curve"));
        return;
    }
    painter.setRenderHint(QPainter::Antialiasing, true);
    const double h = height() - 16;
    muted.setAlpha(40);
    painter.setPen(muted);
    for (int level : {0, 5, 10}) {
        // The same vertical mapping as in pointOf(); change both together, or the lines no longer
        // match the dots.
        const int y = int(8 + h - level / 10.0 * h);
        painter.drawLine(8, y, width() - 8, y);
    }
    QPolygonF curve;
    for (int row = 0; row < int(rows_.size()); ++row)
        curve << pointOf(row);
    QPolygonF area;
    // Closes the curve down to the level 0 line at both ends, so the fill covers what lies between
    // curve and baseline. With a single scene this area has no width and only the dot shows.
    area << QPointF(curve.first().x(), 8 + h) << curve << QPointF(curve.last().x(), 8 + h);
    QColor fill = curveColor;
    fill.setAlpha(60);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawPolygon(area, Qt::OddEvenFill);
    painter.setPen(QPen(curveColor, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolyline(curve);
    painter.setPen(Qt::NoPen);
    painter.setBrush(curveColor);
    for (const QPointF& point : curve)
        painter.drawEllipse(point, 3.0, 3.0);
}

bool TensionCurvePanel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos().x());
        if (row >= 0) {
            QToolTip::showText(help->globalPos(), hoverText(row), this);
        } else {
            QToolTip::hideText();
            // An ignored tooltip event is offered by Qt to the parent widget.
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void TensionCurvePanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int row = rowAt(int(event->position().x()));
    if (row >= 0)
        Q_EMIT sceneActivated(rows_[std::size_t(row)].id);
}

void TensionCurvePanel::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu;
    const int row = rowAt(event->pos().x());
    if (row >= 0) {
        // Copied, not referenced: the menu runs its own event loop, and a refresh() during it
        // replaces rows_. The actions then still use the scene that was clicked.
        const app::SceneMetric metric = rows_[std::size_t(row)];
        const QString info = QStringLiteral("%1\t%2").arg(titleOf(row)).arg(metric.value);
        menu.addAction(tr("Go to Scene"), this, [this, metric] { Q_EMIT sceneActivated(metric.id); });
        menu.addAction(tr("Copy Scene Info"), this,
                       [info] { QGuiApplication::clipboard()->setText(info); });
        menu.addSeparator();
    }
    menu.addAction(tr("Copy All as Text"), this,
                   [this] { QGuiApplication::clipboard()->setText(allAsText()); })
        ->setEnabled(!rows_.empty());
    menu.addAction(tr("Save as Image…"), this,
                   [this] {
                       saveWidgetImage(this, QStringLiteral("tension.png"), saveImagePrompts_);
                   })
        ->setEnabled(!rows_.empty());
    menu.exec(event->globalPos());
}

} // namespace ks::desktop

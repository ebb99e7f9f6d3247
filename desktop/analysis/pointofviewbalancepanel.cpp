/*
 * Shows how the manuscript's words divide among points of view, as one stacked horizontal bar with
 * a legend line for each share. refresh() takes the shares from the figures and sums them into
 * totalWords_, the base of both the segment widths and the percentages. segmentEdges() alone turns
 * words into x positions, so painting and rowAt() agree on where a segment begins and ends. Until
 * the figures are counted the rows stay empty; the counted signal then calls refresh() again.
 */
#include "desktop/analysis/pointofviewbalancepanel.h"

#include "app/storage/workspace.h"
#include "app/text/manuscriptfigures.h"
#include "desktop/analysis/savewidgetimage.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <limits>

namespace ks::desktop {

namespace {

const QColor shareColors[] = {{74, 158, 218},  {57, 211, 83},   {227, 179, 65},
                              {208, 138, 64},  {176, 131, 240}, {224, 108, 159},
                              {90, 200, 200},  {201, 201, 74}};

} // namespace

PointOfViewBalancePanel::PointOfViewBalancePanel(QWidget* parent) : QWidget(parent)
{
    useFigures(std::make_shared<app::ManuscriptFigures>());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setToolTip(tr("How the manuscript's words are divided among point-of-view characters (from "
                  "each document's POV field), so you can see whose story is getting the most "
                  "page time."));
}

QSize PointOfViewBalancePanel::sizeHint() const
{
    return {220, 18 * int(rows_.size()) + 44};
}

void PointOfViewBalancePanel::useFigures(std::shared_ptr<app::ManuscriptFigures> figures)
{
    // Null on the first call, from the constructor. Later calls cut the old set off, or its signal
    // would still refresh this panel.
    if (figures_)
        disconnect(figures_.get(), nullptr, this, nullptr);
    figures_ = std::move(figures);
    connect(figures_.get(), &app::ManuscriptFigures::counted, this, [this] { refresh(); });
}

void PointOfViewBalancePanel::shareFigures(std::shared_ptr<app::ManuscriptFigures> figures)
{
    ownsFigures_ = false;
    useFigures(std::move(figures));
}

void PointOfViewBalancePanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    // Shared figures are bound by their owner, so only the panel's own set is given the workspace.
    if (ownsFigures_)
        figures_->setWorkspace(workspace);
    refresh();
}

void PointOfViewBalancePanel::refresh()
{
    const bool bound = workspace_ && workspace_->project();
    // Figures of its own have nobody to tell them what changed: they look at every text.
    if (ownsFigures_)
        figures_->followEverything();
    counting_ = bound && !figures_->ensureCounted();
    rows_ = bound && !counting_ ? app::pointOfViewBalance(figures_->totals())
                                : std::vector<app::PointOfViewShare>();
    qint64 total = 0;
    for (const app::PointOfViewShare& row : rows_)
        total += row.words;
    // Summed in 64 bits and capped, so a huge total cannot wrap to a negative int.
    totalWords_ = int(std::min<qint64>(total, std::numeric_limits<int>::max()));
    // sizeHint() depends on the number of rows, so the layout has to ask again; update() alone
    // would only repaint at the old size.
    updateGeometry();
    update();
}

QColor PointOfViewBalancePanel::colorOf(int row) const
{
    if (rows_[std::size_t(row)].pointOfView.isEmpty())
        return {128, 128, 128};
    // The colours repeat after eight rows, so rows 0 and 8 look alike. The 8 is the length of
    // shareColors and must follow it.
    return shareColors[row % 8];
}

QString PointOfViewBalancePanel::characterOf(int row) const
{
    const QString& name = rows_[std::size_t(row)].pointOfView;
    return name.isEmpty() ? tr("Unassigned") : name;
}

long PointOfViewBalancePanel::percentOf(int row) const
{
    if (totalWords_ <= 0)
        return 0;
    // Each share is rounded by itself, so the figures need not add up to 100: three equal shares
    // show 33% each.
    return std::lround(double(rows_[std::size_t(row)].words) / totalWords_ * 100);
}

QString PointOfViewBalancePanel::shareText(int row) const
{
    return tr("%1 — %2 words (%3%)")
        .arg(characterOf(row))
        .arg(rows_[std::size_t(row)].words)
        .arg(percentOf(row));
}

QString PointOfViewBalancePanel::allAsText() const
{
    QString text;
    for (int row = 0; row < int(rows_.size()); ++row)
        text += QStringLiteral("%1\t%2\t%3%\n")
                    .arg(characterOf(row))
                    .arg(rows_[std::size_t(row)].words)
                    .arg(percentOf(row));
    return text;
}

std::vector<int> PointOfViewBalancePanel::segmentEdges() const
{
    // Holds one edge more than there are rows, or just this one when there are no words, which
    // gives the callers' loops no segment to visit.
    std::vector<int> edges{6};
    if (totalWords_ < 1)
        return edges;
    qint64 cumulative = 0;
    for (const app::PointOfViewShare& row : rows_) {
        cumulative += row.words;
        // Rounding the running sum instead of each width keeps neighbours touching and ends the
        // last segment exactly at the right margin. Three equal shares in a width of 112 give the
        // edges 6, 39, 73 and 106.
        edges.push_back(6 + int(std::lround(double(cumulative) / totalWords_ * (width() - 12))));
    }
    return edges;
}

int PointOfViewBalancePanel::rowAt(QPoint point) const
{
    if (point.y() < 6 || point.y() > 28)
        return -1;
    const std::vector<int> edges = segmentEdges();
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        // The left edge belongs to the segment and the right edge to the next one, so a point
        // matches one segment at most and a segment of zero width is never hit.
        if (edges[i] <= point.x() && point.x() < edges[i + 1])
            return int(i);
    }
    return -1;
}

void PointOfViewBalancePanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor text = palette().color(QPalette::WindowText);
    if (rows_.empty()) {
        QColor muted = text;
        muted.setAlpha(140);
        painter.setPen(muted);
        painter.drawText(rect(), Qt::AlignCenter, counting_ ? tr("Counting…") : tr("No prose yet"));
        return;
    }
    const std::vector<int> edges = segmentEdges();
    painter.setPen(Qt::NoPen);
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        // A share too small for a pixel has no segment but keeps its legend line below.
        const int w = edges[i + 1] - edges[i];
        if (w > 0)
            painter.fillRect(edges[i], 6, w, 22, colorOf(int(i)));
    }
    for (int row = 0; row < int(rows_.size()); ++row) {
        const int y = 38 + 18 * row;
        painter.fillRect(6, y, 11, 11, colorOf(row));
        painter.setPen(text);
        // The y given to drawText is the baseline, so the text stands on the lower edge of its
        // colour square.
        painter.drawText(23, y + 11, shareText(row));
    }
}

bool PointOfViewBalancePanel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos());
        if (row >= 0) {
            QToolTip::showText(help->globalPos(), shareText(row), this);
        } else {
            // Removes the tip of a segment the pointer has left. Returning true afterwards keeps
            // the base class from showing the general tool tip in its place.
            QToolTip::hideText();
            event->ignore();
        }
        return true;
    }
    return QWidget::event(event);
}

void PointOfViewBalancePanel::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu;
    const int row = rowAt(event->pos());
    if (row >= 0) {
        // The text is made before the menu opens, since a refresh while it is open could change
        // what this row number means.
        const QString share = shareText(row);
        menu.addAction(tr("Copy This Share"), this,
                       [share] { QGuiApplication::clipboard()->setText(share); });
        menu.addSeparator();
    }
    menu.addAction(tr("Copy All as Text"), this,
                   [this] { QGuiApplication::clipboard()->setText(allAsText()); })
        ->setEnabled(!rows_.empty());
    menu.addAction(tr("Save as Image…"), this,
                   [this] {
                       saveWidgetImage(this, QStringLiteral("pov-balance.png"), saveImagePrompts_);
                   })
        ->setEnabled(!rows_.empty());
    menu.exec(event->globalPos());
}

} // namespace ks::desktop

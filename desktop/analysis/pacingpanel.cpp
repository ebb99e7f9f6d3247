/*
 * Charts the word count of each scene as a bar and answers hovering, double-clicks and a context
 * menu on it. refresh() rebuilds rows_ from the manuscript figures; painting, hit testing and
 * copying only read those rows. While the figures are not ready the rows stay empty, and their
 * counted signal runs refresh() again. Painting and rowAt() both take their spacing from
 * slotWidth(), so the bar under the pointer and the row reported for it agree.
 */
#include "desktop/analysis/pacingpanel.h"

#include "app/storage/workspace.h"
#include "app/text/manuscriptfigures.h"
#include "desktop/analysis/savewidgetimage.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace ks::desktop {

namespace {

// The 12 taken off the width elsewhere is this margin on both sides, so they must change together.
constexpr int plotLeft = 6;
constexpr int plotTop = 10;
const QColor barColor(74, 158, 218);
const QColor averageColor(208, 138, 64);

} // namespace

PacingPanel::PacingPanel(QWidget* parent) : QWidget(parent)
{
    // refresh() and setSession() use figures_ without a null check, so a set has to exist from the
    // start.
    useFigures(std::make_shared<app::ManuscriptFigures>());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    setMinimumHeight(90);
    setToolTip(tr("Word count of each scene in reading order (one bar per scene); the dashed "
                  "line is the average. Hover a bar for its title and length."));
}

void PacingPanel::useFigures(std::shared_ptr<app::ManuscriptFigures> figures)
{
    // Must come before the move below: the old set may live on elsewhere, and its signal would
    // keep refreshing this panel.
    if (figures_)
        disconnect(figures_.get(), nullptr, this, nullptr);
    figures_ = std::move(figures);
    connect(figures_.get(), &app::ManuscriptFigures::counted, this, [this] { refresh(); });
}

void PacingPanel::shareFigures(std::shared_ptr<app::ManuscriptFigures> figures)
{
    // From here on setSession() and refresh() leave binding and following to the owner. The rows
    // stay as they were until the next refresh.
    ownsFigures_ = false;
    useFigures(std::move(figures));
}

void PacingPanel::setSession(app::Workspace* workspace)
{
    workspace_ = workspace;
    if (ownsFigures_)
        figures_->setWorkspace(workspace);
    refresh();
}

void PacingPanel::refresh()
{
    const bool bound = workspace_ && workspace_->project();
    // Figures of its own have nobody to tell them what changed: they look at every text.
    if (ownsFigures_)
        figures_->followEverything();
    // Without a project no count is asked for and this is false, so the empty panel reads "No
    // documents yet".
    counting_ = bound && !figures_->ensureCounted();
    rows_ = bound && !counting_
                ? app::manuscriptScenes(*workspace_->project(), figures_->documents())
                : std::vector<app::SceneMetric>();
    update();
}

QString PacingPanel::titleOf(int row) const
{
    const QString& title = rows_[std::size_t(row)].title;
    return title.isEmpty() ? tr("Untitled") : title;
}

double PacingPanel::slotWidth() const
{
    const int width = std::max(0, this->width() - 12);
    return rows_.empty() ? 0.0 : double(width) / double(rows_.size());
}

int PacingPanel::rowAt(int x) const
{
    const double slot = slotWidth();
    if (rows_.empty() || slot <= 0 || x < plotLeft)
        return -1;
    // With a width of 212 and 50 rows a slot is 4 wide: x = 27 gives 21 / 4, row 5, while x = 206
    // gives 50 and is rejected below. The cast truncates towards zero, so the check against
    // plotLeft is what keeps the left margin out of row 0.
    const int index = int((x - plotLeft) / slot);
    return index >= 0 && index < int(rows_.size()) ? index : -1;
}

QString PacingPanel::hoverText(int row) const
{
    return tr("%1 — %2 words").arg(titleOf(row)).arg(rows_[std::size_t(row)].value);
}

QString PacingPanel::allAsText() const
{
    QString text;
    for (int row = 0; row < int(rows_.size()); ++row)
        text += QStringLiteral("%1\t%2\n").arg(titleOf(row)).arg(rows_[std::size_t(row)].value);
    return text;
}

void PacingPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor muted = palette().color(QPalette::WindowText);
    muted.setAlpha(140);
    if (rows_.empty()) {
        painter.setPen(muted);
        painter.drawText(rect(), Qt::AlignCenter,
                         counting_ ? tr("Counting…") : tr("No documents yet"));
        return;
    }
    const int plotWidth = std::max(0, width() - 12);
    const int plotHeight = std::max(0, height() - 16);
    const double slot = slotWidth();
    // Starts at 1 so that a manuscript without words does not divide by zero below.
    int scale = 1;
    qint64 total = 0;
    for (const app::SceneMetric& row : rows_) {
        scale = std::max(scale, int(row.value));
        total += row.value;
    }
    const int bottom = plotTop + plotHeight;
    painter.setPen(muted);
    painter.drawLine(plotLeft, bottom, plotLeft + plotWidth, bottom);
    painter.setPen(Qt::NoPen);
    painter.setBrush(barColor);
    // Narrow slots still get a one-pixel bar and wide ones stop at 64: a slot of 4 gives 2, a slot
    // of 100 gives 64.
    const int barWidth = std::clamp(int(slot * 0.7), 1, 64);
    for (int i = 0; i < int(rows_.size()); ++i) {
        const int words = rows_[std::size_t(i)].value;
        if (words <= 0)
            continue;
        // At least one pixel, so a very short scene beside a long one stays visible; scenes
        // without words were skipped above.
        const int h = std::max(1, int(std::lround(double(words) / scale * plotHeight)));
        const int x = int(plotLeft + i * slot + (slot - barWidth) / 2);
        painter.drawRect(x, bottom - h, barWidth, h);
    }
    // Scenes without words draw no bar but still lower the average. Counts of 0, 100 and 200
    // average 100, half the tallest bar. The early return above rules out a division by zero rows.
    const double fraction = (double(total) / double(rows_.size())) / scale;
    const int y = bottom - int(std::lround(fraction * plotHeight));
    painter.setPen(QPen(averageColor, 1, Qt::DashLine));
    painter.drawLine(plotLeft, y, plotLeft + plotWidth, y);
}

bool PacingPanel::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos().x());
        if (row >= 0) {
            QToolTip::showText(help->globalPos(), hoverText(row), this);
            return true;
        }
    }
    // Off the bars, the base class shows the panel's general tool tip.
    return QWidget::event(event);
}

void PacingPanel::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int row = rowAt(int(event->position().x()));
    if (row >= 0)
        Q_EMIT sceneActivated(rows_[std::size_t(row)].id);
}

void PacingPanel::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu;
    const int row = rowAt(event->pos().x());
    if (row >= 0) {
        // Copied because the menu runs its own event loop, in which a finished count can rebuild
        // rows_ before an action is chosen.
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
                       saveWidgetImage(this, QStringLiteral("pacing.png"), saveImagePrompts_);
                   })
        ->setEnabled(!rows_.empty());
    menu.exec(event->globalPos());
}

} // namespace ks::desktop

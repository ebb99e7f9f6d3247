/*
 * Paints a calendar with a column per week, Monday at the top, and shades each day by its words
 * relative to the busiest day shown. The width decides how many weeks fit, which fixes the first
 * day, and from there the levels, the painting and the hit test all count days in the same order:
 * 7 * column + row. The log is read anew for painting and tooltips; the shown… members serve only
 * to tell whether a new call of setWordHistory() needs a repaint.
 */
#include "desktop/analysis/writingheatmap.h"

#include "app/timeline/heatmapscale.h"
#include "core/planning.h"

#include <QHelpEvent>
#include <QLocale>
#include <QPainter>
#include <QToolTip>

#include <algorithm>
#include <array>

namespace ks::desktop {

namespace {

constexpr int kLeft = 32;
constexpr int kTop = 18;
constexpr int kCell = 13;
constexpr int kPitch = 16;
constexpr int kMaximumWeeks = 53;

// The pitch exceeds the cell by 3 pixels, which is the gap between squares. Column 2, row 1 starts
// at x 64, y 34. dayAt() undoes this arithmetic and must change with it.
QRect cellRect(int column, int row)
{
    return QRect(kLeft + kPitch * column, kTop + kPitch * row, kCell, kCell);
}

} // namespace

WritingHeatmap::WritingHeatmap(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

WritingHeatmap::~WritingHeatmap() = default;

void WritingHeatmap::setWordHistory(const ks::core::WritingLog* log)
{
    const bool sameLog = log == log_;
    log_ = log;
    const QDate today = QDate::currentDate();
    const QDate first = firstDayShown(today);
    std::vector<int> levels = levelsShown(first, today);
    // The log may be the same object with new contents, so the pointer alone proves nothing. The
    // dates count too: a new day adds a square and a new width moves the first day. Skipping the
    // repaint leaves no tooltip stale, as dayText() asks the log itself.
    if (sameLog && first == shownFirst_ && today == shownToday_ && levels == shownLevels_)
        return;
    shownFirst_ = first;
    shownToday_ = today;
    shownLevels_ = std::move(levels);
    update();
}

// Needs two passes, since a level depends on the maximum of the whole range. That maximum covers
// only the days shown, so a wider calendar that brings in a busier day can change the other
// shades. The result ends with today: 26 weeks on a Wednesday give 25 * 7 + 3 = 178 levels.
std::vector<int> WritingHeatmap::levelsShown(QDate first, QDate today) const
{
    int maximum = 0;
    for (QDate day = first; day <= today; day = day.addDays(1))
        maximum = std::max(maximum, wordsOn(day));
    std::vector<int> levels;
    for (QDate day = first; day <= today; day = day.addDays(1))
        levels.push_back(ks::app::heatmapLevel(wordsOn(day), maximum));
    return levels;
}

QSize WritingHeatmap::sizeHint() const
{
    // The height is the top margin and seven rows: 18 + 7 * 16 = 130. The width gives 26 weeks;
    // the minimum width of 166 gives 8.
    return QSize(454, 130);
}

QSize WritingHeatmap::minimumSizeHint() const
{
    return QSize(166, 130);
}

QColor WritingHeatmap::levelColor(int level)
{
    static const std::array<QColor, 5> colours{QColor(45, 51, 58), QColor(14, 68, 41),
                                               QColor(0, 109, 50), QColor(38, 166, 65),
                                               QColor(57, 211, 83)};
    return colours[std::size_t(std::clamp(level, 0, 4))];
}

// A width of 454 gives (454 - 38) / 16 = 26. At least one week is kept however narrow the widget
// is, so the first day never falls after today.
int WritingHeatmap::weeksShown() const
{
    return std::clamp((width() - 38) / kPitch, 1, kMaximumWeeks);
}

QDate WritingHeatmap::firstDayShown(QDate today) const
{
    // Qt numbers Monday 1 and Sunday 7, so a Wednesday goes back two days and a Monday none.
    const QDate monday = today.addDays(1 - today.dayOfWeek());
    return monday.addDays(-qint64(weeksShown() - 1) * 7);
}

int WritingHeatmap::wordsOn(QDate day) const
{
    return log_ != nullptr ? log_->wordsOn(day) : 0;
}

std::optional<QDate> WritingHeatmap::dayAt(const QPoint& point, QDate today) const
{
    const int x = point.x() - kLeft;
    const int y = point.y() - kTop;
    // Must come before the divisions: they round towards zero, so a point just left of or above
    // the grid would count as column or row 0.
    if (x < 0 || y < 0)
        return std::nullopt;
    const int column = x / kPitch;
    const int row = y / kPitch;
    // The remainders reject the gaps. Point (70, 40) gives x 38 and y 22, so column 2, row 1, with
    // remainders 6 and 6 inside the 13 pixel cell: day 15 after the first.
    if (column >= weeksShown() || row >= 7 || x % kPitch >= kCell || y % kPitch >= kCell)
        return std::nullopt;
    const QDate day = firstDayShown(today).addDays(7 * column + row);
    if (day > today)
        return std::nullopt;
    return day;
}

QString WritingHeatmap::dayText(QDate day) const
{
    const int words = wordsOn(day);
    const QString date = QLocale().toString(day, QStringLiteral("ddd d MMM yyyy"));
    if (words == 1)
        return tr("1 word on %1").arg(date);
    return tr("%1 words on %2").arg(words).arg(date);
}

bool WritingHeatmap::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (const auto day = dayAt(help->pos(), QDate::currentDate())) {
            QToolTip::showText(help->globalPos(), dayText(*day), this);
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
}

void WritingHeatmap::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QDate today = QDate::currentDate();
    const int weeks = weeksShown();
    const QDate first = firstDayShown(today);
    // Computed again instead of taken from shownLevels_, because the width or the date may have
    // changed since the last setWordHistory().
    const std::vector<int> levels = levelsShown(first, today);

    painter.setPen(Qt::NoPen);
    for (int column = 0; column < weeks; ++column) {
        for (int row = 0; row < 7; ++row) {
            const std::size_t day = std::size_t(7 * column + row);
            // The days of the current week that are still to come have no level and stay
            // unpainted.
            if (day >= levels.size())
                continue;
            painter.setBrush(levelColor(levels[day]));
            painter.drawRoundedRect(cellRect(column, row), 2, 2);
        }
    }

    QColor caption = palette().color(QPalette::WindowText);
    caption.setAlpha(150);
    painter.setPen(caption);
    QFont font = this->font();
    // A font set in pixels reports a point size of -1 and keeps its size.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 0.85);
    painter.setFont(font);
    const QLocale locale;
    int previousMonth = 0;
    for (int column = 0; column < weeks; ++column) {
        const QDate monday = first.addDays(7 * column);
        // A month is named above the first column and wherever the Monday falls in another month
        // than the Monday before.
        if (column == 0 || monday.month() != previousMonth)
            painter.drawText(QPoint(kLeft + kPitch * column, 15),
                             locale.toString(monday, QStringLiteral("MMM")));
        previousMonth = monday.month();
    }
    for (const int row : {0, 2, 4}) {
        painter.drawText(QPoint(3, 28 + kPitch * row),
                         locale.toString(first.addDays(row), QStringLiteral("ddd")));
    }
}

} // namespace ks::desktop

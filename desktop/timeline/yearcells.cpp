#include "desktop/timeline/yearcells.h"

#include <QSpinBox>
#include <QTableWidget>
#include <QVariant>

#include <algorithm>

namespace ks::desktop {

namespace {

// The instant a spin box was filled from, so that a year left as it was keeps its minute.
const char* const shownMinute = "shownMinute";

} // namespace

QSpinBox* newYearSpinBox(const core::Calendar& calendar, std::int64_t minute, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(-1000000, 1000000);
    const std::int64_t year = calendar.toDate(minute).year;
    spin->setValue(static_cast<int>(std::clamp<std::int64_t>(year, -1000000, 1000000)));
    spin->setProperty(shownMinute, QVariant::fromValue<qint64>(minute));
    return spin;
}

std::int64_t yearCellMinute(const QTableWidget* table, int row, int column,
                            const core::Calendar& calendar)
{
    const auto* spin = qobject_cast<const QSpinBox*>(table->cellWidget(row, column));
    core::CalendarDate date;
    date.year = spin ? spin->value() : 0;
    // An instant within its year (set by the server, or on another timeline view) stays
    // where it was unless the writer changed its year.
    if (spin) {
        const QVariant shown = spin->property(shownMinute);
        if (shown.isValid() && calendar.toDate(shown.value<qint64>()).year == date.year)
            return shown.value<qint64>();
    }
    return calendar.toMinute(date);
}

QString trimmedCellText(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

} // namespace ks::desktop

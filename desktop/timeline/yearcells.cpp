#include "desktop/timeline/yearcells.h"

#include <QSpinBox>
#include <QTableWidget>

#include <algorithm>

namespace ks::desktop {

QSpinBox* newYearSpinBox(const core::Calendar& calendar, std::int64_t minute, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setRange(-1000000, 1000000);
    const std::int64_t year = calendar.toDate(minute).year;
    spin->setValue(static_cast<int>(std::clamp<std::int64_t>(year, -1000000, 1000000)));
    return spin;
}

std::int64_t yearCellMinute(const QTableWidget* table, int row, int column,
                            const core::Calendar& calendar)
{
    const auto* spin = qobject_cast<const QSpinBox*>(table->cellWidget(row, column));
    core::CalendarDate date;
    date.year = spin ? spin->value() : 0;
    return calendar.toMinute(date);
}

QString trimmedCellText(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

} // namespace ks::desktop

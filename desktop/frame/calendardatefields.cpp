/*
 * Fits date widgets to a calendar; combo rows follow the order of its months, so a row serves as
 * monthIndex.
 */
#include "desktop/frame/calendardatefields.h"

#include <QComboBox>
#include <QSpinBox>

#include <algorithm>

namespace ks::desktop {

void fillMonthCombo(QComboBox* combo, const core::Calendar& calendar)
{
    combo->clear();
    for (const core::CalendarMonth& month : calendar.months())
        combo->addItem(month.name);
}

void fitDayRange(QSpinBox* day, const core::Calendar& calendar, int monthIndex)
{
    const auto& months = calendar.months();
    if (monthIndex < 0 || monthIndex >= static_cast<int>(months.size()))
        return;
    const auto& month = months[static_cast<std::size_t>(monthIndex)];
    // Lowering the maximum also pulls a later day down: 31 becomes 30 in a 30-day month.
    day->setMaximum(std::max(1, static_cast<int>(month.days)));
}

} // namespace ks::desktop

#pragma once
// The year, month and day widgets that the timeline dialogs and the Document Info share: a
// month combo of the calendar's month names and a day spin box whose maximum follows the
// chosen month.

#include "core/calendar.h"

class QComboBox;
class QSpinBox;

namespace ks::desktop {

// Replaces the combo's items with the calendar's month names, in calendar order.
void fillMonthCombo(QComboBox* combo, const core::Calendar& calendar);

// Narrows the day spin box to the length of the month at monthIndex (at least 1 day); an
// index outside the calendar leaves the range alone.
void fitDayRange(QSpinBox* day, const core::Calendar& calendar, int monthIndex);

} // namespace ks::desktop

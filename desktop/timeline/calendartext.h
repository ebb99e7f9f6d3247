#pragma once
// In-world dates as the desktop program shows them: the calendar's own format with its words
// in the reader's language ("1 Thaw, Year 12" in English, "1 Thaw, año 12" in Spanish). The
// server's replies keep the calendar's English form.

#include "core/calendar.h"

#include <QString>

#include <cstdint>

namespace ks::desktop {

QString calendarDateText(const core::Calendar& calendar, std::int64_t minute);
// A project minute shown in the reckoning's calendar.
QString calendarDateText(const core::Reckoning& reckoning, std::int64_t projectMinute);

} // namespace ks::desktop

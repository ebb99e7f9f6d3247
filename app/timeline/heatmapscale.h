#pragma once
// The relative scale of the writing heat map: the busiest day in view and the shade of a
// day's count against it.

#include <QDate>

#include <map>

namespace ks::app {

// 0 for an empty day (or no maximum); otherwise 1 to 4 by quarters of the maximum, rounded
// up, a count above the maximum being 4.
int heatmapLevel(int words, int maxWords);

// The highest count of the days in [from, to], both included; 0 when none lies there.
int heatmapMaxWords(const std::map<QDate, int>& history, QDate from, QDate to);

} // namespace ks::app

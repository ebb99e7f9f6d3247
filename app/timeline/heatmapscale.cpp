/*
 * Shades a day's word count against the highest count in a date range.
 */
#include "app/timeline/heatmapscale.h"

#include <algorithm>
#include <cstdint>

namespace ks::app {

int heatmapLevel(int words, int maxWords)
{
    if (words < 1 || maxWords < 1)
        return 0;
    // Division rounded up: with a maximum of 100, 25 words give 199 / 100 = 1 and 26 give 203 /
    // 100 = 2.
    const std::int64_t level = (4 * std::int64_t(words) - 1 + maxWords) / maxWords;
    return static_cast<int>(std::clamp<std::int64_t>(level, 1, 4));
}

int heatmapMaxWords(const std::map<QDate, int>& history, QDate from, QDate to)
{
    int highest = 0;
    for (const auto& [day, words] : history)
        if (day >= from && day <= to)
            highest = std::max(highest, words);
    return highest;
}

} // namespace ks::app

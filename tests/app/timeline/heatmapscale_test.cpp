/*
 * Checks the shading scale of a word-count heatmap: a count becomes a level from 0 to 4 relative
 * to a maximum, and that maximum is the highest count between two dates.
 */
#include "app/timeline/heatmapscale.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace ks::app {
namespace {

TEST(HeatmapLevelTest, QuartersOfTheMaximumRoundedUp)
{
    struct Case
    {
        int words, maxWords, expected;
    };
    // The level is four times the share, rounded up: 25 of 100 gives 1, 26 gives 1.04 and so 2.
    // Counts above the maximum stay at 4, and the int limits need a wider product.
    const std::vector<Case> cases = {
        {0, 100, 0}, {5, 0, 0},   {-3, 100, 0}, {1, 100, 1},  {25, 100, 1}, {26, 100, 2},
        {50, 100, 2}, {51, 100, 3}, {75, 100, 3}, {76, 100, 4}, {100, 100, 4}, {250, 100, 4},
        {1, 1, 4},   {std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), 4},
        {1, std::numeric_limits<int>::max(), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.words << " of " << c.maxWords);
        EXPECT_EQ(heatmapLevel(c.words, c.maxWords), c.expected);
    }
}

TEST(HeatmapMaxWordsTest, HighestCountInsideTheRange)
{
    const QDate from(2024, 3, 1);
    const QDate to(2024, 3, 31);
    EXPECT_EQ(heatmapMaxWords({}, from, to), 0);
    EXPECT_EQ(heatmapMaxWords({{QDate(2024, 2, 29), 900}, {QDate(2024, 4, 1), 800}}, from, to),
              0);
    // Both end dates belong to the range, so the 30 on the last day wins over the 99 a day later.
    EXPECT_EQ(heatmapMaxWords({{from, 10}, {QDate(2024, 3, 15), 5}, {to, 30},
                               {QDate(2024, 4, 1), 99}},
                              from, to),
              30);
    EXPECT_EQ(heatmapMaxWords({{from, -40}}, from, to), 0);
}

} // namespace
} // namespace ks::app

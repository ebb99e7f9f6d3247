/*
 * Checks that distinct non-empty keys are numbered by first appearance and that each number n
 * becomes a slot: the colour is n modulo the colour count, and the variant goes up by one after
 * each full round of colours.
 */
#include "app/timeline/timelinecolorindex.h"

#include <gtest/gtest.h>

#include <vector>

namespace ks::app {
namespace {

TEST(TimelineColorIndexTest, SlotsInOrderOfFirstAppearance)
{
    const TimelineColorIndex index({"Ann", "", "Bob", "Ann", "Cid"}, 2, 5);
    // Cid is number 2, so with two colours it gets colour 0 again, now in variant 1.
    EXPECT_EQ(index.entries(),
              (std::vector<TimelineColorEntry>{{"Ann", 0, 0}, {"Bob", 1, 0}, {"Cid", 0, 1}}));
    struct Case
    {
        const char* key;
        TimelineColorSlot expected;
    };
    const std::vector<Case> cases = {
        {"Ann", {0, 0}}, {"Bob", {1, 0}}, {"Cid", {0, 1}}, {"", {-1, -1}}, {"Dan", {-1, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(index.indexOf(c.key), c.expected);
    }
}

TEST(TimelineColorIndexTest, SizesBelowOneAndWrapAround)
{
    // Counts below one act as one, which leaves a single slot for the three keys.
    const TimelineColorIndex single({"a", "b", "c"}, 0, -3);
    EXPECT_EQ(single.indexOf("c"), (TimelineColorSlot{0, 0}));

    const TimelineColorIndex variants({"a", "b", "c"}, 0, 5);
    EXPECT_EQ(variants.indexOf("c"), (TimelineColorSlot{0, 2}));

    std::vector<QString> keys;
    for (int i = 0; i < 31; ++i)
        keys.push_back(QString::number(i));
    // Six colours in five variants make 30 slots, so key 30 starts over at the first.
    const TimelineColorIndex widget(keys, 6, 5);
    EXPECT_EQ(widget.indexOf("29"), (TimelineColorSlot{5, 4}));
    EXPECT_EQ(widget.indexOf("30"), (TimelineColorSlot{0, 0}));
}

} // namespace
} // namespace ks::app

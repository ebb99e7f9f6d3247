#include "app/world/seededrandom.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace ks::app {
namespace {

// Values computed by a separate implementation of the engine and the draw rule, so that a
// seed reported by one program repeats the same result in the other.
TEST(SeededRandomTest, DrawsMatchTheFixedRule)
{
    struct Case
    {
        const char* name;
        std::uint64_t seed;
        std::int64_t low;
        std::int64_t high;
        std::vector<std::int64_t> expected;
    };
    constexpr std::int64_t quarter = std::int64_t(1) << 62;
    const std::vector<Case> cases = {
        {"three six-sided dice", 42, 1, 6, {5, 4, 5}},
        {"one twenty-sided die", 7, 1, 20, {16}},
        // A range of 2^63 + 1 values rejects about half the outputs: the second and third
        // draws take several.
        {"huge range with rejections", 2024, -quarter, quarter,
         {1039331483769293083, -2161431378856627814, -3318509007260702466,
          4025547554334529804, 315720155080120444, 618841194994362116}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::mt19937_64 engine(c.seed);
        std::vector<std::int64_t> drawn;
        for (std::size_t i = 0; i < c.expected.size(); ++i)
            drawn.push_back(drawInRange(engine, c.low, c.high));
        EXPECT_EQ(drawn, c.expected);
    }
}

TEST(SeededRandomTest, ConsumesOutputsAsTheRuleSays)
{
    // Rejections in the huge range: 1, 2, 3, 1, 3, 1 outputs for the six draws above.
    constexpr std::int64_t quarter = std::int64_t(1) << 62;
    std::mt19937_64 engine(2024);
    std::mt19937_64 shadow(2024);
    const std::vector<int> outputsPerDraw = {1, 2, 3, 1, 3, 1};
    for (int outputs : outputsPerDraw) {
        drawInRange(engine, -quarter, quarter);
        shadow.discard(std::size_t(outputs));
        EXPECT_EQ(engine, shadow);
    }

    // A one-value range still takes one output.
    std::mt19937_64 single(1);
    EXPECT_EQ(drawInRange(single, 5, 5), 5);
    EXPECT_EQ(single(), 2516265689700432462u); // the seed's second output
}

} // namespace
} // namespace ks::app

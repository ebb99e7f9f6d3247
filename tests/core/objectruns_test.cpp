#include "core/objectruns.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <vector>

namespace ks::core {
namespace {

// Whatever the ids (random ones, and ids of the other variants, which sort before and after
// them) and however many runs are asked for, the runs hold every object once, in id order.
TEST(ObjectRunsTest, EveryObjectOnceInIdOrder)
{
    Project project;
    for (int i = 0; i < 3000; ++i)
        project.addObject(std::make_unique<ContentObject>(ContentId::generate(),
                                                          ObjectKind::Document));
    for (const uchar variant : {uchar(0x00), uchar(0xC0), uchar(0xE0), uchar(0x80)})
        for (const uint first : {0u, 7u, 0xFFFFFFFFu})
            project.addObject(std::make_unique<ContentObject>(
                ContentId(QUuid(first, 0, 0, variant, 0, 0, 0, 0, 0, 0, 1)), ObjectKind::Task));
    const std::vector<ContentId> ids = project.ids();
    for (const std::size_t count : {0u, 1u, 2u, 7u, 64u, 5000u}) {
        SCOPED_TRACE(count);
        const std::vector<ObjectRun> runs = objectRuns(project, count);
        EXPECT_EQ(runs.size(), std::max<std::size_t>(count, 1));
        std::vector<ContentId> walked;
        for (const auto& [from, to] : runs)
            for (auto it = from; it != to; ++it)
                walked.push_back(it->first);
        EXPECT_EQ(walked, ids);
    }
    // Random ids are spread over the runs, not left in one of them.
    const std::vector<ObjectRun> runs = objectRuns(project, 4);
    for (const auto& [from, to] : runs)
        EXPECT_GT(std::distance(from, to), 400);
}

TEST(ObjectRunsTest, AnEmptyProjectGivesOnlyEmptyRuns)
{
    const Project project;
    const std::vector<ObjectRun> runs = objectRuns(project, 8);
    ASSERT_EQ(runs.size(), 8u);
    for (const auto& [from, to] : runs)
        EXPECT_EQ(from, to);
}

} // namespace
} // namespace ks::core

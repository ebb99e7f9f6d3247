#include "core/objectruns.h"

#include <QUuid>

#include <algorithm>
#include <cstdint>

namespace ks::core {

std::vector<ObjectRun> objectRuns(const Project& project, std::size_t count)
{
    const ObjectMap& objects = project.objects();
    // Cut where ids of the common variant (random and time-based UUIDs) begin with each of
    // `count` evenly spaced values of their first 32 bits; ids of any other variant fall into
    // the first or the last run.
    std::vector<ContentId> cuts;
    for (std::size_t i = 1; i < count; ++i) {
        const auto first = std::uint32_t((std::uint64_t(i) << 32) / count);
        cuts.emplace_back(QUuid(first, 0, 0x4000, 0x80, 0, 0, 0, 0, 0, 0, 0));
    }
    std::sort(cuts.begin(), cuts.end());
    std::vector<ObjectRun> runs;
    runs.reserve(cuts.size() + 1);
    auto from = objects.begin();
    for (const ContentId& cut : cuts) {
        const auto to = objects.lower_bound(cut);
        runs.emplace_back(from, to);
        from = to;
    }
    runs.emplace_back(from, objects.end());
    return runs;
}

} // namespace ks::core

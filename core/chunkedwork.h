#pragma once
// Work over many independent items (every text of a project, say) shared among a few
// threads: the calling thread and up to three more take the items in small runs from one
// counter, so a slow item holds up nobody else. Each call of the work must touch only what
// belongs to its own item.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace ks::core {

// Calls work(i) once for every i below count, on up to four threads, and returns when every
// call has returned. When the flag is raised the threads stop taking items and the result is
// false; otherwise it is true.
template <typename Work>
bool forEachItem(std::size_t count, Work work, const std::atomic_bool* cancelled = nullptr)
{
    constexpr std::size_t run = 32;
    std::atomic_size_t next = 0;
    std::atomic_bool stopped = false;
    const auto take = [&] {
        for (;;) {
            if (cancelled && cancelled->load(std::memory_order_relaxed)) {
                stopped.store(true, std::memory_order_relaxed);
                return;
            }
            const std::size_t first = next.fetch_add(run, std::memory_order_relaxed);
            if (first >= count)
                return;
            for (std::size_t i = first; i < std::min(count, first + run); ++i)
                work(i);
        }
    };
    const std::size_t helpers =
        std::min<std::size_t>(std::clamp(std::thread::hardware_concurrency(), 1u, 4u) - 1,
                              count / run);
    std::vector<std::jthread> threads;
    threads.reserve(helpers);
    for (std::size_t t = 0; t < helpers; ++t)
        threads.emplace_back(take);
    take();
    threads.clear();
    return !stopped.load(std::memory_order_relaxed);
}

} // namespace ks::core

#pragma once

// Where the window's thread was during its long stretches, for runs by hand: with
// KS_BENCH_STALL_STACKS=<ms> set, a watcher samples the thread's stack every few milliseconds
// once it has gone that long without a turn of its event loop, and each such stretch's
// samples are printed to standard error when it ends, frame by frame as module(+offset), for
// addr2line (bench/display/stacks.py folds them).

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <map>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <thread>
#include <vector>

class StallStacks
{
public:
    // Null unless asked for.
    static StallStacks* fromEnvironment()
    {
        static const std::unique_ptr<StallStacks> stacks = [] {
            const char* asked = std::getenv("KS_BENCH_STALL_STACKS");
            const int ms = asked ? std::atoi(asked) : 0;
            return ms > 0 ? std::unique_ptr<StallStacks>(new StallStacks(ms)) : nullptr;
        }();
        return stacks.get();
    }

    ~StallStacks()
    {
        stop_ = true;
        watcher_.join();
    }

    // Stretches count only while a measurement is under way.
    void watch(bool on)
    {
        lastTurn_ = nowNs();
        watching_ = on;
        const std::lock_guard lock(mutex_);
        samples_.clear();
    }

    // The watched thread turned its event loop.
    void turned()
    {
        const std::int64_t now = nowNs();
        const std::int64_t last = lastTurn_.exchange(now);
        std::vector<Sample> samples;
        {
            const std::lock_guard lock(mutex_);
            samples.swap(samples_);
        }
        const double stretchMs = double(now - last) / 1e6;
        if (samples.empty() || stretchMs < thresholdMs_)
            return;
        std::map<std::vector<void*>, int> folded;
        for (const Sample& sample : samples)
            ++folded[sample.frames];
        std::fprintf(stderr, "STALL %.1f ms, %zu samples\n", stretchMs, samples.size());
        std::vector<std::pair<int, const std::vector<void*>*>> order;
        for (const auto& [frames, count] : folded)
            order.emplace_back(count, &frames);
        std::ranges::sort(order, [](const auto& a, const auto& b) { return a.first > b.first; });
        for (const auto& [count, frames] : order) {
            std::fprintf(stderr, "SAMPLES %d\n", count);
            std::fflush(stderr);
            backtrace_symbols_fd(frames->data(), int(frames->size()), 2);
        }
        std::fprintf(stderr, "END\n");
        std::fflush(stderr);
    }

private:
    struct Sample
    {
        std::vector<void*> frames;
    };

    explicit StallStacks(int thresholdMs)
        : thresholdMs_(thresholdMs), thread_(pthread_self())
    {
        // The first call loads the unwinder, which must not happen inside the handler.
        std::array<void*, 4> warm;
        backtrace(warm.data(), int(warm.size()));
        struct sigaction action{};
        action.sa_handler = &StallStacks::onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        sigaction(SIGUSR2, &action, nullptr);
        lastTurn_ = nowNs();
        watcher_ = std::thread([this] { watch(); });
    }

    static std::int64_t nowNs()
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    static void onSignal(int)
    {
        taken_ = backtrace(frames_.data(), int(frames_.size()));
        ready_.store(true, std::memory_order_release);
    }

    void watch()
    {
        while (!stop_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
            const std::int64_t last = lastTurn_.load();
            if (!watching_ || double(nowNs() - last) / 1e6 < thresholdMs_ * 0.5)
                continue;
            ready_ = false;
            pthread_kill(thread_, SIGUSR2);
            for (int i = 0; i < 200 && !ready_.load(std::memory_order_acquire); ++i)
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            if (!ready_ || lastTurn_.load() != last)
                continue;
            // The handler's own two frames are left out.
            const int skip = std::min(taken_, 2);
            Sample sample{std::vector<void*>(frames_.begin() + skip, frames_.begin() + taken_)};
            const std::lock_guard lock(mutex_);
            samples_.push_back(std::move(sample));
        }
    }

    const double thresholdMs_;
    const pthread_t thread_;
    std::atomic<std::int64_t> lastTurn_{0};
    std::atomic<bool> stop_{false};
    std::atomic<bool> watching_{false};
    std::mutex mutex_;
    std::vector<Sample> samples_;
    std::thread watcher_;
    static inline std::array<void*, 64> frames_{};
    static inline int taken_ = 0;
    static inline std::atomic<bool> ready_{false};
};

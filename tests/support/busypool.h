#pragma once
// Keeps every thread of a pool busy until release(), so that work handed to the pool meanwhile
// (a project read in the background, an opening's backup) starts only then: a test decides
// what happens while that work waits instead of racing it. Never the shared pool: Qt's own
// work there (painting splits large fills over it and waits for them) would wait forever.

#include <QThreadPool>

#include <future>
#include <latch>

namespace ks::test {

class BusyPool
{
public:
    explicit BusyPool(QThreadPool* pool)
    {
        const int threads = pool->maxThreadCount();
        std::latch started(threads);
        std::shared_future<void> gate = gate_.get_future().share();
        for (int i = 0; i < threads; ++i)
            pool->start([&started, gate] {
                started.count_down();
                gate.wait();
            });
        started.wait();
    }
    ~BusyPool() { release(); }
    BusyPool(const BusyPool&) = delete;
    BusyPool& operator=(const BusyPool&) = delete;

    void release()
    {
        if (!released_)
            gate_.set_value();
        released_ = true;
    }

private:
    std::promise<void> gate_;
    bool released_ = false;
};

} // namespace ks::test

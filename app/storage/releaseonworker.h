#pragma once
// Letting go of a large container of names or texts frees every string in it, one by one: for
// the names and texts of a hundred thousand objects that is tens of milliseconds the window's
// thread would otherwise spend between two turns of its event loop. What is handed here is
// freed on a worker instead. Only values that belong to no thread may be handed over: plain
// containers, implicitly shared Qt values and shared pointers to them, never a QObject.

#include <QThreadPool>

#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

namespace ks::app {

namespace detail {

// Runs the task on the pool; at once, here, once the pool is gone at exit.
template <typename Task>
void onWorker(QThreadPool* pool, Task task)
{
    if (pool)
        pool->start(std::move(task));
    else
        task();
}

} // namespace detail

// Frees the values handed over on a worker of the pool: one whose tasks make what they
// free, say, so that the freeing comes after them.
template <typename... Held>
void releaseOn(QThreadPool* pool, Held&&... held)
{
    static_assert((!std::is_lvalue_reference_v<Held> && ...),
                  "hand the values over: the caller must not keep them");
    // Held through a pointer, as the pool copies the task it is given.
    auto gone = std::make_shared<std::tuple<std::decay_t<Held>...>>(std::move(held)...);
    detail::onWorker(pool, [gone = std::move(gone)]() mutable {
        // Freed here, inside the task, rather than wherever the pool drops it.
        gone.reset();
    });
}

// Frees the values handed over on a worker of the shared pool.
template <typename... Held>
void releaseOnWorker(Held&&... held)
{
    releaseOn(QThreadPool::globalInstance(), std::forward<Held>(held)...);
}

// A value shared by several holders on the window's thread (the views that show names keep
// their own pointers to them): whichever lets go last, it is freed on a worker.
template <typename T, typename... Args>
std::shared_ptr<const T> makeSharedReleasedOnWorker(Args&&... args)
{
    return std::shared_ptr<const T>(new T(std::forward<Args>(args)...), [](const T* value) {
        detail::onWorker(QThreadPool::globalInstance(), [value] { delete value; });
    });
}

} // namespace ks::app

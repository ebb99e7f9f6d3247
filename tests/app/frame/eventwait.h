#pragma once
// Runs the event loop until a condition holds, for tests whose peer answers through it.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <functional>

namespace ks::test {

// True when the condition held before the deadline.
inline bool processEventsUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents,
                                        10);
    }
    return true;
}

// Lets the event loop run for a while, for checks that something does not happen.
inline void processEventsFor(int ms)
{
    processEventsUntil([] { return false; }, ms);
}

} // namespace ks::test

/*
 * Each timer tick and each direct call makes the same attempt in saveNow: announce it, test the
 * workspace, then either hand the save to the installed saver or save here and signal the outcome.
 */
#include "app/storage/autosave.h"

#include "app/storage/workspace.h"

#include <algorithm>

namespace ks::app {

AutosaveController::AutosaveController(Workspace* workspace, QObject* parent)
    : QObject(parent), workspace_(workspace)
{
    timer_.setInterval(kDefaultIntervalMs);
    connect(&timer_, &QTimer::timeout, this, &AutosaveController::saveNow);
}

void AutosaveController::setInterval(int milliseconds)
{
    // A request for 1000 ms, for instance, becomes 15000.
    timer_.setInterval(std::clamp(milliseconds, kMinimumIntervalMs, kMaximumIntervalMs));
}

void AutosaveController::start()
{
    timer_.start();
}

void AutosaveController::stop()
{
    timer_.stop();
}

void AutosaveController::saveNow()
{
    // Sent before isModified is read, so text that a directly connected slot flushes counts in
    // this same attempt.
    Q_EMIT aboutToSave();
    // A project that was never saved has nowhere to go: it is never autosaved.
    if (!workspace_ || !workspace_->isModified() || !workspace_->hasSaveLocation())
        return;
    if (saver_) {
        saver_();
        return;
    }
    if (auto error = workspace_->save())
        Q_EMIT saveFailed(*error);
    else
        Q_EMIT saved();
}

} // namespace ks::app

#pragma once
// The worker-task helper of AiController, shared by its source files.

#include "desktop/mainwindow/ai/aicontroller.h"

#include <QFutureWatcher>
#include <QMainWindow>
#include <QStatusBar>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

namespace ks::desktop {

template <typename Result, typename Task>
void AiController::startTask(Task task, std::function<void(Result)> complete)
{
    auto* watcher = new QFutureWatcher<Result>(window_);
    ++pendingRequests_;
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, complete = std::move(complete)] {
                // A task that ended without a result (it threw) completes with an empty one,
                // which every result type reads as a failure.
                Result result{};
                try {
                    if (watcher->future().resultCount() > 0)
                        result = watcher->result();
                } catch (...) {
                }
                watcher->deleteLater();
                window_->statusBar()->clearMessage();
                complete(std::move(result));
                --pendingRequests_;
            });
    watcher->setFuture(QtConcurrent::run(QThreadPool::globalInstance(), std::move(task)));
}

} // namespace ks::desktop

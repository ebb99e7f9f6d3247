#include "desktop/mainwindow/projectworkers.h"

#include <QCoreApplication>
#include <QThreadPool>

namespace ks::desktop {

QThreadPool* projectWorkers()
{
    // Owned by the application, whose end waits for a backup still being written.
    static QThreadPool* const workers = new QThreadPool(QCoreApplication::instance());
    return workers;
}

QThreadPool* openedBackupWorker()
{
    static QThreadPool* const worker = [] {
        auto* made = new QThreadPool;
        made->setMaxThreadCount(1);
        return made;
    }();
    return worker;
}

} // namespace ks::desktop

#pragma once
// The threads the window reads, merges and backs up its project on.

class QThreadPool;

namespace ks::desktop {

// A pool of its own rather than the shared one: the window sometimes waits for a reading on
// the GUI thread, and painting there splits large fills over the shared pool, so a reading
// queued behind other work in the shared pool (an assistant's request, or every thread taken)
// would hold up the paint the window is waiting in, and the reading would wait for the window.
// Ends with the application, once what runs on it has ended.
QThreadPool* projectWorkers();

// The opened project's backup runs on a thread of its own: it may start only when a save
// waits for its reading, and that wait must never queue behind the project's other work.
QThreadPool* openedBackupWorker();

} // namespace ks::desktop

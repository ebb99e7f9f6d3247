#pragma once
// Lock files whose owner is gone, taken over at once.
//
// QLockFile takes over a lock that names a process of this host that no longer runs, but a
// lock file that names no owner at all (its process was killed, or the machine lost power,
// between creating the file and writing into it) is judged by its age alone: never, where
// the lock is held for as long as a project is open, and only after minutes elsewhere.

#include <chrono>

class QLockFile;

namespace ks::app {

// How long a lock file may stay without its owner's name before it is taken for a leftover.
// A program writes its name in the same instant it creates the file; only a program killed
// in between leaves it unwritten for longer.
inline constexpr std::chrono::milliseconds kUnwrittenLockGrace{1500};

// QLockFile::tryLock(wait), except that a lock whose owner is gone is taken over at once,
// whatever the lock's staleLockTime: one naming a process of this host that has ended, and
// one naming nobody once it is older than kUnwrittenLockGrace and no process holds it open.
// A lock being written this instant is waited for (within the wait), never taken.
bool tryLockTakingOver(QLockFile& lock, std::chrono::milliseconds wait);

} // namespace ks::app

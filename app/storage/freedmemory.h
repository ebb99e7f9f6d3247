#pragma once
// Giving the pages a program freed back to the system. Reading a large project makes and
// drops far more than the project then holds (file bytes, parsed documents, lookups); the
// allocator keeps those pages for later unless asked, and a program that lives long should
// hold what the project needs, not what reading it needed.

namespace ks::app {

// Hands every free page of every allocator arena back to the system. It takes each arena's
// lock in turn, so a thread that allocates meanwhile may wait for it: call it where nobody
// waits for an answer (after a reply went out, or on a worker).
void releaseFreedMemoryNow();

} // namespace ks::app

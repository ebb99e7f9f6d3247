#pragma once
// For tests that run a save in a forked process and kill it half-way, as a program killed at
// that moment would be.

#include <functional>

#include <sys/types.h>

namespace ks::test {

// Waits until the condition holds, looking every 10 ms for two minutes at most: a loaded
// machine, or a sanitizer build, may take that long to get a child process that far. Whether
// it came to hold.
bool waitForChildStep(const std::function<bool()>& reached);

// Kills the child (SIGKILL) and waits for it; its wait status.
int killChild(pid_t child);

} // namespace ks::test

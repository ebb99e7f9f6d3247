/*
 * Lets a test poll for a forked child's progress, then kill and reap it.
 */
#include "support/childprocess.h"

#include <QThread>

#include <signal.h>
#include <sys/wait.h>

namespace ks::test {

bool waitForChildStep(const std::function<bool()>& reached)
{
    for (int i = 0; i < 12000; ++i) {
        if (reached())
            return true;
        QThread::msleep(10);
    }
    // Catches a condition met during the last sleep.
    return reached();
}

int killChild(pid_t child)
{
    kill(child, SIGKILL);
    int status = 0;
    // Reaps the child, so no zombie remains.
    waitpid(child, &status, 0);
    return status;
}

} // namespace ks::test

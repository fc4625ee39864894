// The power-off signal: unheld it ends the process at once; held it is
// only noted, the release says it came, and OsPowerOffEnd ends the process
// as the signal would have.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "os.h"

namespace {

// The wait status of a child process that runs body.
int ChildStatus(void (*body)())
{
    const pid_t child = fork();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    return status;
}

bool EndedByPowerOff(int status)
{
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
}

TEST(OsPowerOff, HeldTheSignalWaitsForTheRelease)
{
    const int status = ChildStatus([] {
        OsPowerOffHold(TRUE);
        raise(SIGTERM);
        if (!OsPowerOffHold(FALSE))
            _exit(3);
        // A hold that nothing came during says so.
        OsPowerOffHold(TRUE);
        if (OsPowerOffHold(FALSE))
            _exit(4);
        OsPowerOffEnd();
    });
    EXPECT_TRUE(EndedByPowerOff(status)) << status;
}

TEST(OsPowerOff, UnheldTheSignalEndsTheProcessAtOnce)
{
    const int status = ChildStatus([] {
        OsPowerOffHold(TRUE);
        OsPowerOffHold(FALSE);
        raise(SIGTERM);
        _exit(5);
    });
    EXPECT_TRUE(EndedByPowerOff(status)) << status;
}

}  // namespace

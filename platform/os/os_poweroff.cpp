// The power-off signal: the launcher ends a unit with SIGTERM to its
// process group, then SIGKILL once its grace time is up. While a thread
// holds it off, the signal is only noted; the thread ends the process when
// its work is done. Unheld, the signal's default action ends the process
// at once, before any other thread runs again.
#include <atomic>
#include <csignal>
#include <pthread.h>
#include <unistd.h>

#include "os.h"

namespace {

constinit std::atomic<bool> requested_f{false};

void PowerOffNoted(int)
{
    requested_f.store(true);
}

void Disposition(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

BOOL OsPowerOffHold(BOOL hold)
{
    if (hold) {
        requested_f.store(false);
        Disposition(PowerOffNoted);
        return FALSE;
    }
    Disposition(SIG_DFL);
    // A signal from now on ends the process by itself.
    return requested_f.exchange(false) ? TRUE : FALSE;
}

void OsPowerOffEnd()
{
    Disposition(SIG_DFL);
    sigset_t power;
    sigemptyset(&power);
    sigaddset(&power, SIGTERM);
    ::pthread_sigmask(SIG_UNBLOCK, &power, nullptr);
    ::raise(SIGTERM);
    for (;;)
        ::pause();
}

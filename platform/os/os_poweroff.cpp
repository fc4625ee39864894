// The power-off signal: the launcher ends a unit with SIGTERM to its
// process group, then SIGKILL once its grace time is up. A process that
// has work to bring to an end first (a flash write) takes SIGTERM here.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <unistd.h>

#include "os.h"
#include "os_fd.h"

namespace {

using osPowerOffT = void (*)();
constinit std::atomic<osPowerOffT> powerOff_f{nullptr};

void PowerOffSignalHandler(int)
{
    if (const osPowerOffT handler = powerOff_f.load())
        handler();
}

}  // namespace

osErrorT OsPowerOffHandlerSet(void (*handler)())
{
    if (handler == nullptr)
        return IllegalParameter;
    powerOff_f = handler;
    struct sigaction action = {};
    action.sa_handler = PowerOffSignalHandler;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    return ::sigaction(SIGTERM, &action, nullptr) == 0 ? Success : OsErrorFromErrno(errno);
}

void OsPowerOffEnd()
{
    // The signal's own default action, so the launcher sees the end it
    // asked for; from inside the handler the signal is blocked, hence the
    // unblock.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGTERM, &action, nullptr);
    sigset_t power;
    sigemptyset(&power);
    sigaddset(&power, SIGTERM);
    ::pthread_sigmask(SIG_UNBLOCK, &power, nullptr);
    ::raise(SIGTERM);
    for (;;)
        ::pause();
}

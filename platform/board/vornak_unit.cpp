// The unit's processes as the launcher sees them: one process group led by
// the kernel. The launcher is the group's subreaper, so processes orphaned by
// a kernel's end are still its to reap.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "board_page.h"
#include "os.h"
#include "vornak.h"

namespace {

constexpr auto VORNAK_STOP_GRACE = std::chrono::seconds(2);
constexpr auto VORNAK_KILL_WAIT = std::chrono::seconds(5);
constexpr auto VORNAK_REAP_STEP = std::chrono::milliseconds(10);

// Reaps children until none is left or the time is up; true when none is left.
bool ReapAll(vornakUnitT *unit, std::chrono::steady_clock::duration limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        int status = 0;
        const pid_t pid = waitpid(-1, &status, WNOHANG);
        if (pid < 0 && errno == ECHILD)
            return true;
        if (pid == unit->kernel)
            unit->kernel = -1;
        if (pid > 0)
            continue;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(VORNAK_REAP_STEP);
    }
}

}  // namespace

bool VornakUnitStart(vornakUnitT *unit)
{
    const pid_t launcher = getpid();
    const pid_t child = fork();
    if (child < 0) {
        if (unit->kernelFd >= 0)
            close(unit->kernelFd);
        unit->kernelFd = -1;
        return false;
    }
    if (child == 0) {
        setpgid(0, 0);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        std::signal(SIGPIPE, SIG_DFL);
        if (getppid() != launcher || !VornakConsoleAttach(unit->console) ||
            !VornakSerialAttach(unit->serial) ||
            fcntl(unit->pageFd, F_SETFD, 0) != 0 ||
            setenv(BOARD_PAGE_FD_VARIABLE, std::to_string(unit->pageFd).c_str(), 1) != 0)
            _exit(1);
        char name[] = "kernel";
        char *const argv[] = {name, nullptr};
        if (unit->kernelFd >= 0)
            fexecve(unit->kernelFd, argv, environ);
        else
            execv(unit->kernelPath.c_str(), argv);
        std::fprintf(stderr, "vornak: cannot start the kernel: %s\n", std::strerror(errno));
        _exit(127);
    }
    if (unit->kernelFd >= 0) {
        close(unit->kernelFd);
        unit->kernelFd = -1;
    }
    // Both sides set the group, so it exists whichever runs first.
    setpgid(child, child);
    unit->kernel = child;
    unit->group = child;
    return true;
}

void VornakUnitStop(vornakUnitT *unit)
{
    if (unit->group > 0) {
        kill(-unit->group, SIGTERM);
        kill(-unit->group, SIGCONT);
    }
    if (!ReapAll(unit, VORNAK_STOP_GRACE) && unit->group > 0) {
        kill(-unit->group, SIGKILL);
        ReapAll(unit, VORNAK_KILL_WAIT);
    }
    unit->group = -1;
}

bool VornakUnitReap(vornakUnitT *unit, int *status)
{
    bool kernelEnded = false;
    for (;;) {
        int waitStatus = 0;
        const pid_t pid = waitpid(-1, &waitStatus, WNOHANG);
        if (pid <= 0)
            return kernelEnded;
        if (pid == unit->kernel) {
            kernelEnded = true;
            *status = waitStatus;
        }
    }
}

std::string VornakUnitIdMake()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char id[OS_UNIT_ID_MAX + 1];
    std::snprintf(id, sizeof id, "u%d-%lx", static_cast<int>(getpid()),
                  static_cast<unsigned long>(now.tv_nsec ^ now.tv_sec) & 0xffffffUL);
    return id;
}

bool VornakReaperSet()
{
    return prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
}

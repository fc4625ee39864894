// A unit of test processes for the thread-monitor tests: each role (the
// kernel stand-in with the "TmsService" component, clients) runs in a forked
// child under the unit's own id; every child is killed when the unit ends.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "os.h"
#include "svr_api.h"
#include "svr_context.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "test_unit.h"
#include "tms_api.h"

namespace tmstest {

using namespace std::chrono_literals;

inline uint32_t CurrentTid()
{
    uint32_t tid = 0;
    OsThreadIdGet(OsThreadCurrent(), &tid);
    return tid;
}

class Unit {
public:
    explicit Unit(const char *name)
        : id_(std::string("tms-") + name + "-" + std::to_string(getpid()))
    {
    }
    ~Unit()
    {
        for (const pid_t pid : children_) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
    Unit(const Unit &) = delete;
    Unit &operator=(const Unit &) = delete;

    // Runs body in a child of the unit; the child exits 1 when a check failed.
    pid_t Start(const std::function<void()> &body)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            setenv("QUILLON_UNIT_ID", id_.c_str(), 1);
            body();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        }
        children_.push_back(pid);
        return pid;
    }

    // The child's exit status; -1 (and the child killed) after the timeout,
    // -2 when it ended by a signal.
    int Wait(pid_t pid, std::chrono::milliseconds timeout)
    {
        int status = 0;
        const bool ended =
            TestWaitUntil([&] { return waitpid(pid, &status, WNOHANG) == pid; }, timeout);
        std::erase(children_, pid);
        if (!ended) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return -1;
        }
        return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
    }

private:
    std::string id_;
    std::vector<pid_t> children_;
};

// The kernel's part, played by the server child: the broker and the three
// start-up semaphores, then the framework and one thread "Thread_Monitor"
// carrying a "TmsService" component with these callbacks; runs eachSecond
// (when given) once a second while it serves. Returns only when the set-up
// failed.
// The kernel's part for a monitor hosted on its own: a system-call handler
// that grants every request, so the hardware watchdog starts and is cleared
// with no board behind it. A handler installed before stays.
inline osErrorT GrantingSystemCallHandler(uint32_t, uint32_t, osErrorT *status, uint32_t *,
                                          uint32_t *)
{
    *status = Success;
    return Success;
}

inline void KernelStandInInstall()
{
    OsSystemCallHandlerInstall(GrantingSystemCallHandler);
}

inline void ServeThreadMonitor(const svrRequiredInterfaceT *component,
                               const std::function<void()> &eachSecond = {})
{
    ASSERT_EQ(OsBrokerStart(), Success);
    KernelStandInInstall();
    ASSERT_TRUE(TestStartupSemaphoresPublish());
    ASSERT_TRUE(SvrInitialise(0));
    SvrIfaceInitialise();
    uint32_t thread = 0;
    ASSERT_EQ(SvrThreadCreate("Thread_Monitor", 250, 0x10000, 0, 16, 10, &thread),
              SVR_STATUS_SUCCESS);
    svrHandleT handle = 0;
    ASSERT_EQ(
        SvrComponentCreateV2(thread, TMS_SERVICE_NAME, TMS_INTERFACE_VERSION, component, &handle),
        SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    for (;;) {
        std::this_thread::sleep_for(1s);
        if (eachSecond)
            eachSecond();
    }
}

// A client AddressSpace: start-up, the interface, and the calling thread
// made a non-framework thread with an interrupt receive queue of 16.
inline void ClientStart(uint32_t watchdogSeconds = 0)
{
    ASSERT_TRUE(SvrInitialise(1));
    SvrIfaceInitialise();
    ASSERT_TRUE(TmsApiAuxInitialise());
    ASSERT_EQ(SvrNonFrameworkThreadRegister(watchdogSeconds, 16, 10, nullptr), SVR_STATUS_SUCCESS);
    SvrNonFrameworkThreadInitialised();
}

}  // namespace tmstest

// What the benchmarks that set the framework against another way of doing
// the same work share: server children forked before the measuring side
// starts anything, the kernel's part such a child plays for its unit, the
// client side's framework start-up, and a console reporter that closes with
// a table of time ratios measured in the same run.
#pragma once

#include <benchmark/benchmark.h>

#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "os.h"
#include "svr_context.h"
#include "svr_event.h"
#include "svr_interface.h"

inline constexpr int BENCH_READY_TIMEOUT_MS = 10000;  // a server not ready by then fails the run

// Holds this process, and the children it forks afterwards, to one CPU:
// `cpu`, or when negative the last CPU it may run on now. The CPU held to,
// or -1 when that failed.
inline int BenchCpuHold(int cpu)
{
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0)
        return -1;
    for (int candidate = CPU_SETSIZE - 1; cpu < 0 && candidate >= 0; candidate--)
        if (CPU_ISSET(candidate, &allowed))
            cpu = candidate;
    cpu_set_t one;
    CPU_ZERO(&one);
    if (cpu < 0 || cpu >= CPU_SETSIZE)
        return -1;
    CPU_SET(cpu, &one);
    return sched_setaffinity(0, sizeof one, &one) == 0 ? cpu : -1;
}

// Tells the parent that the server child serves: one byte on the ready
// pipe, which is closed then. FALSE when the byte could not be written.
inline bool BenchReadySignal(int ready)
{
    const char byte = 1;
    const bool sent = write(ready, &byte, 1) == 1;
    close(ready);
    return sent;
}

// Forks a server. The child dies with this process, runs body with the
// write end of a pipe and exits with its result; body calls
// BenchReadySignal once it serves. Answers the child's pid, or -1 when it
// did not get ready in time (it is reaped then).
inline pid_t BenchServerStart(const std::function<int(int ready)> &body)
{
    int fds[2] = {};
    if (pipe(fds) != 0)
        return -1;
    const pid_t parent = getpid();
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || getppid() != parent)
            _exit(1);
        _exit(body(fds[1]));
    }
    close(fds[1]);
    char byte = 0;
    pollfd entry = {fds[0], POLLIN, 0};
    const bool ready =
        pid > 0 && poll(&entry, 1, BENCH_READY_TIMEOUT_MS) == 1 && read(fds[0], &byte, 1) == 1;
    close(fds[0]);
    if (ready)
        return pid;
    if (pid > 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    return -1;
}

// Ends a server child started by BenchServerStart (nothing for pid <= 0).
inline void BenchServerStop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// The kernel's part in a server child: the unit's broker, the start-up
// semaphores, then the framework without non-framework threads and its
// interface list. FALSE when a step failed.
inline bool BenchKernelStart()
{
    if (OsBrokerStart() != Success)
        return false;
    for (const char *name :
         {"bPkgRegThrdCntSem", "bPkgInitThrdCntSem", "bPkgInitAddrSpaceCntSem"}) {
        osObjectT semaphore = 0;
        if (OsSemaphoreCreateCounting(0, &semaphore) != Success ||
            OsResourceRegisterLinkable(name, semaphore, nullptr) != Success)
            return false;
    }
    if (!SvrInitialise(0))
        return false;
    SvrIfaceInitialise();
    return true;
}

// The measuring side: the framework with the calling thread as its one
// non-framework thread (an interrupt receive queue of queueLength, refused
// messages trapping after overflowLimit), initialised. nullptr, or what
// failed.
inline const char *BenchClientStart(uint32_t queueLength, uint32_t overflowLimit)
{
    if (!SvrInitialise(1))
        return "framework start-up failed";
    SvrIfaceInitialise();
    if (SvrNonFrameworkThreadRegister(0, queueLength, overflowLimit, nullptr) != 0)
        return "framework thread registration failed";
    SvrNonFrameworkThreadInitialised();
    return nullptr;
}

// Prints as usual and keeps each benchmark's wall time; PrintRatios then
// gives the measured benchmark's time over each reference's, under a title.
class BenchRatioReporter : public benchmark::ConsoleReporter {
public:
    struct ratioT {
        const char *label;
        const char *reference;  // the benchmark the measured one is set against
    };

    BenchRatioReporter(const char *title, const char *measured, std::vector<ratioT> ratios,
                       int labelWidth)
        : title_(title), measured_(measured), ratios_(std::move(ratios)), labelWidth_(labelWidth)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }

    // A ratio whose benchmarks did not both run is left out.
    void PrintRatios() const
    {
        const auto time = [this](const char *name) {
            const auto found = times_.find(name);
            return found != times_.end() ? found->second : 0.0;
        };
        const double measured = time(measured_);
        std::printf("\n%-*s %8s\n", labelWidth_, title_, "ratio");
        for (const ratioT &ratio : ratios_) {
            const double reference = time(ratio.reference);
            if (measured > 0 && reference > 0)
                std::printf("%-*s %8.2f\n", labelWidth_, ratio.label, measured / reference);
        }
    }

private:
    const char *title_;
    const char *measured_;
    std::vector<ratioT> ratios_;
    int labelWidth_;
    std::map<std::string, double> times_;
};

// Prints as usual and keeps each run's time per iteration; PrintRatios then
// gives, for each pair, the measured run's time over its reference's (a
// pair whose runs did not both run is left out).
class BenchPairRatioReporter : public benchmark::ConsoleReporter {
public:
    struct ratioT {
        const char *label;
        const char *measured;
        const char *reference;
    };

    BenchPairRatioReporter(const char *title, std::vector<ratioT> ratios)
        : title_(title), ratios_(std::move(ratios))
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times_[run.benchmark_name()] = run.GetAdjustedRealTime();
    }

    void PrintRatios() const
    {
        std::printf("\n%-36s %8s\n", title_, "ratio");
        for (const ratioT &ratio : ratios_) {
            const auto measured = times_.find(ratio.measured);
            const auto reference = times_.find(ratio.reference);
            if (measured != times_.end() && reference != times_.end() && reference->second > 0)
                std::printf("%-36s %8.2f\n", ratio.label, measured->second / reference->second);
        }
    }

private:
    const char *title_;
    std::vector<ratioT> ratios_;
    std::map<std::string, double> times_;
};

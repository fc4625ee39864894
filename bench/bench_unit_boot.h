// A unit booted by a bench (idle_bench, memory_bench): its temporary board
// directory, the stop that SIGINT, SIGTERM or SIGHUP requests, waiting for
// the console lines that say the unit is up, pausing for a while unless the
// stop came, and powering the unit off.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "system_boardctl.h"
#include "system_unit.h"

// The lines the console shows once the kernel, the application and the
// thread monitor have started.
inline constexpr const char *BENCH_UNIT_BOOT_LINES[] = {" login: ", "system: start-up complete",
                                                        "Thread_Monitor: start-up complete"};
inline constexpr auto BENCH_UNIT_BOOT_LIMIT = std::chrono::seconds(60);
inline constexpr auto BENCH_UNIT_POWER_OFF_LIMIT = std::chrono::seconds(15);
// How often a pause looks at the stop request.
inline constexpr auto BENCH_UNIT_STOP_STEP = std::chrono::milliseconds(100);

// True once a stop was requested by a signal (BenchUnitStopOnSignals).
inline std::atomic<bool> benchUnitStop_g{false};

inline void BenchUnitStopOnSignals()
{
    struct sigaction action{};
    action.sa_handler = [](int) { benchUnitStop_g = true; };
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
}

// A temporary board directory "<bench>-XXXXXX" holding `description` as its
// board.json; empty, with the reason on stderr, when it could not be made.
inline std::string BenchUnitBoardMake(const char *bench, const char *description)
{
    std::error_code error;
    std::string board = std::filesystem::temp_directory_path(error).string() + "/" + bench + "-XXXXXX";
    if (error || mkdtemp(board.data()) == nullptr) {
        std::fprintf(stderr, "%s: no temporary board directory\n", bench);
        return "";
    }
    if (!(std::ofstream(board + "/board.json") << description)) {
        std::fprintf(stderr, "%s: the board description could not be written\n", bench);
        std::filesystem::remove_all(board, error);
        return "";
    }
    return board;
}

// Waits (bounded) for every boot line; false when one did not come or a
// stop was requested.
inline bool BenchUnitBootWait(systemProcessT *launcher)
{
    using clockT = std::chrono::steady_clock;
    const auto deadline = clockT::now() + BENCH_UNIT_BOOT_LIMIT;
    for (const char *line : BENCH_UNIT_BOOT_LINES) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clockT::now());
        if (benchUnitStop_g || left.count() <= 0 || !SystemOutputWait(launcher, line, left))
            return false;
    }
    return true;
}

// Sleeps for the duration unless a stop is requested; false when stopped.
inline bool BenchUnitPause(std::chrono::milliseconds duration)
{
    using clockT = std::chrono::steady_clock;
    const auto deadline = clockT::now() + duration;
    while (clockT::now() < deadline) {
        if (benchUnitStop_g)
            return false;
        std::this_thread::sleep_for(std::min<clockT::duration>(BENCH_UNIT_STOP_STEP, deadline - clockT::now()));
    }
    return !benchUnitStop_g;
}

inline void BenchUnitPowerOff(systemProcessT *launcher, const std::string &unit, const std::string &board)
{
    Boardctl({"--board", board, "power-off"});
    int status = 0;
    SystemProcessSignalWait(launcher, 0, BENCH_UNIT_POWER_OFF_LIMIT, &status);
    SystemUnitKill(unit);
    SystemProcessEnd(launcher);
}

// A factory board booted by a bench (idle_bench, memory_bench): waiting for
// the console lines that say the unit is up, pausing for a while unless the
// bench was asked to stop, and powering the unit off.
#pragma once

#include <algorithm>
#include <atomic>
#include <chrono>
#include <span>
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

// Waits (bounded) for every boot line; false when one did not come or a
// stop was requested.
inline bool BenchUnitBootWait(systemProcessT *launcher, const std::atomic<bool> &stop)
{
    using clockT = std::chrono::steady_clock;
    const auto deadline = clockT::now() + BENCH_UNIT_BOOT_LIMIT;
    for (const char *line : BENCH_UNIT_BOOT_LINES) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - clockT::now());
        if (stop || left.count() <= 0 || !SystemOutputWait(launcher, line, left))
            return false;
    }
    return true;
}

// Sleeps for the duration unless a stop is requested; false when stopped.
inline bool BenchUnitPause(std::chrono::milliseconds duration, const std::atomic<bool> &stop)
{
    using clockT = std::chrono::steady_clock;
    const auto deadline = clockT::now() + duration;
    while (clockT::now() < deadline) {
        if (stop)
            return false;
        std::this_thread::sleep_for(std::min<clockT::duration>(BENCH_UNIT_STOP_STEP, deadline - clockT::now()));
    }
    return !stop;
}

inline void BenchUnitPowerOff(systemProcessT *launcher, const std::string &unit, const std::string &board)
{
    Boardctl({"--board", board, "power-off"});
    int status = 0;
    SystemProcessSignalWait(launcher, 0, BENCH_UNIT_POWER_OFF_LIMIT, &status);
    SystemUnitKill(unit);
    SystemProcessEnd(launcher);
}

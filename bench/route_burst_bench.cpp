// The deferred hardware route queue under two arrival patterns: 100,000
// /32 routes (1000 a next hop) handed to the route slot in one burst, and
// the same routes arriving 1 ms apart. A main loop runs the queue's drain
// whenever its work bit is set, one pass every 100 us of idle time; the
// queue applies 20 changes a pass once 4 ms passed without a request, or a
// batch at once when it is at its allocation. The queue's clock is the real
// one plus the idle time the bench skips instead of sleeping, so the work
// itself is timed for real. Reported: drain passes, passes that applied
// changes, forced batches, the time from the first arrival until the last
// route is in hardware, the delay after the last arrival and the CPU time.
// One run, reported, never checked.
//
//   route_burst_bench
#include <chrono>
#include <cstdio>

#include "route_hw_unit.h"

namespace {

using burstClockT = std::chrono::steady_clock;

constexpr uint32_t ROUTES = 100'000;
constexpr uint32_t SHARE = 1000;
constexpr uint32_t BASE = Ip4(198, 18, 0, 0);
constexpr uint32_t VID = 20;
constexpr uint32_t PASS_GAP_US = 100;
constexpr uint32_t ARRIVAL_GAP_US = 1000;

// Real microseconds since the bench's start plus the idle time skipped.
burstClockT::time_point start_f;
uint64_t skipped_f = 0;
uint32_t clock_f()
{
    const auto real = std::chrono::duration_cast<std::chrono::microseconds>(burstClockT::now() - start_f).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(real) + skipped_f);
}

struct resultT {
    uint32_t passes = 0;       // drain calls with the work bit set
    uint32_t working = 0;      // of them, passes that applied changes
    uint32_t refused = 0;      // producer answers other than queued
    double elapsed = 0;        // first arrival to the last route in hardware (s)
    double afterLast = 0;      // last arrival to the last route in hardware (s)
    double cpu = 0;            // real time spent in producers and drains (s)
};

void arrive_f(uint32_t i, resultT &r)
{
    const uint32_t hop = Ip4(198, 19, 255, 254) - i / SHARE;
    const uint8_t mac[6] = {0x02, 0x00, uint8_t(hop >> 24), uint8_t(hop >> 16), uint8_t(hop >> 8), uint8_t(hop)};
    if (swmxIp4DefRouteAdd(switchInstTable_g[0], BASE + i, 0xFFFFFFFF, hop, mac, 32, VID, routeBenchUnitT::Port4(), 0, 0,
                           nullptr) != SWMX_IP4_QUEUED)
        ++r.refused;
}

// One main-loop pass: the drain when its work bit is set, then idle time.
void pass_f(resultT &r)
{
    if ((switchWork_g & SWITCH_WORK_ROUTE_QUEUE) != 0) {
        switchWork_g = switchWork_g & ~SWITCH_WORK_ROUTE_QUEUE;
        const uint32_t before = swmxIp4RouteDeferCount();
        swmxIp4RouteDeferSynchronise(0);
        ++r.passes;
        if (swmxIp4RouteDeferCount() != before)
            ++r.working;
    }
    skipped_f += PASS_GAP_US;
}

resultT run_f(uint32_t arrivalGap)
{
    resultT r;
    skipped_f = 0;
    start_f = burstClockT::now();
    const uint32_t first = clock_f();
    uint32_t last = first;
    double cpu = 0;
    for (uint32_t i = 0; i < ROUTES; ++i) {
        const auto busy = burstClockT::now();
        arrive_f(i, r);
        last = clock_f();
        for (uint32_t idle = 0; idle < arrivalGap; idle += PASS_GAP_US)
            pass_f(r);
        cpu += std::chrono::duration<double>(burstClockT::now() - busy).count();
    }
    const auto busy = burstClockT::now();
    while (swmxIp4RouteDeferCount() != 0 || (switchWork_g & SWITCH_WORK_ROUTE_QUEUE) != 0)
        pass_f(r);
    cpu += std::chrono::duration<double>(burstClockT::now() - busy).count();
    const uint32_t done = clock_f();
    r.elapsed = (done - first) / 1e6;
    r.afterLast = (done - last) / 1e6;
    r.cpu = cpu;
    return r;
}

void clear_f()
{
    for (uint32_t i = 0; i < ROUTES; ++i)
        swmxIp4InternalRouteDelete(BASE + i, 0xFFFFFFFF, Ip4(198, 19, 255, 254) - i / SHARE);
}

void row_f(const char *name, const resultT &r, uint32_t inHardware)
{
    std::printf("  %-22s %8u %8u %10.3f %10.3f %8.3f %8u %8u\n", name, r.passes, r.working, r.elapsed, r.afterLast,
                r.cpu, inHardware, r.refused);
}

uint32_t inHardware_f()
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < ROUTES; ++i) {
        uint32_t id = 0;
        count += coreIpv4SearchIpUcEntry(0, BASE + i, 32, &id) == GT_OK && id > SWMX_NH_BLACKHOLE ? 1 : 0;
    }
    return count;
}

}  // namespace

int main()
{
    routeBenchUnitT unit;
    if (!unit.Begin()) {
        std::fprintf(stderr, "route_burst_bench: the chip layer did not start\n");
        return 1;
    }
    swmxIp4RouteDeferClock_g = clock_f;
    const uint32_t allocation = swmxIp4RouteDeferQueue_f.allocation;
    const resultT burst = run_f(0);
    const uint32_t burstIn = inHardware_f();
    clear_f();
    const resultT spaced = run_f(ARRIVAL_GAP_US);
    const uint32_t spacedIn = inHardware_f();
    clear_f();
    swmxIp4RouteDeferClock_g = sysMicrosecondsGet;
    unit.End();

    std::printf("route_burst_bench (queue allocation %u, learn delay 4 ms, 20 a pass)\n", allocation);
    std::printf("  %-22s %8s %8s %10s %10s %8s %8s %8s\n", "arrivals", "passes", "working", "elapsed s",
                "after last", "cpu s", "in hw", "refused");
    row_f("100,000 in one burst", burst, burstIn);
    row_f("100,000 1 ms apart", spaced, spacedIn);
    std::printf("  ratio (1 ms apart / burst): elapsed %.2f, passes %.2f, cpu %.2f\n",
                burst.elapsed > 0 ? spaced.elapsed / burst.elapsed : 0,
                burst.passes > 0 ? double(spaced.passes) / burst.passes : 0, burst.cpu > 0 ? spaced.cpu / burst.cpu : 0);
    std::fflush(stdout);
    return 0;
}

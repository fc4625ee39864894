// Spanning-tree convergence of a booted board-255 unit against the Linux
// bridge's 802.1D (as root): the ring of three of the spanning-tree peers
// checks (bridge A the root at 4096, bridge B at 8192 with its port to A at
// cost 1, the unit at 32768 blocking its port to B) against the same ring
// with a Linux bridge at 32768 in the unit's place, every timer short
// (forward delay 4, hello 1, max age 6). Each run cuts A-B and times the
// first ping from the host behind B to the host behind the third bridge
// (pinging every 0.1 s); then the ring closes again and settles. The median
// of RUNS runs for each ring, the rings' order alternating, and their ratio
// (unit ring / bridge ring). Then the BPDU receive rate of board 255 booted
// in this process with the default instance enabled on 24 ports, as a ratio
// to the rate of the same blast trapped to the receive entry with spanning
// tree off (stp_receive_rate.cpp). One run, reported, never checked. The namespaces (all named "sc...") go at the end, also on a failure or Ctrl-C.
//
//   stp_convergence_bench
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "stp_peers.h"
#include "stp_receive_rate.h"
#include "stp_ring.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t RUNS = 5;
constexpr auto SETTLE_LIMIT = 40s;
constexpr uint32_t PING_LIMIT_SECONDS = 40;

// Set by SIGINT, SIGTERM or SIGHUP: the runs end after the step under way
// and the rings go as on a failure.
std::atomic<bool> stop_f{false};

void onStop_f(int) { stop_f = true; }

std::string Console(stpRingT &ring, const std::string &command)
{
    return SystemCommand(&ring.unit.launcher, command, frontHostsUnitT::COMMAND_LIMIT);
}

// The third bridge blocks its port to B.
bool ThirdBlocks(stpRingT &ring)
{
    if (ring.kind == stpRingKindT::UNIT)
        return StpField(Console(ring, "show stp=default port=2"), "     State") == "Blocking";
    return StpRingBridgePortsIn(*ring.c, "blocking") == 1;
}

// The ring closed and settled: the third bridge blocks its port to B, A and
// B forward on every port and the host behind B reaches the third's host.
bool Settled(stpRingT &ring)
{
    return StpWaitFor(
        [&]() {
            return ThirdBlocks(ring) && StpRingBridgePortsIn(*ring.a, "forwarding") == 3 &&
                   StpRingBridgePortsIn(*ring.b, "forwarding") == 3 &&
                   ring.hostB->Run({"ping", "-c", "1", "-W", "1", STP_RING_HOST_C}, nullptr, 5s);
        },
        SETTLE_LIMIT);
}

// Cuts A-B and waits for the first reply of pings every 0.1 s from the host
// behind B to the host behind the third bridge; seconds, negative when none
// came within the limit.
double CutToPing(stpRingT &ring)
{
    const auto cut = std::chrono::steady_clock::now();
    if (!ring.a->Run({"ip", "link", "set", "ab", "down"}))
        return -1;
    const bool replied = ring.hostB->Run({"ping", "-n", "-q", "-c", "1", "-i", "0.1", "-w",
                                          std::to_string(PING_LIMIT_SECONDS), STP_RING_HOST_C},
                                         nullptr, std::chrono::seconds(PING_LIMIT_SECONDS + 5));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - cut).count();
    return replied ? took : -1;
}

double Median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t half = values.size() / 2;
    return values.size() % 2 ? values[half] : (values[half - 1] + values[half]) / 2;
}

std::string Listed(const std::vector<double> &values)
{
    std::string listed;
    char one[32];
    for (const double value : values) {
        std::snprintf(one, sizeof one, "%s%.1f", listed.empty() ? "" : " ", value);
        listed += one;
    }
    return listed;
}

// Runs the cuts on both rings; false when a ring did not settle or a cut
// gave no ping.
bool Convergence(stpRingT &unitRing, stpRingT &bridgeRing)
{
    if (!FrontHostsHas(Console(unitRing, "set stp=default forwarddelay=4 hellotime=1 maxage=6"),
                       "Operation successful") ||
        !FrontHostsHas(Console(unitRing, "enable stp=default"), "Operation successful")) {
        std::fprintf(stderr, "stp_convergence_bench: the unit's spanning tree did not start\n");
        return false;
    }
    stpRingT *rings[] = {&unitRing, &bridgeRing};
    const char *names[] = {"unit", "Linux bridge"};
    std::vector<double> took[2];
    for (uint32_t run = 0; run <= RUNS; ++run) {
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t which = run % 2 ? 1 - k : k;
            stpRingT &ring = *rings[which];
            if (stop_f)
                return false;
            if (!ring.a->Run({"ip", "link", "set", "ab", "up"}) || !Settled(ring)) {
                std::fprintf(stderr, "stp_convergence_bench: the %s ring did not settle\n", names[which]);
                return false;
            }
            // Run 0 only closes and settles both rings the first time.
            if (run == 0)
                continue;
            const double seconds = CutToPing(ring);
            if (seconds < 0) {
                std::fprintf(stderr, "stp_convergence_bench: no ping after the cut in the %s ring\n",
                             names[which]);
                return false;
            }
            took[which].push_back(seconds);
        }
    }
    const double unitMedian = Median(took[0]);
    const double bridgeMedian = Median(took[1]);
    std::printf("stp_convergence_bench\n");
    std::printf("  %-44s %10s %12s %8s\n", "figure", "unit ring", "bridge ring", "ratio");
    std::printf("  %-44s %10.1f %12.1f %8.2f\n", "A-B cut to restored ping, median s", unitMedian, bridgeMedian,
                bridgeMedian > 0 ? unitMedian / bridgeMedian : 0);
    std::printf("  %-44s %s / %s\n", "  runs, unit / bridge (s)", Listed(took[0]).c_str(), Listed(took[1]).c_str());
    std::fflush(stdout);
    return true;
}

}  // namespace

int main()
{
    struct sigaction action{};
    action.sa_handler = onStop_f;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP})
        sigaction(signal, &action, nullptr);
    stpRingT unitRing;
    stpRingT bridgeRing;
    StpRingBuild(unitRing, "scu", stpRingKindT::UNIT);
    StpRingBuild(bridgeRing, "scl", stpRingKindT::LINUX_BRIDGE);
    bool done = false;
    if (!unitRing.unit.missing.empty())
        std::fprintf(stderr, "stp_convergence_bench: %s\n", unitRing.unit.missing.c_str());
    else if (!unitRing.built || !bridgeRing.built)
        std::fprintf(stderr, "stp_convergence_bench: the %s ring could not be built\n",
                     unitRing.built ? "Linux bridge" : "unit");
    else
        done = Convergence(unitRing, bridgeRing);
    StpRingEnd(unitRing);
    StpRingEnd(bridgeRing);
    if (!done)
        return 1;
    stpReceiveRateT rate;
    if (stop_f || !StpReceiveRate(&rate))
        return 1;
    std::printf("  %-44s %10s %12s %8s\n", "BPDUs/s into port 1", "STP on", "STP off", "ratio");
    std::printf("  %-44s %10.0f %12.0f %8.2f\n", "default instance on 24 ports / trapped", rate.enabled, rate.off,
                rate.off > 0 ? rate.enabled / rate.off : 0);
    std::printf("  %-44s %llu / %llu of %llu sent\n", "  BPDUs counted, STP on / off",
                static_cast<unsigned long long>(rate.enabledCount), static_cast<unsigned long long>(rate.offCount),
                static_cast<unsigned long long>(rate.sent));
    // The in-process unit's exit handler ends the process without flushing.
    std::fflush(stdout);
    return 0;
}

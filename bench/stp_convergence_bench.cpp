// Spanning-tree convergence of a booted board-255 unit against the Linux
// bridge's 802.1D (as root): the ring of three of the spanning-tree peers
// checks (bridge A the root at 4096, bridge B at 8192 with its port to A at
// cost 1, the unit at 32768 blocking its port to B) against the same ring
// with a Linux bridge at 32768 in the unit's place, every timer short
// (forward delay 4, hello 1, max age 6). Each run cuts A-B and times the
// first ping from the host behind B to the host behind the third bridge
// (pinging every 0.1 s); then the ring closes again and settles. The median
// of RUNS runs for each ring, the rings' order alternating, and their ratio
// (unit ring / bridge ring). Then the same with RSTP over RSTP_RUNS runs:
// Open vSwitch bridges (RSTP, same priorities and addresses, forward delay
// 4, max age 6) take the Linux bridges' places in both rings, the unit goes
// to rapid mode, and every host's port is an edge port. Then the BPDU
// receive rate of board 255 booted in this process with the default
// instance enabled on 24 ports, as a ratio to the rate of the same blast
// trapped to the receive entry with spanning tree off
// (stp_receive_rate.cpp). One run, reported, never checked; a ring that
// does not settle or heal ends it with what the ring held then (SHOW STP
// and SHOW STP PORT of the unit's ring ports, each Linux bridge's `bridge
// link show` or each OVS bridge's `rstp/show`, the console's tail). The
// namespaces (all named "sc...") and the OVS daemons go at the end, also
// on a failure or Ctrl-C. With "rstp" only the RSTP rings run.
//
//   stp_convergence_bench [rstp]
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "bench_median.h"
#include "stp_peers.h"
#include "stp_receive_rate.h"
#include "stp_ring.h"
#include "stp_rstp_ovs.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t RUNS = 5;
// RSTP heals within a second, but when depends on when OVS's bridge B sees
// the cut: more runs for a steady median.
constexpr uint32_t RSTP_RUNS = 15;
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

// The host behind B reaches the third bridge's host: its ARP request, a
// broadcast, is answered. A unicast ping could still follow a bridge's
// address learnt while the ring was open (the kernel bridge keeps using an
// entry past its shortened ageing until its next clean-up, up to the
// normal ageing time later), which says nothing of the spanning tree.
bool Reaches(stpRingT &ring)
{
    return ring.hostB->Run({"arping", "-c", "1", "-w", "1", "-I", "eth0", STP_RING_HOST_C}, nullptr, 5s);
}

// The ring closed and settled: the third bridge blocks its port to B, A and
// B forward on every port and the host behind B reaches the third's host.
bool Settled(stpRingT &ring)
{
    return StpWaitFor(
        [&]() {
            return ThirdBlocks(ring) && StpRingBridgePortsIn(*ring.a, "forwarding") == 3 &&
                   StpRingBridgePortsIn(*ring.b, "forwarding") == 3 && Reaches(ring);
        },
        SETTLE_LIMIT);
}

// ---------------------------------------------------------------- RSTP

// The Open vSwitch daemons of a ring in RSTP: A, B and, for the Linux
// bridge ring, the third bridge C.
struct ovsRingT {
    std::vector<std::unique_ptr<TestOvs>> daemons;
    std::vector<std::string> bridges;  // each daemon's bridge
};

struct ovsBridgeT {
    const TestNetns *ns;
    const char *name;
    uint32_t priority;
    const char *mac;
    std::vector<std::string> ports;  // the host's port last
};

// The ring's Linux bridges give way to OVS bridges with RSTP at the same
// priorities and addresses (B's port to A again at cost 1), each in a
// daemon of its own in the bridge's namespace; hosts' ports are edge ports.
// A unit goes to rapid mode with its host's port an edge port too.
bool RstpRingMake(stpRingT &ring, ovsRingT &ovs, const std::string &tag)
{
    std::vector<ovsBridgeT> bridges = {{ring.a, "ovsa", 4096, STP_RING_A_MAC, {"u1", "ab", "ha"}},
                                       {ring.b, "ovsb", 8192, STP_RING_B_MAC, {"u2", "ba", "hb"}}};
    if (ring.kind == stpRingKindT::LINUX_BRIDGE)
        bridges.push_back({ring.c, "ovsc", 32768, STP_RING_C_MAC, {"ca", "cb", "hc"}});
    for (const ovsBridgeT &bridge : bridges) {
        const std::string directory =
            "/tmp/stp_convergence_bench." + std::to_string(getpid()) + "." + tag + "." + bridge.name;
        if (!bridge.ns->Run({"ip", "link", "del", "br0"}))
            return false;
        ovs.daemons.push_back(std::make_unique<TestOvs>(*bridge.ns, directory));
        ovs.bridges.push_back(bridge.name);
        TestOvs &daemon = *ovs.daemons.back();
        if (!daemon.Made() || !StpRstpOvsBridgeAdd(daemon, bridge.name, bridge.priority, bridge.mac, bridge.ports) ||
            !StpRstpOvsPortSet(daemon, bridge.ports.back(), "rstp-port-admin-edge=true"))
            return false;
    }
    if (!StpRstpOvsPortSet(*ovs.daemons[1], "ba", "rstp-path-cost=1"))
        return false;
    if (ring.kind != stpRingKindT::UNIT)
        return true;
    for (const char *command : {"set stp=default mode=rapid", "set stp=default port=3 edgeport=yes"})
        if (!FrontHostsHas(Console(ring, command), "Operation successful"))
            return false;
    return true;
}

bool OvsPortsIn(const TestOvs &ovs, const std::vector<std::string> &ports, const std::string &state)
{
    for (const std::string &port : ports)
        if (StpRstpOvsPortStatus(ovs, port, "rstp_port_state") != state)
            return false;
    return true;
}

// What an RSTP ring holds now: the ring's diagnostics, the unit's RSTP
// machine states and each OVS bridge's `rstp/show`.
std::string RstpDiagnostics(stpRingT &ring, const ovsRingT &ovs)
{
    std::string text = StpRingDiagnostics(ring);
    if (ring.kind == stpRingKindT::UNIT && ring.unit.booted)
        text += "\n--- unit machines:\n" + Console(ring, "show stp=default port=1,2,3 rstpstate");
    for (size_t n = 0; n < ovs.daemons.size(); ++n)
        text += "\n--- " + ovs.bridges[n] + ":\n" + StpRstpOvsShow(*ovs.daemons[n], ovs.bridges[n]);
    return text;
}

// The RSTP ring closed and settled: the third bridge's port to B is an
// alternate port, A and B forward on every port, and the hosts reach each
// other.
bool RstpSettled(stpRingT &ring, const ovsRingT &ovs)
{
    return StpWaitFor(
        [&]() {
            const bool alternate =
                ring.kind == stpRingKindT::UNIT
                    ? StpField(Console(ring, "show stp=default port=2"), "     RSTP Port Role") == "Alternate"
                    : StpRstpOvsPortStatus(*ovs.daemons[2], "cb", "rstp_port_role") == "Alternate";
            return alternate && OvsPortsIn(*ovs.daemons[0], {"u1", "ab", "ha"}, "Forwarding") &&
                   OvsPortsIn(*ovs.daemons[1], {"u2", "ba", "hb"}, "Forwarding") && Reaches(ring);
        },
        SETTLE_LIMIT);
}

// Cuts A-B and waits for the first reply of pings every 0.1 s from the host
// behind B to the host behind the third bridge; seconds, negative when none
// came within the limit. A ping that ends early (an ARP request of its
// unanswered while the ring heals counts as its one answer) starts again.
double CutToPing(stpRingT &ring)
{
    const auto cut = std::chrono::steady_clock::now();
    if (!ring.a->Run({"ip", "link", "set", "ab", "down"}))
        return -1;
    const auto deadline = cut + std::chrono::seconds(PING_LIMIT_SECONDS);
    for (auto now = cut; now < deadline && !stop_f; now = std::chrono::steady_clock::now()) {
        const auto left = std::chrono::ceil<std::chrono::seconds>(deadline - now);
        if (ring.hostB->Run({"ping", "-n", "-q", "-c", "1", "-i", "0.1", "-w", std::to_string(left.count()),
                             STP_RING_HOST_C},
                            nullptr, left + 5s))
            return std::chrono::duration<double>(std::chrono::steady_clock::now() - cut).count();
    }
    return -1;
}

std::string Listed(const std::vector<double> &values)
{
    std::string listed;
    char one[32];
    for (const double value : values) {
        std::snprintf(one, sizeof one, "%s%.2f", listed.empty() ? "" : " ", value);
        listed += one;
    }
    return listed;
}

using settledT = std::function<bool(stpRingT &)>;
using diagnosticsT = std::function<std::string(stpRingT &)>;

// Runs the cuts on both rings (the unit's first, then alternating), a first
// round only closing and settling them; false when a ring did not settle or
// a cut gave no ping, with the ring's diagnostics. Prints the figure's row.
bool Cuts(stpRingT *rings[2], const char *const names[2], const settledT &settled, const diagnosticsT &diagnostics,
          uint32_t runs, const char *figure)
{
    std::vector<double> took[2];
    for (uint32_t run = 0; run <= runs; ++run) {
        for (uint32_t k = 0; k < 2; ++k) {
            const uint32_t which = run % 2 ? 1 - k : k;
            stpRingT &ring = *rings[which];
            if (stop_f)
                return false;
            if (!ring.a->Run({"ip", "link", "set", "ab", "up"}) || !settled(ring)) {
                std::fprintf(stderr, "stp_convergence_bench: the %s ring did not settle%s\n", names[which],
                             diagnostics(ring).c_str());
                return false;
            }
            if (run == 0)
                continue;
            const double seconds = CutToPing(ring);
            if (seconds < 0) {
                std::fprintf(stderr, "stp_convergence_bench: no ping after the cut in the %s ring%s\n",
                             names[which], diagnostics(ring).c_str());
                return false;
            }
            took[which].push_back(seconds);
        }
    }
    const double unitMedian = BenchMedian(took[0]);
    const double otherMedian = BenchMedian(took[1]);
    std::printf("  %-44s %10.2f %12.2f %8.2f\n", figure, unitMedian, otherMedian,
                otherMedian > 0 ? unitMedian / otherMedian : 0);
    std::printf("  %-44s %s / %s\n", "  runs, unit / other (s)", Listed(took[0]).c_str(), Listed(took[1]).c_str());
    std::fflush(stdout);
    return true;
}

// The unit's spanning tree with the short timers, and the table's head.
bool Start(stpRingT &unitRing)
{
    if (!FrontHostsHas(Console(unitRing, "set stp=default forwarddelay=4 hellotime=1 maxage=6"),
                       "Operation successful") ||
        !FrontHostsHas(Console(unitRing, "enable stp=default"), "Operation successful")) {
        std::fprintf(stderr, "stp_convergence_bench: the unit's spanning tree did not start\n");
        return false;
    }
    std::printf("stp_convergence_bench\n");
    std::printf("  %-44s %10s %12s %8s\n", "figure", "unit ring", "other ring", "ratio");
    return true;
}

// 802.1D: the unit against three Linux bridges.
bool Convergence(stpRingT &unitRing, stpRingT &bridgeRing)
{
    stpRingT *rings[] = {&unitRing, &bridgeRing};
    const char *const names[] = {"unit", "Linux bridge"};
    return Cuts(rings, names, Settled, StpRingDiagnostics, RUNS, "802.1D: A-B cut to restored ping, median s");
}

// RSTP: the unit in rapid mode against three OVS bridges.
bool RstpConvergence(stpRingT &unitRing, stpRingT &bridgeRing, ovsRingT ovs[2])
{
    if (!StpRstpOvsMissing().empty()) {
        std::fprintf(stderr, "stp_convergence_bench: no RSTP case: %s\n", StpRstpOvsMissing().c_str());
        return true;
    }
    stpRingT *rings[] = {&unitRing, &bridgeRing};
    const char *const names[] = {"unit (RSTP)", "OVS"};
    for (uint32_t which = 0; which < 2; ++which) {
        if (!RstpRingMake(*rings[which], ovs[which], which == 0 ? "u" : "o")) {
            std::fprintf(stderr, "stp_convergence_bench: the %s ring could not be made\n", names[which]);
            return false;
        }
    }
    const auto settled = [&](stpRingT &ring) { return RstpSettled(ring, ovs[&ring == &unitRing ? 0 : 1]); };
    const auto diagnostics = [&](stpRingT &ring) { return RstpDiagnostics(ring, ovs[&ring == &unitRing ? 0 : 1]); };
    return Cuts(rings, names, settled, diagnostics, RSTP_RUNS, "RSTP: A-B cut to restored ping, median s");
}

}  // namespace

int main(int argc, char **argv)
{
    const bool rstpOnly = argc > 1 && std::string(argv[1]) == "rstp";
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
        done = Start(unitRing) && (rstpOnly || Convergence(unitRing, bridgeRing));
    ovsRingT ovs[2];
    if (done)
        done = RstpConvergence(unitRing, bridgeRing, ovs);
    for (ovsRingT &daemons : ovs)
        daemons.daemons.clear();
    StpRingEnd(unitRing);
    StpRingEnd(bridgeRing);
    if (!done)
        return 1;
    if (rstpOnly)
        return 0;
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

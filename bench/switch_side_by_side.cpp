// Switching of a booted unit side by side with the Linux bridge (STP off)
// and Open vSwitch's userspace datapath (datapath_type=netdev, when
// installed) on the same 24 veth ends, one host namespace on each front
// port (offloads off, GSO 1500), every port in VLAN 1 (as root). For each
// switch, h1 to h2: iperf3 TCP with 1 and 4 streams (2 s), a 2-second blast
// of 64-byte UDP frames (rate and loss, with the CPU of the switch's
// processes per frame and the frames per second per core of that CPU;
// Linux's bridge forwards in softirq, in no process), raw 60-byte frames
// each from a new source address to h2 (learning), broadcasts flooded to 2,
// 8 and 24 ports (the rest moved out of the flood domain: another VLAN, or
// out of the bridge) counted at h2, and `ping -i 0.01 -c 1000`. Then the
// routed rate h1 -> h3 from VLAN 10 to VLAN 20 against Linux ip_forward=1.
// Each rate is the median of 5 bounded runs; one run of the whole bench
// gives the ratios. Reported, never checked; everything is removed at the
// end, also on Ctrl-C.
//
//   switch_side_by_side
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forward_ovs.h"
#include "forward_raw.h"
#include "forward_rig.h"

namespace {

constexpr uint32_t HOSTS = 24;
constexpr uint32_t REPEATS = 5;
constexpr uint32_t TCP_SECONDS = 2;
constexpr uint32_t PINGS = 1000;
constexpr uint64_t LEARN_FRAMES = 12'000;
constexpr uint64_t FLOOD_LIMIT = 2'000'000;
constexpr double FLOOD_SECONDS = 1.0;
constexpr uint32_t FLOOD_SIZES[] = {24, 8, 2};
constexpr char H3_ROUTED[] = "198.18.20.10";

enum columnT { UNIT, BRIDGE, OVS, COLUMNS };
constexpr const char *COLUMN_NAMES[COLUMNS] = {"unit", "Linux bridge", "OVS netdev"};

// A figure's value per column (negative: not measured).
struct figureT {
    std::string name;
    double value[COLUMNS] = {-1, -1, -1};
};

std::vector<figureT> figures_f;

void put(const std::string &name, columnT column, double value)
{
    auto at = std::find_if(figures_f.begin(), figures_f.end(), [&](const figureT &f) { return f.name == name; });
    if (at == figures_f.end()) {
        figures_f.push_back({name});
        at = figures_f.end() - 1;
    }
    at->value[column] = value;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double repeatMedian(const std::function<double()> &run)
{
    std::vector<double> values;
    for (uint32_t n = 0; n < REPEATS && !forwardStop_f; ++n)
        values.push_back(run());
    return median(values);
}

// Moves the flood domain to the first `ports` front ports.
using floodShrinkT = std::function<bool(uint32_t from, uint32_t to)>;

// Every figure of one switch; `ticks` reads its processes' CPU (none for
// the bridge), `shrink` takes ports from..to out of the flood domain.
void measure(const forwardRigT &rig, columnT column, const std::function<long long()> &ticks,
             const floodShrinkT &shrink)
{
    const TestNetns &h1 = ForwardHost(rig, 1);
    const TestNetns &h2 = ForwardHost(rig, 2);
    const std::string address = ForwardHostAddress(2);
    forwardMacT h2Mac{};
    ForwardMacOf(h2, &h2Mac);
    ForwardPingMs(h1, address, 3, "0.2");

    put("TCP Mbit/s, 1 stream", column, repeatMedian([&] { return ForwardTcpMbit(h1, h2, address, 1, TCP_SECONDS); }));
    put("TCP Mbit/s, 4 streams", column,
        repeatMedian([&] { return ForwardTcpMbit(h1, h2, address, 4, TCP_SECONDS); }));

    std::vector<double> rates;
    std::vector<double> losses;
    uint64_t received = 0;
    double seconds = 0;
    const long long before = ticks ? ticks() : 0;
    for (uint32_t n = 0; n < REPEATS && !forwardStop_f; ++n) {
        forwardUdpT udp;
        if (!ForwardUdp(h1, h2, address, &udp))
            continue;
        rates.push_back(udp.rate);
        losses.push_back(100.0 * double(udp.sent - udp.received) / double(udp.sent));
        received += udp.received;
        seconds += double(udp.received) / udp.rate;
    }
    put("64-byte UDP frames/s", column, median(rates));
    put("  % of UDP frames lost", column, median(losses));
    const double cpu = ticks ? double(ticks() - before) / double(sysconf(_SC_CLK_TCK)) : 0;
    const bool timed = cpu > 0 && received > 0;
    put("  CPU us per UDP frame", column, timed ? 1e6 * cpu / double(received) : -1);
    put("  UDP frames/s per core", column, timed ? double(received) / cpu : -1);
    put("  cores busy during UDP", column, timed && seconds > 0 ? cpu / seconds : -1);

    static uint32_t sourceBase = 0x1000;
    put("learning: frames/s, new source each", column, repeatMedian([&] {
            forwardRawT raw;
            const bool done = ForwardRawBlast(h1, h2, h2Mac, sourceBase, LEARN_FRAMES, FLOOD_SECONDS, &raw);
            sourceBase += static_cast<uint32_t>(LEARN_FRAMES);
            return done && raw.seconds > 0 ? double(raw.received) / raw.seconds : 0;
        }));

    put("ping average ms (1000 at 10 ms)", column, ForwardPingMs(h1, address, PINGS, "0.01"));

    uint32_t members = HOSTS;
    for (const uint32_t size : FLOOD_SIZES) {
        if (forwardStop_f)
            return;
        if (size < members && !shrink(size + 1, members))
            continue;
        members = size;
        put("flood to " + std::to_string(size) + " ports: frames/s at h2", column, repeatMedian([&] {
                forwardRawT raw;
                return ForwardRawBlast(h1, h2, FORWARD_BROADCAST, 0, FLOOD_LIMIT, FLOOD_SECONDS, &raw) &&
                               raw.seconds > 0
                           ? double(raw.received) / raw.seconds
                           : 0;
            }));
    }
}

double routedRate(const forwardRigT &rig)
{
    ForwardPingMs(ForwardHost(rig, 1), H3_ROUTED, 3, "0.2");
    return repeatMedian([&] {
        forwardUdpT udp;
        return ForwardUdp(ForwardHost(rig, 1), ForwardHost(rig, 3), H3_ROUTED, &udp) ? udp.rate : 0;
    });
}

void report(double unitRouted, double linuxRouted, const std::string &ovsNote)
{
    std::printf("\n  %-40s", "figure (median of 5)");
    for (const char *name : COLUMN_NAMES)
        std::printf(" %14s", name);
    std::printf(" %10s %10s\n", "unit/bridge", "unit/OVS");
    for (const figureT &f : figures_f) {
        std::printf("  %-40s", f.name.c_str());
        for (const double value : f.value)
            value < 0 ? std::printf(" %14s", "-") : std::printf(" %14.3f", value);
        for (const columnT other : {BRIDGE, OVS})
            f.value[UNIT] > 0 && f.value[other] > 0 ? std::printf(" %10.2f", f.value[UNIT] / f.value[other])
                                                    : std::printf(" %10s", "-");
        std::printf("\n");
    }
    std::printf("  %-40s %14.0f %14.0f (Linux ip_forward=1) ratio %.2f\n", "routed VLAN 10 -> 20, UDP frames/s",
                unitRouted, linuxRouted, linuxRouted > 0 ? unitRouted / linuxRouted : 0);
    if (!ovsNote.empty())
        std::printf("\n  OVS column left out: %s\n", ovsNote.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **)
{
    if (argc > 1) {
        std::fprintf(stderr, "usage: switch_side_by_side\n");
        return 2;
    }
    ForwardStopHandle();
    forwardRigT rig;
    std::string why;
    if (!ForwardRigMake(&rig, HOSTS, &why) || !ForwardHostsAddress(rig, true, &why)) {
        std::fprintf(stderr, "switch_side_by_side: %s\n", why.c_str());
        return 1;
    }
    std::printf("switch_side_by_side: unit %s, namespaces %s ..., board %s\n", rig.unitId.c_str(),
                rig.unitNs->Name().c_str(), rig.board.c_str());
    std::fflush(stdout);
    std::vector<uint32_t> all;
    for (uint32_t port = 1; port <= HOSTS; ++port)
        all.push_back(port);

    if (!ForwardBridgeMake(rig, all, &why)) {
        std::fprintf(stderr, "switch_side_by_side: bridge: %s\n", why.c_str());
        return 1;
    }
    measure(rig, BRIDGE, nullptr, [&](uint32_t from, uint32_t to) {
        for (uint32_t port = from; port <= to; ++port)
            if (!rig.unitNs->Run({"ip", "link", "set", "fp" + std::to_string(port), "nomaster"}))
                return false;
        return true;
    });
    ForwardBridgeRemove(rig);

    std::string ovsNote = ForwardOvsMissing();
    if (ovsNote.empty() && !forwardStop_f) {
        ForwardOvs ovs(rig, all);
        if (ovs.Made(&ovsNote))
            measure(rig, OVS, [&] { return ovs.Ticks(); }, [&](uint32_t from, uint32_t to) {
                for (uint32_t port = from; port <= to; ++port)
                    if (!ovs.PortRemove(port))
                        return false;
                return true;
            });
    }

    double linuxRouted = 0;
    if (!forwardStop_f && ForwardRouterMake(rig, {{1, "198.18.10.1/24"}, {3, "198.18.20.1/24"}}, &why))
        linuxRouted = routedRate(rig);
    ForwardRouterRemove(rig, {1, 3});
    for (uint32_t h = 1; h <= HOSTS; ++h)
        ForwardHost(rig, h).Run({"ip", "neigh", "flush", "dev", "eth0"});
    if (forwardStop_f)
        return 1;

    if (!ForwardUnitBoot(&rig, &why)) {
        std::fprintf(stderr, "switch_side_by_side: the unit: %s\n", why.c_str());
        return 1;
    }
    // Every VLAN is made before the learning runs fill the forwarding
    // database, which a new VLAN needs an entry in.
    std::string refused = ForwardUnitVlansMake(&rig);
    ForwardCommand(&rig, "create vlan=v100 vid=100");
    measure(rig, UNIT, [&] { return ForwardUnitTicks(rig); }, [&](uint32_t from, uint32_t to) {
        const std::string said =
            ForwardCommand(&rig, "add vlan=100 port=" + std::to_string(from) + "-" + std::to_string(to));
        return !said.empty() && said.find("Error") == std::string::npos;
    });
    double unitRouted = 0;
    if (!forwardStop_f) {
        // Port 3 leaves the VLAN the flood runs moved it to.
        if (refused.empty() && ForwardCommand(&rig, "delete vlan=100 port=3").find("Error") != std::string::npos)
            refused = "port 3 stayed in VLAN 100";
        if (refused.empty())
            refused = ForwardUnitRouterMake(&rig);
        if (refused.empty())
            unitRouted = routedRate(rig);
        else
            std::fprintf(stderr, "switch_side_by_side: routed set-up: %s\n", refused.c_str());
    }
    report(unitRouted, linuxRouted, ovsNote);
    return forwardStop_f ? 1 : 0;
}

// Switching of a booted unit side by side with the Linux bridge (STP off)
// and Open vSwitch's userspace datapath (datapath_type=netdev, when
// installed) on the same 24 veth ends, one host namespace on each front
// port (offloads off, GSO 1500), every port in VLAN 1 (as root). For each
// switch, h1 to h2: iperf3 TCP with 1 and 4 streams (2 s), a 2-second blast
// of 64-byte UDP frames from several sender threads, each its own flow
// (rate and loss, with the CPU of the switch's processes per frame and the
// frames per second per core of that CPU; Linux's bridge forwards in
// softirq, in no process), the same blast with 128, 256, 512, 1024 and
// 1518-byte frames (rate only), raw 60-byte frames each from a new source
// address to h2 (learning), `ping -i 0.01 -c 200`, and broadcasts flooded
// to 24, 8 and 2 ports (the rest moved out of the flood domain: another
// VLAN, or out of the bridge) counted at h2. Then the routed rate h1 -> h3
// from VLAN 10 to VLAN 20, against Linux ip_forward=1 in the bridge's turn.
//
// Each run makes every switch afresh in turn (the unit booted, OVS started,
// the bridge made), measures it once and takes it away again; the order of
// the switches rotates from run to run. Each figure is the median over the
// runs (5 by default), each ratio the median of the runs' own ratios.
// With --load N as many busy loops run while measuring. Reported, never
// checked; everything is removed at the end, also on Ctrl-C. About 5
// minutes.
//
//   switch_side_by_side [--load N] [--senders N] [--runs N]
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "forward_raw.h"
#include "forward_rig.h"
#include "test_ovs.h"

namespace {

constexpr uint32_t HOSTS = 24;
constexpr uint32_t ROUTED_FROM = 1;
constexpr uint32_t TCP_SECONDS = 2;
constexpr uint32_t PINGS = 200;
constexpr uint64_t LEARN_FRAMES = 12'000;
constexpr uint64_t FLOOD_LIMIT = 2'000'000;
constexpr double FLOOD_SECONDS = 1.0;
constexpr uint32_t FLOOD_SIZES[] = {24, 8, 2};
// The frame sizes of the rate-only UDP blasts after the 64-byte one.
constexpr uint32_t UDP_FRAME_SIZES[] = {128, 256, 512, 1024, 1518};
constexpr char ROUTED_FIGURE[] = "routed VLAN 10 -> 20, UDP frames/s";

enum columnT { UNIT, BRIDGE, OVS, COLUMNS };
constexpr const char *COLUMN_NAMES[COLUMNS] = {"unit", "Linux bridge", "OVS netdev"};

// A figure's runs per column (negative: not measured in that run).
struct figureT {
    std::string name;
    std::vector<double> runs[COLUMNS];
};

std::vector<figureT> figures_f;
forwardOptionsT options_f;

void put(const std::string &name, columnT column, double value)
{
    auto at = std::find_if(figures_f.begin(), figures_f.end(), [&](const figureT &f) { return f.name == name; });
    if (at == figures_f.end()) {
        figures_f.push_back({name, {}});
        at = figures_f.end() - 1;
    }
    at->runs[column].push_back(value);
}

// Moves the flood domain to the first `ports` front ports.
using floodShrinkT = std::function<bool(uint32_t from, uint32_t to)>;

// Every figure of one switch, once; `ticks` reads its processes' CPU (none
// for the bridge), `shrink` takes ports from..to out of the flood domain.
void measure(const forwardRigT &rig, columnT column, const std::function<long long()> &ticks,
             const floodShrinkT &shrink)
{
    const TestNetns &h1 = ForwardHost(rig, 1);
    const TestNetns &h2 = ForwardHost(rig, 2);
    const std::string address = ForwardHostAddress(2);
    forwardMacT h2Mac{};
    ForwardMacOf(h2, &h2Mac);
    ForwardPingMs(h1, address, 3, "0.2");

    put("TCP Mbit/s, 1 stream", column, ForwardTcpMbit(h1, h2, address, 1, TCP_SECONDS));
    put("TCP Mbit/s, 4 streams", column, ForwardTcpMbit(h1, h2, address, 4, TCP_SECONDS));

    const long long before = ticks ? ticks() : 0;
    forwardUdpT udp;
    const bool blasted = ForwardUdp(h1, h2, address, static_cast<uint32_t>(options_f.senders), &udp);
    const double cpu = ticks ? double(ticks() - before) / double(sysconf(_SC_CLK_TCK)) : 0;
    put("64-byte UDP frames/s", column, blasted ? udp.rate : 0);
    put("  % of UDP frames lost", column, blasted ? 100.0 * double(udp.sent - udp.received) / double(udp.sent) : -1);
    const bool timed = blasted && cpu > 0;
    put("  CPU us per UDP frame", column, timed ? 1e6 * cpu / double(udp.received) : -1);
    put("  UDP frames/s per core", column, timed ? double(udp.received) / cpu : -1);
    put("  cores busy during UDP", column, timed ? cpu / (double(udp.received) / udp.rate) : -1);
    for (const uint32_t frameBytes : UDP_FRAME_SIZES) {
        forwardUdpT sized;
        const bool sent = ForwardUdp(h1, h2, address, static_cast<uint32_t>(options_f.senders), &sized, frameBytes);
        put(std::to_string(frameBytes) + "-byte UDP frames/s", column, sent ? sized.rate : 0);
    }

    static uint32_t sourceBase = 0x1000;
    forwardRawT learn;
    const bool learnt = ForwardRawBlast(h1, h2, h2Mac, sourceBase, LEARN_FRAMES, FLOOD_SECONDS, &learn);
    sourceBase += static_cast<uint32_t>(LEARN_FRAMES);
    put("learning: frames/s, new source each", column,
        learnt && learn.seconds > 0 ? double(learn.received) / learn.seconds : 0);

    put("ping average ms (200 at 10 ms)", column, ForwardPingMs(h1, address, PINGS, "0.01"));

    uint32_t members = HOSTS;
    for (const uint32_t size : FLOOD_SIZES) {
        if (forwardStop_f)
            return;
        const std::string name = "flood to " + std::to_string(size) + " ports: frames/s at h2";
        if (size < members && !shrink(size + 1, members)) {
            put(name, column, -1);
            continue;
        }
        members = size;
        forwardRawT raw;
        put(name, column,
            ForwardRawBlast(h1, h2, FORWARD_BROADCAST, 0, FLOOD_LIMIT, FLOOD_SECONDS, &raw) && raw.seconds > 0
                ? double(raw.received) / raw.seconds
                : 0);
    }
}

double routedRate(const forwardRigT &rig)
{
    ForwardPingMs(ForwardHost(rig, ROUTED_FROM), FORWARD_ROUTED_TARGET, 3, "0.2");
    forwardUdpT udp;
    return ForwardUdp(ForwardHost(rig, ROUTED_FROM), ForwardHost(rig, FORWARD_ROUTED_HOST), FORWARD_ROUTED_TARGET,
                      static_cast<uint32_t>(options_f.senders), &udp)
               ? udp.rate
               : 0;
}

void neighboursFlush(const forwardRigT &rig)
{
    for (uint32_t h = 1; h <= HOSTS; ++h)
        ForwardHost(rig, h).Run({"ip", "neigh", "flush", "dev", "eth0"});
}

std::vector<uint32_t> allPorts()
{
    std::vector<uint32_t> all;
    for (uint32_t port = 1; port <= HOSTS; ++port)
        all.push_back(port);
    return all;
}

// The bridge's turn, then Linux's routing on the same ends.
bool bridgeTurn(const forwardRigT &rig, std::string *why)
{
    if (!ForwardBridgeMake(rig, allPorts(), why)) {
        ForwardBridgeRemove(rig);
        return false;
    }
    measure(rig, BRIDGE, nullptr, [&](uint32_t from, uint32_t to) {
        for (uint32_t port = from; port <= to; ++port)
            if (!rig.unitNs->Run({"ip", "link", "set", "fp" + std::to_string(port), "nomaster"}))
                return false;
        return true;
    });
    ForwardBridgeRemove(rig);
    neighboursFlush(rig);
    const bool routed =
        !forwardStop_f &&
        ForwardRouterMake(rig, {{ROUTED_FROM, "198.18.10.1/24"}, {FORWARD_ROUTED_HOST, "198.18.20.1/24"}}, why);
    put(ROUTED_FIGURE, BRIDGE, routed ? routedRate(rig) : -1);
    ForwardRouterRemove(rig, {ROUTED_FROM, FORWARD_ROUTED_HOST});
    neighboursFlush(rig);
    return routed || forwardStop_f;
}

bool ovsTurn(const forwardRigT &rig, std::string *why)
{
    constexpr char OVS_BRIDGE[] = "fovs0";
    bool made = false;
    {
        TestOvs ovs(*rig.unitNs, rig.board + "/ovs");
        std::vector<std::string> ends;
        for (const uint32_t port : allPorts())
            ends.push_back("fp" + std::to_string(port));
        ::testing::AssertionResult done = ovs.Made();
        if (done)
            done = ovs.BridgeAdd(OVS_BRIDGE, ends);
        made = static_cast<bool>(done);
        *why = done.message();
        if (made)
            measure(rig, OVS, [&] { return ForwardProcessTicks(ovs.DaemonPid()); }, [&](uint32_t from, uint32_t to) {
                for (uint32_t port = from; port <= to; ++port)
                    if (!ovs.Vsctl({"del-port", OVS_BRIDGE, "fp" + std::to_string(port)}))
                        return false;
                return true;
            });
    }
    neighboursFlush(rig);
    return made;
}

// The unit's turn: booted afresh (an empty forwarding database), switched
// figures, then routed, then powered off.
bool unitTurn(forwardRigT *rig, std::string *why)
{
    if (!ForwardUnitBoot(rig, why))
        return false;
    // Every VLAN is made before the learning runs fill the forwarding
    // database, which a new VLAN needs an entry in.
    std::string refused = ForwardUnitVlansMake(rig);
    ForwardCommand(rig, "create vlan=v100 vid=100");
    measure(*rig, UNIT, [&] { return ForwardUnitTicks(*rig); }, [&](uint32_t from, uint32_t to) {
        const std::string said =
            ForwardCommand(rig, "add vlan=100 port=" + std::to_string(from) + "-" + std::to_string(to));
        return !said.empty() && said.find("Error") == std::string::npos;
    });
    // Port 3 leaves the VLAN the flood runs moved it to.
    if (refused.empty() &&
        ForwardCommand(rig, "delete vlan=100 port=" + std::to_string(FORWARD_ROUTED_HOST)).find("Error") !=
            std::string::npos)
        refused = "port 3 stayed in VLAN 100";
    if (refused.empty())
        refused = ForwardUnitRouterMake(rig, ROUTED_FROM);
    if (!refused.empty())
        std::fprintf(stderr, "switch_side_by_side: routed set-up: %s\n", refused.c_str());
    put(ROUTED_FIGURE, UNIT, refused.empty() && !forwardStop_f ? routedRate(*rig) : -1);
    ForwardUnitPowerOff(rig);
    neighboursFlush(*rig);
    return true;
}

// When and on how loaded a machine the run was made, for the figures'
// record: the UTC date and time, the load averages and the cores.
void runHeader()
{
    const std::time_t now = std::time(nullptr);
    char when[32] = "";
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M UTC", std::gmtime(&now));
    std::string load;
    std::ifstream averages("/proc/loadavg");
    std::string one, five, fifteen;
    if (averages >> one >> five >> fifteen)
        load = one + " " + five + " " + fifteen;
    std::printf("switch_side_by_side: %s, load average %s, %ld cores\n", when, load.empty() ? "unknown" : load.c_str(),
                sysconf(_SC_NPROCESSORS_ONLN));
}

void report(const std::string &ovsNote)
{
    std::printf("\nmedians of %d runs, %d UDP senders, %d busy loops; ratios are medians of each run's own\n",
                options_f.runs, options_f.senders, options_f.load);
    std::printf("\n  %-40s", "figure");
    for (const char *name : COLUMN_NAMES)
        std::printf(" %14s", name);
    std::printf(" %11s %10s\n", "unit/bridge", "unit/OVS");
    for (const figureT &f : figures_f) {
        std::printf("  %-40s", f.name.c_str());
        for (const std::vector<double> &runs : f.runs) {
            const double value = ForwardMedian(runs);
            value < 0 ? std::printf(" %14s", "-") : std::printf(" %14.3f", value);
        }
        for (const columnT other : {BRIDGE, OVS}) {
            const double ratio = ForwardRatioMedian(f.runs[UNIT], f.runs[other]);
            ratio > 0 ? std::printf(" %*.2f", other == BRIDGE ? 11 : 10, ratio)
                      : std::printf(" %*s", other == BRIDGE ? 11 : 10, "-");
        }
        std::printf("\n");
    }
    std::printf("  (the routed figure's bridge column is Linux ip_forward=1 on the same ends)\n");
    if (!ovsNote.empty())
        std::printf("\n  OVS column left out: %s\n", ovsNote.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    if (!ForwardOptionsParse(argc, argv, FORWARD_TAKES_SENDERS, &options_f)) {
        std::fprintf(stderr, "usage: switch_side_by_side [--load N] [--senders N] [--runs N]\n"
                             "  load 0 to %d busy loops (default 0), senders 1 to 16 (default 4),\n"
                             "  runs 1 to 15 (default 5)\n",
                     BENCH_LOAD_MAX);
        return 2;
    }
    ForwardStopHandle();
    runHeader();
    forwardRigT rig;
    std::string why;
    if (!ForwardRigMake(&rig, HOSTS, &why) || !ForwardHostsAddress(rig, ROUTED_FROM, &why)) {
        std::fprintf(stderr, "switch_side_by_side: %s\n", why.c_str());
        return 1;
    }
    std::printf("switch_side_by_side: unit %s, namespaces %s ..., board %s\n", rig.unitId.c_str(),
                rig.unitNs->Name().c_str(), rig.board.c_str());
    std::fflush(stdout);
    const std::string ovsNote = TestOvsMissing();
    std::vector<columnT> order = {BRIDGE, UNIT};
    if (ovsNote.empty())
        order.insert(order.begin() + 1, OVS);

    const benchLoadT load(options_f.load);
    for (int run = 0; run < options_f.runs && !forwardStop_f; ++run) {
        std::printf("run %d:", run + 1);
        for (const columnT column : order) {
            std::printf(" %s", COLUMN_NAMES[column]);
            std::fflush(stdout);
            const bool done = column == UNIT     ? unitTurn(&rig, &why)
                              : column == BRIDGE ? bridgeTurn(rig, &why)
                                                 : ovsTurn(rig, &why);
            if (!done) {
                std::fprintf(stderr, "\nswitch_side_by_side: %s: %s\n", COLUMN_NAMES[column], why.c_str());
                return 1;
            }
            if (forwardStop_f)
                return 1;
        }
        std::printf("\n");
        std::rotate(order.begin(), order.begin() + 1, order.end());
    }
    report(ovsNote);
    return forwardStop_f ? 1 : 0;
}

// Forwarding of a booted unit against Linux on the same wires, and both
// against the rig's own ceiling (as root). Hosts h1 (198.18.1.10/24), h2
// (198.18.1.20/24), h3 (198.18.20.10/24) and h4 (198.18.10.10/24) sit on
// front ports 1 to 4; h1 and h2 are also joined straight by a veth pair of
// their own (198.18.2.10 and .20), the ceiling: the same senders to the
// same receiver with no switch between. Switched, h1 to h2: through a Linux
// bridge holding the unit-side ends of ports 1 and 2, or through the unit
// with those ports in the default VLAN. Routed, h4 to h3: through Linux
// IPv4 forwarding in the unit's namespace (198.18.10.1 and 198.18.20.1 on
// the two ends), or through the unit with port 4 in VLAN 10 and port 3 in
// VLAN 20 and those addresses on its VLAN interfaces.
//
// Each run measures every path: a 2-second blast of 64-byte UDP frames
// from several sender threads (each its own socket, so its own flow: the
// Linux figure is the bridge's, not one sender's), the same of 1518-byte
// frames, iperf3 TCP with 1 and 4 streams (2 s each), 1,000 pings 10 ms
// apart and 1,000 back to back (ping -A: each as soon as the last reply
// came), each with its median and 99th percentile round trip; for the
// unit also the CPU time of all its processes per million frames received
// in each blast, from /proc. The unit is booted for its half of a run and
// powered off for Linux's, the half that comes first alternating from run
// to run. Each figure is the
// median over the runs (5 by default) and each ratio the median of the
// runs' own ratios, unit against its Linux peer and each path against the
// ceiling. Reported, never checked. With --load N as many busy loops run
// while measuring. Everything (the unit, namespaces, veths, the board
// directory) is removed at the end, also on Ctrl-C. With --console the
// unit's console of the last run (with its VLAN, IP route, ARP and chip IP
// tables) goes to standard error at the end. About 10 minutes.
//
//   forward_bench [--load N] [--senders N] [--runs N] [--console]
#include <unistd.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "forward_rig.h"

namespace {

constexpr uint32_t HOSTS = 4;
constexpr uint32_t SWITCHED_TO = 2;
constexpr uint32_t ROUTED_FROM = 4;
constexpr uint32_t TCP_SECONDS = 2;
constexpr uint32_t PINGS = 1000;
constexpr uint32_t LARGE_FRAME = 1518;
constexpr char PING_INTERVAL[] = "0.01";
constexpr char H2[] = "198.18.1.20";
constexpr char DIRECT_FROM[] = "198.18.2.10/24";
constexpr char DIRECT_TO[] = "198.18.2.20/24";
constexpr char DIRECT_TARGET[] = "198.18.2.20";

// One run's figures of one path (negative: not measured).
struct sampleT {
    double udp = -1;  // 64-byte frames/s received
    double offered = -1;
    double lostPercent = -1;
    double udpLarge = -1;  // 1518-byte frames/s received
    double offeredLarge = -1;
    double tcp1 = -1;  // Mbit/s
    double tcp4 = -1;
    double pingP50Ms = -1;
    double pingP99Ms = -1;
    double backToBackP50Ms = -1;  // ping -A
    double backToBackP99Ms = -1;
    double cpuSecondsPerMframe = -1;  // the unit only, 64-byte frames
    double cpuSecondsPerMframeLarge = -1;  // and 1518-byte frames
};

enum pathT { CEILING, BRIDGE, UNIT_SWITCHED, IP_FORWARD, UNIT_ROUTED, PATHS };

struct benchT {
    forwardRigT rig;
    forwardOptionsT options;
    std::vector<sampleT> samples[PATHS];
};

// The unit's CPU seconds per million frames received, from its ticks
// since `ticks`.
double cpuSecondsPerMframe(const forwardRigT &rig, long long ticks, uint64_t received)
{
    return double(ForwardUnitTicks(rig) - ticks) / double(sysconf(_SC_CLK_TCK)) / (double(received) / 1e6);
}

// Every figure of one path from `from` to `address` in host `to`; for the
// unit, its processes' CPU over the UDP blast.
sampleT measure(benchT *bench, uint32_t from, uint32_t to, const std::string &address, bool unit)
{
    sampleT sample;
    const TestNetns &sender = ForwardHost(bench->rig, from);
    const TestNetns &target = ForwardHost(bench->rig, to);
    // ARP and the forwarding tables settle before anything is timed.
    ForwardPingMs(sender, address, 3, "0.2");
    const uint32_t senders = static_cast<uint32_t>(bench->options.senders);
    long long ticks = unit ? ForwardUnitTicks(bench->rig) : 0;
    forwardUdpT udp;
    if (ForwardUdp(sender, target, address, senders, &udp)) {
        sample.udp = udp.rate;
        sample.offered = udp.offered;
        sample.lostPercent = 100.0 * double(udp.sent - udp.received) / double(udp.sent);
        if (unit)
            sample.cpuSecondsPerMframe = cpuSecondsPerMframe(bench->rig, ticks, udp.received);
    }
    if (forwardStop_f)
        return sample;
    ticks = unit ? ForwardUnitTicks(bench->rig) : 0;
    if (ForwardUdp(sender, target, address, senders, &udp, LARGE_FRAME)) {
        sample.udpLarge = udp.rate;
        sample.offeredLarge = udp.offered;
        if (unit)
            sample.cpuSecondsPerMframeLarge = cpuSecondsPerMframe(bench->rig, ticks, udp.received);
    }
    if (forwardStop_f)
        return sample;
    sample.tcp1 = ForwardTcpMbit(sender, target, address, 1, TCP_SECONDS);
    sample.tcp4 = ForwardTcpMbit(sender, target, address, 4, TCP_SECONDS);
    if (forwardStop_f)
        return sample;
    const forwardPingT ping = ForwardPingPercentiles(sender, address, PINGS, PING_INTERVAL);
    sample.pingP50Ms = ping.p50Ms;
    sample.pingP99Ms = ping.p99Ms;
    const forwardPingT backToBack = ForwardPingPercentiles(sender, address, PINGS, nullptr);
    sample.backToBackP50Ms = backToBack.p50Ms;
    sample.backToBackP99Ms = backToBack.p99Ms;
    return sample;
}

// The neighbours each host learnt on the way are forgotten between halves.
void neighboursFlush(const forwardRigT &rig)
{
    for (uint32_t h = 1; h <= HOSTS; ++h)
        ForwardHost(rig, h).Run({"ip", "neigh", "flush", "dev", "eth0"});
}

// Linux's half of a run: the ceiling, the bridge and IP forwarding.
bool linuxHalf(benchT *bench, std::string *why)
{
    const forwardRigT &rig = bench->rig;
    const std::vector<std::pair<uint32_t, std::string>> routerPorts = {{ROUTED_FROM, "198.18.10.1/24"},
                                                                       {FORWARD_ROUTED_HOST, "198.18.20.1/24"}};
    const bool made = ForwardBridgeMake(rig, {1, SWITCHED_TO}, why) && ForwardRouterMake(rig, routerPorts, why);
    if (made) {
        bench->samples[CEILING].push_back(measure(bench, 1, SWITCHED_TO, DIRECT_TARGET, false));
        bench->samples[BRIDGE].push_back(measure(bench, 1, SWITCHED_TO, H2, false));
        bench->samples[IP_FORWARD].push_back(measure(bench, ROUTED_FROM, FORWARD_ROUTED_HOST, FORWARD_ROUTED_TARGET, false));
    }
    ForwardBridgeRemove(rig);
    ForwardRouterRemove(rig, {ROUTED_FROM, FORWARD_ROUTED_HOST});
    neighboursFlush(rig);
    return made;
}

// The unit's half: booted, the routed ports set up, both paths measured,
// powered off again (after the console is shown, when asked).
bool unitHalf(benchT *bench, bool last, std::string *why)
{
    forwardRigT &rig = bench->rig;
    if (!ForwardUnitBoot(&rig, why))
        return false;
    *why = ForwardUnitVlansMake(&rig);
    if (why->empty())
        *why = ForwardUnitRouterMake(&rig, ROUTED_FROM);
    if (!why->empty())
        return false;
    bench->samples[UNIT_SWITCHED].push_back(measure(bench, 1, SWITCHED_TO, H2, true));
    bench->samples[UNIT_ROUTED].push_back(measure(bench, ROUTED_FROM, FORWARD_ROUTED_HOST, FORWARD_ROUTED_TARGET, true));
    if (last && bench->options.console) {
        for (const char *line : {"show vlan", "show ip route", "show ip arp", "show switch table=ip"})
            ForwardCommand(&rig, line);
        std::fprintf(stderr, "%s\n", SystemOutputGet(rig.launcher.get()).c_str());
    }
    ForwardUnitPowerOff(&rig);
    neighboursFlush(rig);
    return true;
}

void runLine(uint32_t run, bool unitFirst, const benchT &bench)
{
    std::printf("run %u (%s first):", run + 1, unitFirst ? "unit" : "Linux");
    const char *names[PATHS] = {"ceiling", "bridge", "unit switched", "ip_forward", "unit routed"};
    for (int path = 0; path < PATHS; ++path)
        if (bench.samples[path].size() > run)
            std::printf(" %s %.0f", names[path], bench.samples[path][run].udp);
    std::printf(" frames/s\n");
    std::fflush(stdout);
}

// One figure's medians for the unit, its Linux peer and the ceiling, with
// the ratios when `ratios`.
void row(const char *name, const benchT &bench, pathT unit, pathT peer, double sampleT::*figure,
         const char *format, bool ratios = true)
{
    const std::vector<double> ours = ForwardFigureOf(bench.samples[unit], figure);
    const std::vector<double> theirs = ForwardFigureOf(bench.samples[peer], figure);
    const std::vector<double> ceiling = ForwardFigureOf(bench.samples[CEILING], figure);
    char unitText[32];
    char linuxText[32];
    char ceilingText[32];
    std::snprintf(unitText, sizeof unitText, format, ForwardMedian(ours));
    std::snprintf(linuxText, sizeof linuxText, format, ForwardMedian(theirs));
    std::snprintf(ceilingText, sizeof ceilingText, format, ForwardMedian(ceiling));
    if (!ratios) {
        std::printf("  %-32s %12s %12s %8s %12s\n", name, unitText, linuxText, "", ceilingText);
        return;
    }
    std::printf("  %-32s %12s %12s %8.2f %12s %9.2f %10.2f\n", name, unitText, linuxText,
                ForwardRatioMedian(ours, theirs), ceilingText, ForwardRatioMedian(ours, ceiling),
                ForwardRatioMedian(theirs, ceiling));
}

void report(const benchT &bench)
{
    const uint32_t runs = static_cast<uint32_t>(bench.samples[UNIT_SWITCHED].size());
    std::printf("\nmedians of %u runs, %d UDP senders, %d busy loops; ratios are medians of each run's own\n", runs,
                bench.options.senders, bench.options.load);
    for (const auto &[name, unit, peer, peerName] :
         {std::tuple{"switched h1 -> h2 (VLAN 1)", UNIT_SWITCHED, BRIDGE, "Linux bridge"},
          std::tuple{"routed h4 -> h3 (VLAN 10 -> 20)", UNIT_ROUTED, IP_FORWARD, "ip_forward"}}) {
        std::printf("\n%s\n  %-32s %12s %12s %8s %12s %9s %10s\n", name, "figure", "unit", peerName, "ratio",
                    "ceiling", "unit/ceil", "Linux/ceil");
        row("64-byte UDP frames/s received", bench, unit, peer, &sampleT::udp, "%.0f");
        row("  frames/s offered", bench, unit, peer, &sampleT::offered, "%.0f", false);
        row("  % of offered frames lost", bench, unit, peer, &sampleT::lostPercent, "%.1f", false);
        row("1518-byte UDP frames/s received", bench, unit, peer, &sampleT::udpLarge, "%.0f");
        row("  frames/s offered", bench, unit, peer, &sampleT::offeredLarge, "%.0f", false);
        row("TCP Mbit/s (iperf3, 1 stream)", bench, unit, peer, &sampleT::tcp1, "%.1f");
        row("TCP Mbit/s (iperf3, 4 streams)", bench, unit, peer, &sampleT::tcp4, "%.1f");
        row("ping p50 ms (1000 at 10 ms)", bench, unit, peer, &sampleT::pingP50Ms, "%.3f");
        row("ping p99 ms (1000 at 10 ms)", bench, unit, peer, &sampleT::pingP99Ms, "%.3f");
        row("ping p50 ms (1000 back to back)", bench, unit, peer, &sampleT::backToBackP50Ms, "%.3f");
        row("ping p99 ms (1000 back to back)", bench, unit, peer, &sampleT::backToBackP99Ms, "%.3f");
        for (const auto &[label, figure] :
             {std::pair{"unit CPU s per M frames, 64 B", &sampleT::cpuSecondsPerMframe},
              std::pair{"unit CPU s per M frames, 1518 B", &sampleT::cpuSecondsPerMframeLarge}})
            std::printf("  %-32s %12.3f %12s\n", label, ForwardMedian(ForwardFigureOf(bench.samples[unit], figure)),
                        "(in softirq)");
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    benchT bench;
    if (!ForwardOptionsParse(argc, argv, FORWARD_TAKES_SENDERS | FORWARD_TAKES_CONSOLE, &bench.options)) {
        std::fprintf(stderr, "usage: forward_bench [--load N] [--senders N] [--runs N] [--console]\n"
                             "  load 0 to %d busy loops (default 0), senders 1 to 16 (default 4),\n"
                             "  runs 1 to 15 (default 5)\n",
                     BENCH_LOAD_MAX);
        return 2;
    }
    ForwardStopHandle();
    forwardRigT &rig = bench.rig;
    std::string why;
    if (!ForwardRigMake(&rig, HOSTS, &why) || !ForwardHostsAddress(rig, ROUTED_FROM, &why) ||
        !ForwardDirectMake(&rig, 1, DIRECT_FROM, SWITCHED_TO, DIRECT_TO, &why)) {
        std::fprintf(stderr, "forward_bench: %s\n", why.c_str());
        return 1;
    }
    std::printf("forward_bench: unit %s, namespaces %s ..., board %s\n", rig.unitId.c_str(),
                rig.unitNs->Name().c_str(), rig.board.c_str());
    std::fflush(stdout);

    const benchLoadT load(bench.options.load);
    for (uint32_t run = 0; run < static_cast<uint32_t>(bench.options.runs) && !forwardStop_f; ++run) {
        const bool unitFirst = run % 2 == 1;
        const bool last = run + 1 == static_cast<uint32_t>(bench.options.runs);
        for (const bool unitNow : {unitFirst, !unitFirst}) {
            const bool done = unitNow ? unitHalf(&bench, last, &why) : linuxHalf(&bench, &why);
            if (!done) {
                std::fprintf(stderr, "forward_bench: %s: %s\n", unitNow ? "the unit" : "Linux", why.c_str());
                return 1;
            }
            if (forwardStop_f)
                return 1;
        }
        runLine(run, unitFirst, bench);
    }
    report(bench);
    return forwardStop_f ? 1 : 0;
}

// Forwarding of a booted unit against Linux on the same wires (as root).
// Hosts h1 (198.18.1.10/24 and 198.18.10.10/24), h2 (198.18.1.20/24) and h3
// (198.18.20.10/24) sit on front ports 1, 2 and 3. Switched, h1 to h2: first
// through a Linux bridge holding the unit-side veth ends, then through the
// unit with every port in the default VLAN. Routed, h1 to h3: first through
// Linux IPv4 forwarding in the unit's namespace (198.18.10.1 and
// 198.18.20.1 on the two ends), then through the unit with port 1 in VLAN 10
// and port 3 in VLAN 20 and those addresses on its VLAN interfaces. Each
// path gets a 2-second blast of 64-byte UDP frames (one sender), a 3-second
// iperf3 TCP run and 200 pings 10 ms apart; for the unit also the CPU time
// of all its processes per million frames received, from /proc. Printed
// with Linux's figure and the ratio; reported, never checked. Everything
// (the unit, namespaces, veths, the board directory) is removed at the end,
// also on Ctrl-C. With --console the unit's console (with its VLAN, IP
// route, ARP and chip IP tables after the routed runs) goes to standard
// error at the end.
//
//   forward_bench [--console]
#include <unistd.h>

#include <cstdio>
#include <string>

#include "forward_rig.h"

namespace {

constexpr uint32_t HOSTS = 3;
constexpr uint32_t TCP_SECONDS = 3;
constexpr uint32_t PINGS = 200;
constexpr char PING_INTERVAL[] = "0.01";
constexpr char H2[] = "198.18.1.20";
constexpr char H3[] = "198.18.20.10";

struct pathT {
    forwardUdpT udp;
    double tcpMbit = 0;
    double pingMs = -1;
    double pingLost = 100;
    double cpuSecondsPerMframe = -1;  // the unit only
};

// The three runs over one path from h1 to `address` in host `to`; for the
// unit, its processes' CPU over the UDP blast.
pathT measure(const forwardRigT &rig, uint32_t to, const std::string &address, bool unit)
{
    pathT path;
    const TestNetns &from = ForwardHost(rig, 1);
    const TestNetns &target = ForwardHost(rig, to);
    // ARP and the forwarding tables settle before anything is timed.
    ForwardPingMs(from, address, 3, "0.2");
    const long long ticks = unit ? ForwardUnitTicks(rig) : 0;
    if (ForwardUdp(from, target, address, &path.udp) && unit)
        path.cpuSecondsPerMframe = double(ForwardUnitTicks(rig) - ticks) / double(sysconf(_SC_CLK_TCK)) /
                                   (double(path.udp.received) / 1e6);
    if (forwardStop_f)
        return path;
    path.tcpMbit = ForwardTcpMbit(from, target, address, 1, TCP_SECONDS);
    if (forwardStop_f)
        return path;
    path.pingMs = ForwardPingMs(from, address, PINGS, PING_INTERVAL, &path.pingLost);
    return path;
}

double ratio(double ours, double theirs) { return ours > 0 && theirs > 0 ? ours / theirs : 0; }

void report(const char *name, const pathT &unit, const pathT &linux)
{
    std::printf("\n%s\n", name);
    std::printf("  %-34s %14s %14s %8s\n", "figure", "unit", "Linux", "ratio");
    std::printf("  %-34s %14.0f %14.0f %8.2f\n", "64-byte UDP frames/s received", unit.udp.rate, linux.udp.rate,
                ratio(unit.udp.rate, linux.udp.rate));
    std::printf("  %-34s %14.0f %14.0f\n", "  frames/s offered by the sender", unit.udp.offered, linux.udp.offered);
    std::printf("  %-34s %14.1f %14.1f\n", "  % of offered frames lost",
                unit.udp.sent ? 100.0 * double(unit.udp.sent - unit.udp.received) / double(unit.udp.sent) : 100.0,
                linux.udp.sent ? 100.0 * double(linux.udp.sent - linux.udp.received) / double(linux.udp.sent) : 100.0);
    std::printf("  %-34s %14.1f %14.1f %8.2f\n", "TCP Mbit/s (iperf3, 1 stream)", unit.tcpMbit, linux.tcpMbit,
                ratio(unit.tcpMbit, linux.tcpMbit));
    std::printf("  %-34s %14.3f %14.3f %8.2f\n", "ping average ms (200 at 10 ms)", unit.pingMs, linux.pingMs,
                ratio(unit.pingMs, linux.pingMs));
    std::printf("  %-34s %14.1f %14.1f\n", "  % of pings lost", unit.pingLost, linux.pingLost);
    std::printf("  %-34s %14.3f %14s\n", "unit CPU s per million frames", unit.cpuSecondsPerMframe,
                "(in softirq)");
    std::fflush(stdout);
}

// The neighbours each host learnt on the way are forgotten between paths.
void neighboursFlush(const forwardRigT &rig)
{
    for (uint32_t h = 1; h <= HOSTS; ++h)
        ForwardHost(rig, h).Run({"ip", "neigh", "flush", "dev", "eth0"});
}

}  // namespace

int main(int argc, char **argv)
{
    const bool console = argc == 2 && std::string(argv[1]) == "--console";
    if (argc > 1 && !console) {
        std::fprintf(stderr, "usage: forward_bench [--console]\n");
        return 2;
    }
    ForwardStopHandle();
    forwardRigT rig;
    std::string why;
    if (!ForwardRigMake(&rig, HOSTS, &why) || !ForwardHostsAddress(rig, true, &why)) {
        std::fprintf(stderr, "forward_bench: %s\n", why.c_str());
        return 1;
    }
    std::printf("forward_bench: unit %s, namespaces %s ..., board %s\n", rig.unitId.c_str(),
                rig.unitNs->Name().c_str(), rig.board.c_str());
    std::fflush(stdout);

    pathT linuxSwitched;
    pathT linuxRouted;
    if (!ForwardBridgeMake(rig, {1, 2}, &why)) {
        std::fprintf(stderr, "forward_bench: bridge: %s\n", why.c_str());
        return 1;
    }
    linuxSwitched = measure(rig, 2, H2, false);
    ForwardBridgeRemove(rig);
    neighboursFlush(rig);
    if (!forwardStop_f && !ForwardRouterMake(rig, {{1, "198.18.10.1/24"}, {3, "198.18.20.1/24"}}, &why)) {
        std::fprintf(stderr, "forward_bench: router: %s\n", why.c_str());
        return 1;
    }
    if (!forwardStop_f)
        linuxRouted = measure(rig, 3, H3, false);
    ForwardRouterRemove(rig, {1, 3});
    neighboursFlush(rig);
    if (forwardStop_f)
        return 1;

    if (!ForwardUnitBoot(&rig, &why)) {
        std::fprintf(stderr, "forward_bench: the unit: %s\n", why.c_str());
        return 1;
    }
    const pathT unitSwitched = measure(rig, 2, H2, true);
    report("switched h1 -> h2 (VLAN 1; Linux bridge)", unitSwitched, linuxSwitched);
    if (forwardStop_f)
        return 1;
    neighboursFlush(rig);
    std::string refused = ForwardUnitVlansMake(&rig);
    if (refused.empty())
        refused = ForwardUnitRouterMake(&rig);
    if (!refused.empty()) {
        std::fprintf(stderr, "forward_bench: routed set-up: %s\n", refused.c_str());
        return 1;
    }
    const pathT unitRouted = measure(rig, 3, H3, true);
    report("routed h1 -> h3 (VLAN 10 -> 20; Linux ip_forward=1)", unitRouted, linuxRouted);
    if (console) {
        for (const char *line : {"show vlan", "show ip route", "show ip arp", "show switch table=ip"})
            ForwardCommand(&rig, line);
        std::fprintf(stderr, "%s\n", SystemOutputGet(&rig.launcher).c_str());
        for (const auto &[host, gateway] : {std::pair{1u, "198.18.10.1"}, std::pair{3u, "198.18.20.1"}}) {
            std::string said;
            ForwardHost(rig, host).Run({"ping", "-n", "-c", "2", "-W", "1", gateway}, &said);
            std::string neighbours;
            ForwardHost(rig, host).Run({"ip", "neigh", "show"}, &neighbours);
            std::fprintf(stderr, "h%u:\n%s%s\n", host, said.c_str(), neighbours.c_str());
        }
    }
    return forwardStop_f ? 1 : 0;
}

// IPv4 routes into the chip layer's hardware tables (as root for the
// reference): board 255's chip layer over the switch-chip model in step
// mode after its IPv4 post-initialisation (the real search lists, tables
// sized for 128K prefixes and the model's 8K next hops), 100,000 /32
// prefixes of 198.18.0.0/15 added with swmxIp4InternalRouteAdd and deleted
// again, with 1, 10 and 1000 prefixes sharing each next hop; and 10,000 of
// them given a second path (an ECMP group of 2) and losing it again. The
// reference loads the same routes into a namespace's Linux table with
// `ip -batch` (routes through a veth end holding 198.18.0.0/15) and takes
// them out again the same way. One run, reported, never checked.
//
//   route_hw_bench
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>

#include "route_hw_unit.h"
#include "test_netns.h"

namespace {

using routeClockT = std::chrono::steady_clock;

constexpr uint32_t ROUTES = 100'000;
constexpr uint32_t ECMP_ROUTES = 10'000;
constexpr uint32_t BASE = Ip4(198, 18, 0, 0);
constexpr uint32_t SHARES[] = {1, 10, 1000};
constexpr uint32_t VID = 20;
constexpr auto BATCH_LIMIT = std::chrono::seconds(120);

std::string dotted(uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string(address >> 16 & 0xFF) + "." +
           std::to_string(address >> 8 & 0xFF) + "." + std::to_string(address & 0xFF);
}

// The next hop of route i when `share` routes use each: addresses from the
// top of 198.19.255.254 down, below the prefixes' range.
uint32_t nextHopOf(uint32_t i, uint32_t share) { return Ip4(198, 19, 255, 254) - i / share; }

struct timesT {
    double add = 0;
    double remove = 0;
    uint32_t refused = 0;
};

timesT hardware_f(uint32_t share)
{
    timesT t;
    uint8_t mac[6] = {0x02, 0x00, 0, 0, 0, 0};
    auto start = routeClockT::now();
    for (uint32_t i = 0; i < ROUTES; ++i) {
        const uint32_t hop = nextHopOf(i, share);
        mac[2] = uint8_t(hop >> 24), mac[3] = uint8_t(hop >> 16), mac[4] = uint8_t(hop >> 8), mac[5] = uint8_t(hop);
        if (swmxIp4InternalRouteAdd(BASE + i, 0xFFFFFFFF, hop, mac, VID, routeBenchUnitT::Port4()) != 0)
            ++t.refused;
    }
    t.add = std::chrono::duration<double>(routeClockT::now() - start).count();
    start = routeClockT::now();
    for (uint32_t i = 0; i < ROUTES; ++i)
        swmxIp4InternalRouteDelete(BASE + i, 0xFFFFFFFF, nextHopOf(i, share));
    t.remove = std::chrono::duration<double>(routeClockT::now() - start).count();
    return t;
}

timesT hardwareEcmp_f()
{
    timesT t;
    const uint8_t first[6] = {0x02, 0, 0, 0, 0x20, 0x05};
    const uint8_t second[6] = {0x02, 0, 0, 0, 0x20, 0x06};
    const uint32_t one = Ip4(198, 19, 255, 254);
    const uint32_t two = Ip4(198, 19, 255, 253);
    for (uint32_t i = 0; i < ECMP_ROUTES; ++i)
        swmxIp4InternalRouteAdd(BASE + i, 0xFFFFFFFF, one, first, VID, routeBenchUnitT::Port4());
    auto start = routeClockT::now();
    for (uint32_t i = 0; i < ECMP_ROUTES; ++i)
        if (swmxIp4InternalRouteAdd(BASE + i, 0xFFFFFFFF, two, second, VID, routeBenchUnitT::Port4()) != 0)
            ++t.refused;
    t.add = std::chrono::duration<double>(routeClockT::now() - start).count();
    start = routeClockT::now();
    for (uint32_t i = 0; i < ECMP_ROUTES; ++i)
        swmxIp4InternalRouteDelete(BASE + i, 0xFFFFFFFF, two);
    t.remove = std::chrono::duration<double>(routeClockT::now() - start).count();
    for (uint32_t i = 0; i < ECMP_ROUTES; ++i)
        swmxIp4InternalRouteDelete(BASE + i, 0xFFFFFFFF, one);
    return t;
}

// One `ip -batch` file run in the namespace (at most BATCH_LIMIT); its
// seconds, -1 when it failed or ran out of time.
double batch_f(const TestNetns &ns, const std::string &path, const std::string &text)
{
    std::ofstream(path) << text;
    const auto start = routeClockT::now();
    const bool done = ns.Run({"ip", "-batch", path}, nullptr, BATCH_LIMIT);
    const double seconds = std::chrono::duration<double>(routeClockT::now() - start).count();
    std::remove(path.c_str());
    return done ? seconds : -1;
}

timesT linux_f(const TestNetns &ns, const std::string &path, uint32_t share)
{
    std::string add;
    std::string remove;
    for (uint32_t i = 0; i < ROUTES; ++i) {
        // onlink: a next hop inside the range is a gateway all the same.
        const std::string route = dotted(BASE + i) + "/32 via " + dotted(nextHopOf(i, share)) + " dev rb0 onlink\n";
        add += "route add " + route;
        remove += "route del " + route;
    }
    timesT t;
    t.add = batch_f(ns, path, add);
    if (t.add < 0)
        ns.Run({"ip", "route", "flush", "proto", "boot"}, nullptr, std::chrono::seconds(120));
    else
        t.remove = batch_f(ns, path, remove);
    return t;
}

timesT linuxEcmp_f(const TestNetns &ns, const std::string &path)
{
    std::string single;
    std::string both;
    std::string back;
    std::string gone;
    for (uint32_t i = 0; i < ECMP_ROUTES; ++i) {
        const std::string prefix = dotted(BASE + i) + "/32";
        single += "route add " + prefix + " via 198.19.255.254 dev rb0\n";
        both += "route replace " + prefix + " nexthop via 198.19.255.254 dev rb0 nexthop via 198.19.255.253 dev rb0\n";
        back += "route replace " + prefix + " via 198.19.255.254 dev rb0\n";
        gone += "route del " + prefix + "\n";
    }
    batch_f(ns, path, single);
    const timesT t{batch_f(ns, path, both), batch_f(ns, path, back), 0};
    batch_f(ns, path, gone);
    return t;
}

double ratio_f(double ours, double theirs) { return ours > 0 && theirs > 0 ? ours / theirs : 0; }

// A Linux time, or what stopped it.
std::string linuxTime_f(double seconds)
{
    char text[32];
    if (seconds > 0)
        std::snprintf(text, sizeof text, "%9.3f", seconds);
    else
        std::snprintf(text, sizeof text, "%9s", seconds < 0 ? "> limit" : "-");
    return text;
}

void row_f(const std::string &name, const timesT &chip, const timesT &linux)
{
    std::printf("  %-40s %9.3f %s %7.2f   %9.3f %s %7.2f   %u\n", name.c_str(), chip.add,
                linuxTime_f(linux.add).c_str(), ratio_f(chip.add, linux.add), chip.remove,
                linuxTime_f(linux.remove).c_str(), ratio_f(chip.remove, linux.remove), chip.refused);
}

}  // namespace

int main()
{
    const std::string missing = TestNetnsMissing();
    if (!missing.empty()) {
        std::fprintf(stderr, "route_hw_bench: %s\n", missing.c_str());
        return 1;
    }
    TestNetns ns("rtb");
    TestNetns peer("rtbp");
    TestVeth wire(ns, "rb0", peer, "eth0");
    if (!ns.Made() || !peer.Made() || !wire.Made() || !ns.AddressAdd("rb0", "198.18.0.0/15")) {
        std::fprintf(stderr, "route_hw_bench: no namespace for the reference\n");
        return 1;
    }
    const std::string path = "/tmp/route-hw-bench-" + std::to_string(getpid()) + ".batch";
    timesT linux[3];
    for (uint32_t n = 0; n < 3; ++n)
        linux[n] = linux_f(ns, path, SHARES[n]);
    const timesT linuxEcmp = linuxEcmp_f(ns, path);

    routeBenchUnitT unit;
    if (!unit.Begin()) {
        std::fprintf(stderr, "route_hw_bench: the chip layer did not start\n");
        return 1;
    }
    timesT chip[3];
    for (uint32_t n = 0; n < 3; ++n)
        chip[n] = hardware_f(SHARES[n]);
    const timesT chipEcmp = hardwareEcmp_f();
    unit.End();

    std::printf("route_hw_bench (seconds)\n");
    std::printf("  %-40s %9s %9s %7s   %9s %9s %7s   %s\n", "routes", "chip add", "ip add", "ratio", "chip del",
                "ip del", "ratio", "refused");
    for (uint32_t n = 0; n < 3; ++n)
        row_f("100,000 /32, " + std::to_string(SHARES[n]) + " a next hop", chip[n], linux[n]);
    row_f("10,000 /32, a second path and back", chipEcmp, linuxEcmp);
    std::printf("  (refused: adds the chip layer turned away; \"> limit\": ip -batch stopped after %lld s)\n",
                static_cast<long long>(BATCH_LIMIT.count()));
    // The test unit's exit handler ends the process without flushing.
    std::fflush(stdout);
    return 0;
}

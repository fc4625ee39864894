// The chip layer's IPv4 paths beside the work they hand the kit, over
// board 255's chip layer on the switch-chip model in step mode:
//   route_defer: 100,000 /32 routes added through the network route slot
//     (queued, a batch applied whenever the queue reaches its allocation,
//     the rest drained pass by pass), against the same adds made directly
//     with swmxIp4InternalRouteAdd; then all of them deleted through the
//     delete slot in one burst and drained, against the direct deletes,
//     with the pool buffers the queue held at its fullest;
//   mc_update: the downstream port maps of 1,000 multicast routes written
//     through the port-map slot, first made then rewritten, against the
//     kit calls alone (VIDX, out-lif and attach; the VIDX egress rewrite).
// One run, reported, never checked.
//
//   route_defer_bench
#include <chrono>
#include <cstdio>
#include <vector>

#include "mono.h"
#include "swiip4fail.h"
#include "route_hw_unit.h"
#include "switchkit_ipmc.h"
#include "switchkit_lif.h"
#include "switchkit_mcgroup.h"
#include "switchkit_vlan.h"

namespace {

using benchClockT = std::chrono::steady_clock;

constexpr uint32_t ROUTES = 100'000;
constexpr uint32_t GROUPS = 1'000;
constexpr uint32_t BASE = Ip4(198, 18, 0, 0);
constexpr uint32_t NEXT_HOP = Ip4(198, 19, 255, 254);
constexpr uint32_t SOURCE = Ip4(198, 18, 10, 1);
constexpr uint32_t GROUP_BASE = Ip4(239, 1, 0, 0);
constexpr uint32_t VID = 20;
constexpr uint32_t ROUTE_VID = 10;
constexpr uint32_t DOWNSTREAM_VID = 20;
constexpr uint32_t OUTLIF_KIT_ONLY = 0x40FF0000;

class deferBenchUnitT : public routeBenchUnitT {
public:
    absPortNumT PortOf(uint32_t k) { return Instance(0)->absPort[k]; }
    uint32_t WordOf(uint32_t k) { return Word(0, k); }
    switchInstanceT *Inst() { return Instance(0); }
};

double since_f(benchClockT::time_point start)
{
    return std::chrono::duration<double>(benchClockT::now() - start).count();
}

double ratio_f(double ours, double theirs) { return theirs > 0 ? ours / theirs : 0; }

const uint8_t MAC[6] = {0x02, 0, 0, 0, 0x20, 0x05};

struct routeTimesT {
    double queued = 0;
    double direct = 0;
    double deleteQueued = 0;
    double deleteDirect = 0;
    uint32_t refused = 0;
    uint32_t left = 0;         // routes still in hardware after the queued deletes
    uint32_t poolHeld = 0;     // pool buffers the queued deletes held at the most
};

uint32_t inHardware_f()
{
    uint32_t count = 0;
    for (uint32_t i = 0; i < ROUTES; ++i) {
        uint32_t id = 0;
        count += coreIpv4SearchIpUcEntry(0, BASE + i, 32, &id) == GT_OK ? 1 : 0;
    }
    return count;
}

void routesRemove_f()
{
    for (uint32_t i = 0; i < ROUTES; ++i)
        swmxIp4InternalRouteDelete(BASE + i, 0xFFFFFFFF, NEXT_HOP);
}

routeTimesT routeDefer_f(deferBenchUnitT &unit)
{
    routeTimesT t;
    const absPortNumT port = unit.PortOf(4);
    const uint32_t failedBefore = switchIp4RouteFailedCount();
    auto start = benchClockT::now();
    for (uint32_t i = 0; i < ROUTES; ++i) {
        if (swmxIp4DefRouteAdd(unit.Inst(), BASE + i, 0xFFFFFFFF, NEXT_HOP, MAC, 32, VID, port, 0, 0, nullptr) !=
            SWMX_IP4_QUEUED)
            ++t.refused;
    }
    while (swmxIp4RouteDeferCount() != 0)
        swmxIp4RouteDeferSynchronise(1);
    t.queued = since_f(start);
    // Changes the hardware refused while draining count as refused too.
    t.refused += switchIp4RouteFailedCount() - failedBefore;
    t.refused += ROUTES - inHardware_f();
    const uint32_t freeBefore = monoAppBufferFreeCountGet();
    uint32_t lowest = freeBefore;
    start = benchClockT::now();
    for (uint32_t i = 0; i < ROUTES; ++i) {
        if (swmxIp4DefRouteDelete(unit.Inst(), BASE + i, 0xFFFFFFFF, NEXT_HOP) != SWMX_IP4_QUEUED)
            ++t.refused;
        const uint32_t free = monoAppBufferFreeCountGet();
        lowest = free < lowest ? free : lowest;
    }
    while (swmxIp4RouteDeferCount() != 0)
        swmxIp4RouteDeferSynchronise(1);
    t.deleteQueued = since_f(start);
    t.poolHeld = freeBefore - lowest;
    t.left = inHardware_f();
    routesRemove_f();
    start = benchClockT::now();
    for (uint32_t i = 0; i < ROUTES; ++i)
        swmxIp4InternalRouteAdd(BASE + i, 0xFFFFFFFF, NEXT_HOP, MAC, VID, port);
    t.direct = since_f(start);
    start = benchClockT::now();
    routesRemove_f();
    t.deleteDirect = since_f(start);
    return t;
}

struct mcTimesT {
    double makeSlot = 0;
    double makeKit = 0;
    double rewriteSlot = 0;
    double rewriteKit = 0;
    uint32_t refused = 0;
};

uint32_t groupOf_f(uint32_t n) { return GROUP_BASE + n; }

mcTimesT mcUpdate_f(deferBenchUnitT &unit)
{
    mcTimesT t;
    for (const auto &[vid, members] : {std::pair<uint16_t, std::array<uint32_t, 2>>{ROUTE_VID, {1, 2}},
                                       std::pair<uint16_t, std::array<uint32_t, 2>>{DOWNSTREAM_VID, {3, 5}}}) {
        const uint32_t ports[] = {unit.WordOf(members[0]), unit.WordOf(members[1])};
        gvlnSetVlanPorts(vid, ports, 2, nullptr, 1);
    }
    for (uint32_t n = 0; n < GROUPS; ++n)
        if (swmxIp4MulticastAdd(unit.Inst(), SOURCE, groupOf_f(n), ROUTE_VID, unit.PortOf(1), 0) != 0)
            ++t.refused;
    const uint32_t both[] = {unit.WordOf(3), unit.WordOf(5)};
    const uint32_t one[] = {unit.WordOf(3)};

    // The kit calls alone: a VIDX, an out-lif naming it, the attach; then
    // the VIDX's egress rewritten; then all taken away again.
    std::vector<uint16_t> vidxs(GROUPS, 0);
    auto start = benchClockT::now();
    for (uint32_t n = 0; n < GROUPS; ++n) {
        gmcSetVidxEgress(both, 2, 0, &vidxs[n]);
        kitOutLifDescT description{};
        description.vid = DOWNSTREAM_VID;
        description.type = 5;
        description.vidx = vidxs[n];
        linkLayerLifCreate(OUTLIF_KIT_ONLY | n, description);
        swmxIp4McDsAttach(SOURCE, groupOf_f(n), OUTLIF_KIT_ONLY | n, 1);
    }
    t.makeKit = since_f(start);
    start = benchClockT::now();
    for (uint32_t n = 0; n < GROUPS; ++n)
        gmcSetVidxEgress(one, 1, 0, &vidxs[n]);
    t.rewriteKit = since_f(start);
    for (uint32_t n = 0; n < GROUPS; ++n) {
        swmxIp4McDsAttach(SOURCE, groupOf_f(n), OUTLIF_KIT_ONLY | n, 0);
        linkLayerOutLifDelete(OUTLIF_KIT_ONLY | n);
        gmcDelVidx(vidxs[n]);
    }

    switchPortMapT bothMap{};
    switchPortMapAddPort(&bothMap, unit.PortOf(3));
    switchPortMapAddPort(&bothMap, unit.PortOf(5));
    switchPortMapT oneMap{};
    switchPortMapAddPort(&oneMap, unit.PortOf(3));
    start = benchClockT::now();
    for (uint32_t n = 0; n < GROUPS; ++n)
        if (swmxIp4MulticastUpdatePortMap(unit.Inst(), SOURCE, groupOf_f(n), ROUTE_VID, nullptr, &bothMap,
                                          DOWNSTREAM_VID) != 0)
            ++t.refused;
    t.makeSlot = since_f(start);
    start = benchClockT::now();
    for (uint32_t n = 0; n < GROUPS; ++n)
        if (swmxIp4MulticastUpdatePortMap(unit.Inst(), SOURCE, groupOf_f(n), ROUTE_VID, nullptr, &oneMap,
                                          DOWNSTREAM_VID) != 0)
            ++t.refused;
    t.rewriteSlot = since_f(start);
    for (uint32_t n = 0; n < GROUPS; ++n)
        swmxIp4MulticastDelete(unit.Inst(), SOURCE, groupOf_f(n), ROUTE_VID);
    return t;
}

}  // namespace

int main()
{
    deferBenchUnitT unit;
    if (!unit.Begin(GROUPS)) {
        std::fprintf(stderr, "route_defer_bench: the chip layer did not start\n");
        return 1;
    }
    const routeTimesT routes = routeDefer_f(unit);
    const mcTimesT mc = mcUpdate_f(unit);
    unit.End();

    std::printf("route_defer_bench (seconds)\n");
    std::printf("  %-52s %9s %9s %7s\n", "", "slot", "direct", "ratio");
    std::printf("  %-52s %9.3f %9.3f %7.2f   refused %u\n", "route_defer: 100,000 /32 adds, queued and drained",
                routes.queued, routes.direct, ratio_f(routes.queued, routes.direct), routes.refused);
    std::printf("  %-52s %9.3f %9.3f %7.2f   left %u, pool buffers held %u\n",
                "route_defer: 100,000 /32 deletes, queued and drained", routes.deleteQueued, routes.deleteDirect,
                ratio_f(routes.deleteQueued, routes.deleteDirect), routes.left, routes.poolHeld);
    std::printf("  %-52s %9.3f %9.3f %7.2f   refused %u\n", "mc_update: 1,000 downstream VLANs made", mc.makeSlot,
                mc.makeKit, ratio_f(mc.makeSlot, mc.makeKit), mc.refused);
    std::printf("  %-52s %9.3f %9.3f %7.2f\n", "mc_update: 1,000 downstream port maps rewritten", mc.rewriteSlot,
                mc.rewriteKit, ratio_f(mc.rewriteSlot, mc.rewriteKit));
    // The test unit's exit handler ends the process without flushing.
    std::fflush(stdout);
    return 0;
}

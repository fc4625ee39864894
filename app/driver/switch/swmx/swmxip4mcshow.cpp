// The IPv4 multicast table displays of a device: the kit's multicast route
// database (routes with their downstream interfaces), and the route and
// link-list tables as the hardware holds them.
#include <vector>

#include "swmxip4hw.h"
#include "switchkit_ipmc.h"
#include "switchkit_mcgroup.h"

namespace {

constexpr uint32_t RULE = 79;
constexpr uint32_t MEM_MC_ROUTES = 5;
constexpr uint32_t HOST_LENGTH = 32;
constexpr uint32_t OUTLIF_TYPE_VIDX = 5;
constexpr uint32_t CMD_TRAP = 2;
constexpr uint32_t CMD_DROP = 3;

struct routeT {
    uint32_t group;
    uint32_t source;
    kitMcRouteEntryT entry;
    std::vector<kitMcDownstreamIfT> downstream;
};

// Virtual router 0's routes in (group, source) order; false on a kit error.
bool routes_f(std::vector<routeT> *routes)
{
    uint32_t group = 0;
    uint32_t source = 0;
    while (ipv4GetMcRouteNext(0, &group, &source) == GT_OK) {
        routeT route{group, source, {}, {}};
        GT_STATUS status = ipv4GetMcRoute(0, group, HOST_LENGTH, source, HOST_LENGTH, &route.entry);
        if (status != GT_OK) {
            switchTraceError("ipv4GetMcRoute returned an error - %u\r\n", status);
            return false;
        }
        kitMcDownstreamIfT downstream{};
        for (uint32_t k = 0;
             ipv4GetMcRouteDs(0, group, HOST_LENGTH, source, HOST_LENGTH, k, &downstream) == GT_OK; ++k)
            route.downstream.push_back(downstream);
        routes->push_back(std::move(route));
    }
    return true;
}

// One link-list node: the downstream interface's outLif and what it names;
// a VIDX group's ports follow.
void node_f(utlPrintHandleT handle, uint32_t number, const kitMcDownstreamIfT &d, const kitOutLifDescT &lif)
{
    utlPrint(handle, "%U %U %U %U %U %U %U %u\r\n", number, -6, d.last, -8, uint32_t{lif.vid}, -4, lif.type, -4,
             uint32_t{lif.vidx}, -4, uint32_t{d.ttlThreshold}, -6, d.excludeSourceVlan, -9, d.mtu);
    if (lif.type != OUTLIF_TYPE_VIDX)
        return;
    std::vector<uint32_t> ports;
    bool cpu = false;
    SwitchKitVidxGet(lif.vidx, &ports, &cpu);
    utlPrint(handle, "   NumPorts = %U CpuMem = %s  ", static_cast<uint32_t>(ports.size()), -3, cpu ? "Yes" : "No");
    utlPrint(handle, "Ports = ");
    for (size_t i = 0; i < ports.size(); ++i)
        utlPrint(handle, i == 0 ? "%u" : ",%u", ports[i]);
    utlPrint(handle, "\r\n\r\n");
}

}  // namespace

void swmxShowIpMcHwTables(const swmxDynT *, utlPrintHandleT handle, uint32_t first, uint32_t count, uint32_t route)
{
    const uint32_t limit = swmxCfgMemoryGet(MEM_MC_ROUTES);
    if (first > limit) {
        utlPrint(handle, "\r\nThe start index is greater than the MC Entry maximum (%u).\r\n\r\n", limit);
        return;
    }
    if (first == 0)
        first = 1;
    if (count == 0)
        count = limit;
    if (route != 0) {
        utlPrint(handle, "\r\nIPv4 Multicast Route Table\r\n%r\r\n", '-', RULE);
        utlPrint(handle, "Index  GroupIP         SourceIP       cmd ForceCos Prio DP   CntSet\r\n");
        utlPrint(handle, "  EnaTTL CheckRPF RPFIf MLL BottomEn VID Type Vidx TtlThr NoSrcVlan MTU\r\n");
    } else {
        utlPrint(handle, "\r\nIPv4 Multicast Link List Table\r\n%r\r\n", '-', RULE);
        utlPrint(handle, "Index NodeNo BottomEn VID Type Vidx TtlThr NoSrcVlan MTU\r\n");
    }
    std::vector<routeT> routes;
    if (!routes_f(&routes))
        return;
    uint32_t shown = 0;
    for (uint32_t index = first; index <= routes.size() && shown < count; ++index, ++shown) {
        const routeT &r = routes[index - 1];
        const auto &w = r.entry.words;
        if (route == 0) {
            utlPrint(handle, "%U\r\n", index, -6);
            for (uint32_t k = 0; k < r.downstream.size(); ++k) {
                kitOutLifDescT lif{};
                if (linkLayerOutLifInfoGet(r.downstream[k].outLif, &lif) != GT_OK) {
                    utlPrint(handle, "*** error accessing LIF ***\r\n\r\n");
                    continue;
                }
                utlPrint(handle, "    ");
                node_f(handle, k + 1, r.downstream[k], lif);
            }
            continue;
        }
        utlPrint(handle, "%U", index, -6);
        utlPrint(handle, " %I %I", r.group, 15U, r.source, 15U);
        const uint32_t cmd = w[0];
        if (cmd == CMD_TRAP) {
            utlPrint(handle, "** trap to cpu **  -    -   -    -  -    \r\n\r\n");
            continue;
        }
        if (cmd == CMD_DROP) {
            utlPrint(handle, "** drop **         -    -   -    -  -    \r\n\r\n");
            continue;
        }
        if (cmd > CMD_DROP) {
            utlPrint(handle, "** unknown cmd **  -    -   -    -  -    \r\n\r\n");
            continue;
        }
        utlPrint(handle, " %U   %U %U %U     %u\r\n", cmd, -3, w[SWITCHKIT_MC_WORD_FORCE_COS], -8,
                 w[SWITCHKIT_MC_WORD_PRIORITY], -4, w[SWITCHKIT_MC_WORD_DROP_PRECEDENCE], -4,
                 w[SWITCHKIT_MC_WORD_COUNTER_SET]);
        utlPrint(handle, "   %s       %U %U ", w[SWITCHKIT_MC_WORD_TTL_DECREMENT] != 0 ? "Ena" : "Dis",
                 w[SWITCHKIT_MC_WORD_RPF_CHECK], -8, w[SWITCHKIT_MC_WORD_RPF_VLAN] & 0xFFFF, -5);
        if (r.downstream.empty()) {
            utlPrint(handle, "*** no downstream interfaces ***\r\n\r\n");
            continue;
        }
        for (uint32_t k = 0; k < r.downstream.size(); ++k) {
            kitOutLifDescT lif{};
            if (linkLayerOutLifInfoGet(r.downstream[k].outLif, &lif) != GT_OK) {
                utlPrint(handle, "*** error accessing LIF ***\r\n\r\n");
                break;
            }
            if (k != 0)
                utlPrint(handle, "%r", ' ', 25);
            node_f(handle, k + 1, r.downstream[k], lif);
        }
    }
    if (shown == 0)
        utlPrint(handle, route != 0 ? "\r\nNo multicast routes to display\r\n\r\n"
                                    : "\r\nNo multicast link lists to display\r\n\r\n");
}

uint32_t swmxShowIpMcRouteSWTable(const swmxDynT *, utlPrintHandleT handle, uint32_t first, uint32_t count)
{
    uint32_t enabled = 0;
    if (ipv4VrGet(0, &enabled) != GT_OK) {
        utlPrint(handle, "the vr doesn't exists");
        return 1;
    }
    std::vector<routeT> routes;
    routes_f(&routes);
    utlPrint(handle, "\r\n");
    utlPrint(handle, "IPv4 Multicast Routing Table - From Software\r\n");
    utlPrint(handle, "\r\nTotal IPMC route number is %u.", static_cast<uint32_t>(routes.size()));
    utlPrint(handle, "\r\nIndex Group           Source          cmd checkRpf rpfIf enTtlDec cntSet");
    utlPrint(handle, "\r\n%rdsIfIdx    ttl  exSV mtu  vidx", ' ', 38);
    utlPrint(handle, "\r\n%r", '-', 77);
    uint32_t shown = 0;
    for (uint32_t ordinal = first; ordinal < routes.size() && (count == 0 || shown < count); ++ordinal, ++shown) {
        const routeT &r = routes[ordinal];
        const auto &w = r.entry.words;
        utlPrint(handle, "\r\n%U%I %I %U%U%U%U%U", ordinal, -6, r.group, 15U, r.source, 15U, w[0], -4,
                 w[SWITCHKIT_MC_WORD_RPF_CHECK], -9, w[SWITCHKIT_MC_WORD_RPF_VLAN] & 0xFFFF, -6,
                 w[SWITCHKIT_MC_WORD_TTL_DECREMENT], -9, w[SWITCHKIT_MC_WORD_COUNTER_SET], -6);
        for (const kitMcDownstreamIfT &d : r.downstream) {
            utlPrint(handle, "\r\n%r0x%y %U%U%U", ' ', 38, d.outLif, uint32_t{d.ttlThreshold}, -5, d.excludeSourceVlan,
                     -5, d.mtu, -5);
            kitOutLifDescT lif{};
            if (linkLayerOutLifInfoGet(d.outLif, &lif) == GT_OK && lif.type == OUTLIF_TYPE_VIDX)
                utlPrint(handle, "%U", uint32_t{lif.vidx}, -5);
        }
    }
    utlPrint(handle, "\r\n");
    return 0;
}

// The multicast route table's port maps and their programming into the
// switch. A route's switch entry sends to its forward map: the ports of
// its incoming VLAN it is bridged to (router ports and the group's
// listeners there, never the incoming port) and, per downstream VLAN, the
// listeners and the ports downstream routers joined on. Listener,
// router-port and join changes only queue the route; the 100 ms run
// programs it once.
#include "ipgigmp.h"
#include "ipgip.h"
#include "ipgmchw.h"
#include "ipgmroutint.h"
#include "swiprim.h"
#include "vlan.h"

namespace {

constexpr uint32_t CLASS_D_MASK_f = 0xF0000000;
constexpr uint32_t CLASS_D_f = 0xE0000000;

// The ports of a VLAN: false when the VLAN has no record.
bool vlanPorts_f(uint32_t vid, switchPortMapT *ports)
{
    if (vid == 0 || vlanGetVlanPt(vid) == nullptr)
        return false;
    vlanKeyT key{};
    key.vid = vid;
    return vlanGetAllPorts(&key, ports) != 0;
}

// IGMP's listeners of a group on an IP interface (the router ports for the
// all-routers group); none when it knows of none.
void igmpPortsLoad_f(uint32_t ipIntIndex, uint32_t group, switchPortMapT *into)
{
    const switchPortMapT *ports = igmpGroupPortMapGet(ipIntIndex, group);
    if (ports != nullptr)
        *into = *ports;
    else
        switchPortMapClear(into);
}

// True when (a OR b) holds other ports than `than`.
bool unionDiffers_f(const switchPortMapT *a, const switchPortMapT *b, const switchPortMapT *than)
{
    switchPortMapT both{};
    switchPortMapOr(a, b, &both);
    return switchPortMapEqual(&both, than) == 0;
}

// Stores the map; true when that changed it.
bool mapStore_f(switchPortMapT *into, const switchPortMapT *map)
{
    const bool changed = switchPortMapEqual(into, map) == 0;
    *into = *map;
    return changed;
}

// A downstream entry's forward map: its listeners and joined ports that are
// in its VLAN. An entry of another interface, or of a VLAN without a
// record, keeps its map.
void dsForwardUpdate_f(ipMRouteDsT *ds)
{
    switchPortMapT ports{};
    if (ipMRouteDsForwardPorts(ds, &ports))
        ds->forwardMap = ports;
}

// The listeners of an entry; one whose deletion is pending keeps them for
// its revival instead. True when its forwarding may change.
bool dsListenStore_f(ipMRouteDsT *ds, const switchPortMapT *listen)
{
    if (ds->deletePending != 0) {
        ds->savedListenMap = *listen;
        return false;
    }
    const bool differs = unionDiffers_f(listen, &ds->joinMap, &ds->forwardMap);
    return mapStore_f(&ds->listenMap, listen) || differs;
}

// The joined ports of an entry: true when its forwarding may change (a
// non-VLAN entry always, the CPU forwarding to it).
bool dsJoinStore_f(ipMRouteDsT *ds, const switchPortMapT *join)
{
    if (ds->deletePending != 0)
        return false;
    bool change = unionDiffers_f(join, &ds->listenMap, &ds->forwardMap) || ipIntGetVid(ds->ipIntIndex) == 0;
    change = mapStore_f(&ds->joinMap, join) || change;
    dsForwardUpdate_f(ds);
    return change;
}

uint32_t listenUpdate_f(ipMRouteT *route, uintptr_t group, uintptr_t ipIntIndex, uintptr_t map)
{
    if (route->group != group)
        return 0;
    const auto *listen = reinterpret_cast<const switchPortMapT *>(map);
    bool change = false;
    if (route->ipIntIndex == ipIntIndex) {
        change = unionDiffers_f(listen, &route->joinMap, &route->forwardMap);
        change = mapStore_f(&route->listenMap, listen) || change;
    } else {
        for (ipMRouteDsT *ds = route->dsFirst; ds != nullptr; ds = ds->next) {
            if (ds->ipIntIndex == ipIntIndex)
                change = dsListenStore_f(ds, listen) || change;
        }
    }
    if (!change)
        return 0;
    ipMRouteQueueUpdate(route);
    return 1;
}

uint32_t routerPortsUpdate_f(ipMRouteT *route, uintptr_t ipIntIndex, uintptr_t map, uintptr_t)
{
    if (route->ipIntIndex != ipIntIndex)
        return 0;
    const auto *routerPorts = reinterpret_cast<const switchPortMapT *>(map);
    bool change = unionDiffers_f(routerPorts, &route->listenMap, &route->forwardMap);
    change = mapStore_f(&route->joinMap, routerPorts) || change;
    if (!change)
        return 0;
    ipMRouteQueueUpdate(route);
    return 1;
}

// The route's maps for programming: the income forward map from the
// incoming VLAN, the downstream entries' forward maps, their union, and
// the CPU reasons. Nothing while the incoming VLAN has no record.
void forwardCompute_f(ipMRouteT *route)
{
    switchPortMapT income{};
    if (!vlanPorts_f(route->vid, &income))
        return;
    switchPortMapAnd(&income, &route->joinMap, &income);
    switchPortMapMerge(&route->listenMap, &income);
    if (route->port != IP_MROUTE_PORT_NONE)
        switchPortMapRemovePort(&income, route->port);
    switchPortMapClear(&route->forwardMap);
    route->incomeForwardMap = income;
    route->snoopCpu = 0;
    for (ipMRouteDsT *ds = route->dsFirst; ds != nullptr; ds = ds->next) {
        dsForwardUpdate_f(ds);
        switchPortMapT vlan{};
        if (vlanPorts_f(ipIntGetVid(ds->ipIntIndex), &vlan))
            switchPortMapMerge(&ds->forwardMap, &route->forwardMap);
        else if (ds->deletePending == 0)
            route->snoopCpu = 1;
    }
    switchPortMapMerge(&income, &route->forwardMap);
    route->otherCpu = route->pimDataHook != nullptr || route->dvmrpDataHook != nullptr ? 1 : 0;
    if (route->tmrCpu != 0 || route->snoopCpu != 0)
        route->cpuSampleCountdown = 0;
}

// Programs the maps of a route coming in on a VLAN: the income ports, then
// each downstream VLAN once with the union of its entries' forward maps (an
// emptied map takes the VLAN out of the entry), then the copy to the CPU.
void program_f(ipMRouteT *route)
{
    forwardCompute_f(route);
    if (ipLogIntGetAddress(route->ipIntIndex, route->logInt) != IP_ADDRESS_NONE)
        switchIp4MulticastUpdatePortMap(route->source, route->group, route->vid, &route->forwardMap,
                                        &route->incomeForwardMap, route->vid);
    for (const ipMRouteDsT *ds = route->dsFirst; ds != nullptr;) {
        const uint32_t dsVid = ipIntGetVid(ds->ipIntIndex);
        const bool addressed = ipLogIntGetAddress(ds->ipIntIndex, ds->logInt) != IP_ADDRESS_NONE;
        switchPortMapT ports = ds->forwardMap;
        // The entries are in interface order: those of one VLAN are together.
        for (ds = ds->next; ds != nullptr && ipIntGetVid(ds->ipIntIndex) == dsVid && dsVid != 0; ds = ds->next)
            switchPortMapMerge(&ds->forwardMap, &ports);
        if (dsVid != 0 && addressed)
            switchIp4MulticastUpdatePortMap(route->source, route->group, route->vid, &route->forwardMap, &ports,
                                            dsVid);
    }
    route->inHardware = 1;
    if (route->cpuSampleCountdown == 0)
        ipMRouteCpuTimerStart(route);
    if (route->tmrCpu != 0)
        route->cpuSampleCountdown = 0;
    const uint32_t toCpu = route->snoopCpu != 0 || route->tmrCpu != 0 || route->otherCpu != 0 ? 1 : 0;
    if (toCpu != 0)
        route->hwCopiedToCpu = 1;
    switchIp4MulticastSetCPU(route->source, route->group, route->vid, route->port, toCpu);
}

// A route of the group (`a`) coming in on the interface (`b`, or any) on a
// VLAN: programmed.
uint32_t programOne_f(ipMRouteT *route, uintptr_t group, uintptr_t ipIntIndex, uintptr_t)
{
    if (route->group != group || route->vid == 0 ||
        (ipIntIndex != IP_MROUTE_INT_ALL && route->ipIntIndex != ipIntIndex))
        return 0;
    program_f(route);
    return 1;
}

}  // namespace

uint32_t ipMRouteSnoopUpdateListenMaps(const uint32_t *group, uint32_t ipIntIndex, const switchPortMapT *listen)
{
    if (group == nullptr || listen == nullptr)
        return 0;
    return ipMRouteTraverse(listenUpdate_f, *group, ipIntIndex, reinterpret_cast<uintptr_t>(listen));
}

uint32_t ipMRouteSnoopUpdateIncomeRouterPortMap(uint32_t ipIntIndex, const switchPortMapT *routerPorts)
{
    if (routerPorts == nullptr)
        return 0;
    return ipMRouteTraverse(routerPortsUpdate_f, ipIntIndex, reinterpret_cast<uintptr_t>(routerPorts), 0);
}

uint32_t ipMRouteSnoopUpdateSGJoinPortMap(ipMRouteT *route, const uint32_t *source, const uint32_t *group,
                                          ipMRouteDsT *ds, uint32_t ipIntIndex, const switchPortMapT *joinMap)
{
    if (joinMap == nullptr)
        return 0;
    if (route == nullptr && source != nullptr && group != nullptr)
        route = ipMRouteFind(*group, *source);
    if (route == nullptr)
        return 0;
    bool change = false;
    if (ds != nullptr) {
        if (ds->ipIntIndex == ipIntIndex)
            change = dsJoinStore_f(ds, joinMap);
    } else if (ipIntIndex != route->ipIntIndex) {
        for (ipMRouteDsT *entry = route->dsFirst; entry != nullptr; entry = entry->next) {
            if (entry->ipIntIndex == ipIntIndex)
                change = dsJoinStore_f(entry, joinMap) || change;
        }
    }
    if (!change)
        return 0;
    ipMRouteQueueUpdate(route);
    return 1;
}

uint32_t ipMRouteDeferredUpdate(uint32_t group, ipMRouteT *route, uint32_t ipIntIndex)
{
    if (ipMcastHwRouting_g == 0)
        return 0;
    if (route != nullptr)
        return programOne_f(route, group, ipIntIndex, 0);
    return ipMRouteTraverse(programOne_f, group, ipIntIndex, 0);
}

int32_t ipMRouteUpdateIpmc(ipMRouteT *route, ipMRouteDsT *, uint32_t action)
{
    if (ipMcastHwAvailable() == 0 || (route->group & CLASS_D_MASK_f) != CLASS_D_f)
        return 0;
    if (action == IP_MROUTE_IPMC_CREATE)
        return switchIp4MulticastAdd(route->source, route->group, route->vid, route->port,
                                     ipMcastHwParams_g[IP_MCAST_HW_ADD_WORD]);
    if (action == IP_MROUTE_IPMC_DELETE) {
        route->inHardware = 0;
        return switchIp4MulticastDelete(route->source, route->group, route->vid);
    }
    return 0;
}

bool ipMRouteDsForwardPorts(const ipMRouteDsT *ds, switchPortMapT *ports)
{
    switchPortMapT vlan{};
    if (!vlanPorts_f(ipIntGetVid(ds->ipIntIndex), &vlan))
        return false;
    switchPortMapT wanted{};
    switchPortMapOr(&ds->listenMap, &ds->joinMap, &wanted);
    switchPortMapAnd(&wanted, &vlan, ports);
    return true;
}

bool ipMRouteHwAwaitsProgramming(const ipMRouteT *route)
{
    return ipMcastHwRouting_g != 0 && route->vid != 0 && route->inHardware == 0;
}

bool ipMRouteHwMayHaveForwarded(const ipMRouteT *route)
{
    return route->inHardware != 0 &&
           (route->hwCopiedToCpu != 0 || route->snoopCpu != 0 || route->tmrCpu != 0 || route->otherCpu != 0);
}

void ipMRouteHwStart(ipMRouteT *route)
{
    if (route->vid == 0)
        return;
    // Until the deferred run programs its ports the entry copies every
    // packet to the CPU, which forwards it to the VLANs too (the route is
    // not in hardware yet), so the flow's first packets are not lost.
    if (ipMcastHwRouting_g != 0 && ipMRouteUpdateIpmc(route, nullptr, IP_MROUTE_IPMC_CREATE) == SWITCH_OK)
        switchIp4MulticastSetCPU(route->source, route->group, route->vid, route->port, 1);
    igmpPortsLoad_f(route->ipIntIndex, IGMP_ALL_ROUTERS, &route->joinMap);
    igmpPortsLoad_f(route->ipIntIndex, route->group, &route->listenMap);
    ipMRouteQueueUpdate(route);
}

void ipMRouteDsListenLoad(const ipMRouteT *route, ipMRouteDsT *ds)
{
    if (ipIntGetVid(ds->ipIntIndex) != 0)
        igmpPortsLoad_f(ds->ipIntIndex, route->group, &ds->listenMap);
}

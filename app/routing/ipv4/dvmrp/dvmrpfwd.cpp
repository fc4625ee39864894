// DVMRP's forwarding entries: one per (source, group) stream that reached
// the router, in order of creation, with the upstream side taken from the
// route to the source and one downstream record per other interface. The
// entry's multicast route (owner DVMRP) is never kept: it is found again by
// (source, group) at every use, because the route table frees routes at
// its deferred run.
#include "dvmrpint.h"
#include "ipgigmp.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "utlfree.h"

namespace {

struct listsT {
    bool made = false;
    utlFreeListT entries;
};
listsT lists_f;

void pruneTimerExpiry_f(uintptr_t argument)
{
    auto *entry = reinterpret_cast<dvmrpFwdEntryT *>(argument);
    dvmrpMrouteFlush(entry);
    utlTimerStop(&entry->pruneTimer);
}

void graftTimerExpiry_f(uintptr_t argument) { dvmrpSendGraft(reinterpret_cast<dvmrpFwdEntryT *>(argument)); }

// The port data of the entry must arrive on, as recorded at creation.
uint32_t upstreamPortAtCreation_f(const dvmrpFwdEntryT *entry, uint32_t arrivalPort)
{
    const dvmrpInterfaceT *upstream = dvmrpFwdUpstreamInterface(entry);
    if (upstream == nullptr)
        return 0;
    if (!dvmrpInterfaceIsVlan(upstream))
        return upstream->dlci;
    const dvmrpNeighbourT *neighbour = dvmrpFwdUpstreamNeighbour(entry);
    return neighbour != nullptr ? neighbour->port : arrivalPort;
}

// The incoming port of the entry's multicast route.
uint32_t mroutePort_f(const dvmrpFwdEntryT *entry, const dvmrpInterfaceT *upstream)
{
    if (!dvmrpInterfaceIsVlan(upstream))
        return upstream->dlci;
    const dvmrpNeighbourT *neighbour = dvmrpFwdUpstreamNeighbour(entry);
    return neighbour != nullptr ? neighbour->port : entry->upstreamPort;
}

void unlink_f(dvmrpFwdEntryT *entry)
{
    for (dvmrpFwdEntryT **link = &dvmrp_g.fwdEntries; *link != nullptr; link = &(*link)->next) {
        if (*link == entry) {
            *link = entry->next;
            --dvmrp_g.fwdCount;
            return;
        }
    }
}

void append_f(dvmrpFwdEntryT *entry)
{
    dvmrpFwdEntryT **link = &dvmrp_g.fwdEntries;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = entry;
    ++dvmrp_g.fwdCount;
}

}  // namespace

void dvmrpFwdInit()
{
    if (lists_f.made) {
        while (dvmrp_g.fwdEntries != nullptr) {
            dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries;
            dvmrp_g.fwdEntries = entry->next;
            utlTimerStop(&entry->pruneTimer);
            utlTimerStop(&entry->graftTimer);
            while (entry->dsList != nullptr)
                dvmrpDsDelete(entry->dsList);
            dvmrpMrouteHookDrop(entry);
            utlFreeListPut(&lists_f.entries, entry);
        }
    }
    utlFreeListCreateBounded(&lists_f.entries, sizeof(dvmrpFwdEntryT));
    utlFreeListOwnerAttach(DVMRP_MODULE_ID, &lists_f.entries);
    lists_f.made = true;
    dvmrp_g.fwdEntries = nullptr;
    dvmrp_g.fwdCount = 0;
    dvmrpDsInit();
    dvmrpPruneInit();
    dvmrpInteropJoinsClear();
}

dvmrpInterfaceT *dvmrpFwdUpstreamInterface(const dvmrpFwdEntryT *entry)
{
    const dvmrpRouteT *route = entry->route;
    return route->holdDown != 0 ? route->pendingInterface : route->upstreamInterface;
}

dvmrpNeighbourT *dvmrpFwdUpstreamNeighbour(const dvmrpFwdEntryT *entry)
{
    const dvmrpRouteT *route = entry->route;
    return route->holdDown != 0 ? route->pendingNeighbour : route->upstreamNeighbour;
}

bool dvmrpFwdUpstreamReady(const dvmrpFwdEntryT *entry, dvmrpUpstreamTextsT texts, dvmrpInterfaceT **interface,
                           const dvmrpNeighbourT **neighbour)
{
    *interface = dvmrpFwdUpstreamInterface(entry);
    *neighbour = dvmrpFwdUpstreamNeighbour(entry);
    const char *failed = *interface == nullptr                                 ? texts[0]
                         : *neighbour == nullptr                               ? texts[1]
                         : ((*neighbour)->capabilities & DVMRP_CAP_PRUNE) == 0 ? texts[2]
                                                                               : nullptr;
    if (failed != nullptr)
        dvmrpDebug(failed);
    return failed == nullptr;
}

uint32_t dvmrpFwdSourceIsLocal(const dvmrpFwdEntryT *entry) { return entry->route->upstreamInterface == nullptr; }

void dvmrpFwdPruneAfresh(dvmrpFwdEntryT *entry)
{
    entry->pruneInterval = DVMRP_PRUNE_INTERVAL_START;
    dvmrpSendPrune(entry);
}

void dvmrpFwdGraftAfresh(dvmrpFwdEntryT *entry)
{
    entry->graftInterval = DVMRP_GRAFT_INTERVAL_START;
    dvmrpSendGraft(entry);
}

dvmrpFwdEntryT *dvmrpFwdEntryFind(uint32_t source, uint32_t mask, uint32_t group)
{
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next) {
        if (entry->source == source && entry->sourceMask == mask && entry->group == group)
            return entry;
    }
    return nullptr;
}

uint32_t dvmrpFwdEntryHasInterest(const dvmrpFwdEntryT *entry)
{
    for (const dvmrpDsT *record = entry->dsList; record != nullptr; record = record->next) {
        if (record->forwarding != 0)
            return 1;
    }
    for (uint32_t id = 0; id < DVMRP_INTEROP_FLAGS; ++id) {
        if (entry->joinedBy[id] != 0 || entry->receivingData[id] != 0)
            return 1;
    }
    return 0;
}

uint32_t dvmrpFwdDsBuild(dvmrpFwdEntryT *entry)
{
    const dvmrpInterfaceT *upstream = dvmrpFwdUpstreamInterface(entry);
    uint32_t forwarderWithNeighbours = 0;
    for (dvmrpInterfaceT *interface = dvmrpInterfaceFirst(); interface != nullptr; interface = interface->next) {
        if (interface == upstream)
            continue;
        const bool vlan = dvmrpInterfaceIsVlan(interface) != 0;
        const bool listeners = vlan && igmpGroupPortMapGet(interface->ifIndex, entry->group) != nullptr;
        if (vlan && interface->neighbourCount == 0 && !listeners)
            continue;
        const dvmrpDsT *record = dvmrpDsAdd(entry, interface);
        if (record != nullptr && record->forwarder != 0 && interface->neighbourCount != 0)
            forwarderWithNeighbours = 1;
    }
    return forwarderWithNeighbours;
}

dvmrpFwdEntryT *dvmrpFwdEntryAdd(uint32_t port, uint32_t source, uint32_t mask, uint32_t group)
{
    if (dvmrpFwdEntryT *entry = dvmrpFwdEntryFind(source, mask, group); entry != nullptr)
        return entry;
    dvmrpRouteT *route = dvmrpRouteLookup(source);
    if (route == nullptr) {
        dvmrpDebug("\r\nDVMRP>>No route for source %I, can't add forwarding entry.\r\n", source, 0u);
        return nullptr;
    }
    if (!lists_f.made)
        return nullptr;
    auto *entry = static_cast<dvmrpFwdEntryT *>(utlFreeListGetZeroed(&lists_f.entries));
    if (entry == nullptr)
        return nullptr;
    entry->source = source;
    entry->sourceMask = mask;
    entry->group = group;
    entry->pruneInterval = DVMRP_PRUNE_INTERVAL_START;
    entry->graftInterval = DVMRP_GRAFT_INTERVAL_START;
    entry->lifetime = DVMRP_ENTRY_LIFETIME;
    entry->route = route;
    utlTimerInit(&entry->pruneTimer, UTL_TIMER_TICK_1S, pruneTimerExpiry_f, reinterpret_cast<uintptr_t>(entry));
    utlTimerInit(&entry->graftTimer, UTL_TIMER_TICK_1S, graftTimerExpiry_f, reinterpret_cast<uintptr_t>(entry));
    entry->upstreamPort = upstreamPortAtCreation_f(entry, port);
    dvmrpInteropJoinsInherit(entry);
    append_f(entry);
    dvmrpMrouteGet(entry);
    if (dvmrpFwdDsBuild(entry) == 0 && dvmrpFwdEntryHasInterest(entry) == 0)
        dvmrpFwdPruneAfresh(entry);
    return entry;
}

void dvmrpFwdEntryDelete(dvmrpFwdEntryT *entry)
{
    utlTimerStop(&entry->pruneTimer);
    utlTimerStop(&entry->graftTimer);
    while (entry->dsList != nullptr)
        dvmrpDsDelete(entry->dsList);
    dvmrpMrouteHookDrop(entry);
    unlink_f(entry);
    const uint32_t source = entry->source;
    const uint32_t group = entry->group;
    const bool tell = dvmrp_g.interopActive != 0 && entry->route->upstreamInterface != nullptr;
    utlFreeListPut(&lists_f.entries, entry);
    if (tell)
        ipMcastInteropSGDelete(&source, &group);
}

ipMRouteT *dvmrpMrouteFind(const dvmrpFwdEntryT *entry)
{
    ipMRouteT *route = ipMRouteFindOwned(entry->source, entry->group);
    return route != nullptr && route->deletePending == 0 ? route : nullptr;
}

ipMRouteT *dvmrpMrouteGet(dvmrpFwdEntryT *entry)
{
    ipMRouteT *route = dvmrpMrouteFind(entry);
    if (route == nullptr) {
        const dvmrpInterfaceT *upstream = dvmrpFwdUpstreamInterface(entry);
        if (upstream == nullptr)
            return nullptr;
        const uint32_t port = mroutePort_f(entry, upstream);
        char name[DVMRP_NAME_SIZE];
        dvmrpInterfaceName(upstream, name, sizeof(name));
        dvmrpDebug("\r\nDVMRP: Add Mroute Entry: s=%I g=%I inPort=%s\r\n", entry->source, 0u, entry->group, 0u,
                   name);
        route = ipMRouteAdd(entry->source, entry->group, entry->sourceMask, 0xFFFFFFFF, upstream->ifIndex,
                            upstream->logIntNumber, port, IP_MROUTE_OWNER_DVMRP, 0, 0);
        if (route == nullptr)
            return nullptr;
    }
    if (entry->anyReceiving != 0 && route->dvmrpDataHook != entry) {
        route->dvmrpDataHook = entry;
        route->otherCpu = 1;
        ipMRouteHwCpuFlagUpdate(route);
    }
    if (dvmrp_g.interopActive != 0)
        ipMcastInteropSGCreate(&entry->source, &entry->group, DVMRP_INTEROP_ID);
    return route;
}

void dvmrpMrouteFlush(dvmrpFwdEntryT *entry)
{
    if (entry->route->upstreamInterface == nullptr)
        return;
    ipMRouteT *route = dvmrpMrouteFind(entry);
    if (route == nullptr) {
        dvmrpDebug("\r\nDVMRP flush: Mroute Entry Not Found: s=%I g=%I\r\n", entry->source, 0u, entry->group, 0u);
        return;
    }
    dvmrpMrouteHookDrop(entry);
    dvmrpDebug("\r\nDVMRP flush: Delete All Mroute Ds Entry\r\n");
    ipMRouteDeleteAllDs(route);
    dvmrpDebug("\r\nDVMRP flush: Delete Mroute Entry: s=%I g=%I\r\n", entry->source, 0u, entry->group, 0u);
    ipMRouteDeleteRoute(route);
}

void dvmrpMrouteHookDrop(const dvmrpFwdEntryT *entry)
{
    ipMRouteT *route = ipMRouteFind(entry->group, entry->source);
    if (route == nullptr || route->dvmrpDataHook != entry)
        return;
    route->dvmrpDataHook = nullptr;
    route->otherCpu = route->pimDataHook != nullptr ? 1 : 0;
    ipMRouteHwCpuFlagUpdate(route);
}

void dvmrpFwdRouteFlush(dvmrpRouteT *route)
{
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next) {
        if (entry->route == route)
            dvmrpMrouteFlush(entry);
    }
}

void dvmrpFwdRouteEntriesDelete(dvmrpRouteT *route)
{
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr;) {
        dvmrpFwdEntryT *next = entry->next;
        if (entry->route == route) {
            dvmrpMrouteFlush(entry);
            dvmrpFwdEntryDelete(entry);
        }
        entry = next;
    }
}

void dvmrpFwdRouteRebuild(dvmrpRouteT *route)
{
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next) {
        if (entry->route != route)
            continue;
        entry->prunedUpstream = 0;
        while (entry->dsList != nullptr)
            dvmrpDsDelete(entry->dsList);
        if (dvmrpFwdDsBuild(entry) == 0 && dvmrpFwdEntryHasInterest(entry) == 0)
            dvmrpFwdPruneAfresh(entry);
    }
}

void dvmrpFwdAgeing()
{
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr;) {
        dvmrpFwdEntryT *next = entry->next;
        const bool ages = entry->route->upstreamInterface != nullptr &&
                          (entry->prunedUpstream == 0 || entry->upstreamPruneLifetime == 0);
        if (ages && entry->lifetime > DVMRP_AGEING_INTERVAL) {
            entry->lifetime -= DVMRP_AGEING_INTERVAL;
        } else if (ages) {
            entry->lifetime = 0;
            const ipMRouteT *route = dvmrpMrouteFind(entry);
            if (route != nullptr && route->lifetime != 0) {
                dvmrpDebug("\r\nMroute Entry: s=%I g=%I didn't expiry\r\n", entry->source, 0u, entry->group,
                           0u);
                entry->lifetime = entry->prunedUpstream != 0 ? DVMRP_PRUNED_ENTRY_LIFETIME : DVMRP_ENTRY_LIFETIME;
            } else {
                dvmrpMrouteFlush(entry);
                dvmrpFwdEntryDelete(entry);
            }
        }
        entry = next;
    }
}

// DVMRP in the interop registry of the multicast routing protocols (id 2):
// another protocol's interest in a stream (its joins and prunes, its
// receiving of the data itself) counts as downstream interest of the
// forwarding entry, and a stream another protocol brings in from a source
// attached here is forwarded by DVMRP as a local source's.
#include "dvmrpint.h"
#include "ipgigmp.h"
#include "ipgip.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "ipgoutput.h"
#include "ipgpktinfo.h"

namespace {

constexpr uint32_t ALL_ONES_f = 0xFFFFFFFF;
constexpr uint8_t HOST_ROUTE_METRIC_f = 1;

// The protocols that joined every stream ((*,*), PIM dense mode as soon as
// another protocol is there): a stream that starts later is theirs too.
uint8_t starStarJoined_f[DVMRP_INTEROP_FLAGS];

void starStarForget_f()
{
    for (uint8_t &flag : starStarJoined_f)
        flag = 0;
}

bool hasUpstream_f(const dvmrpFwdEntryT *entry) { return entry->route->upstreamInterface != nullptr; }

// The caller's join of the entry: a graft where that brings interest back
// to an entry pruned upstream, and the registry told of the (S,G).
void join_f(dvmrpFwdEntryT *entry, uint32_t id)
{
    if (!hasUpstream_f(entry) || entry->joinedBy[id] != 0)
        return;
    entry->joinedBy[id] = 1;
    if (dvmrpFwdEntryHasInterest(entry) != 0 && entry->prunedUpstream != 0)
        dvmrpFwdGraftAfresh(entry);
    ipMcastInteropSGCreate(&entry->source, &entry->group, DVMRP_INTEROP_ID);
}

void prune_f(dvmrpFwdEntryT *entry, uint32_t id)
{
    if (!hasUpstream_f(entry) || entry->joinedBy[id] == 0)
        return;
    entry->joinedBy[id] = 0;
    if (dvmrpFwdEntryHasInterest(entry) == 0)
        dvmrpFwdPruneAfresh(entry);
}

void otherUp_f()
{
    ipMcastInteropStarStarJoin(DVMRP_INTEROP_ID);
    dvmrp_g.interopActive = 1;
}

void otherDown_f()
{
    ipMcastInteropStarStarPrune(DVMRP_INTEROP_ID);
    dvmrp_g.interopActive = 0;
    starStarForget_f();
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next) {
        for (uint8_t &flag : entry->joinedBy)
            flag = 0;
        if (dvmrpFwdEntryHasInterest(entry) == 0)
            dvmrpFwdPruneAfresh(entry);
    }
}

uint32_t sgIsUpstream_f(const uint32_t *source, const uint32_t *group)
{
    return dvmrpFwdEntryFind(*source, ALL_ONES_f, *group) != nullptr ? 1 : 0;
}

void starStarJoin_f(uint32_t id)
{
    if (id < DVMRP_INTEROP_FLAGS)
        starStarJoined_f[id] = 1;
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next)
        join_f(entry, id);
}

void starStarPrune_f(uint32_t id)
{
    if (id < DVMRP_INTEROP_FLAGS)
        starStarJoined_f[id] = 0;
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next)
        prune_f(entry, id);
}

void starGJoin_f(const uint32_t *group, uint32_t id)
{
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next) {
        if (entry->group == *group)
            join_f(entry, id);
    }
}

void starGPrune_f(const uint32_t *group, uint32_t id)
{
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next) {
        if (entry->group == *group)
            prune_f(entry, id);
    }
}

void sgJoin_f(const uint32_t *source, const uint32_t *group, uint32_t id)
{
    if (dvmrpFwdEntryT *entry = dvmrpFwdEntryFind(*source, ALL_ONES_f, *group); entry != nullptr)
        join_f(entry, id);
}

void sgPrune_f(const uint32_t *source, const uint32_t *group, uint32_t id)
{
    if (dvmrpFwdEntryT *entry = dvmrpFwdEntryFind(*source, ALL_ONES_f, *group); entry != nullptr)
        prune_f(entry, id);
}

// The route of a source another protocol brings in: DVMRP's own, or a host
// route with no upstream made for it.
dvmrpRouteT *sourceRoute_f(uint32_t source)
{
    if (dvmrpRouteT *route = dvmrpRouteLookup(source); route != nullptr)
        return route;
    return dvmrpRouteAdd(source, ALL_ONES_f, nullptr, nullptr, HOST_ROUTE_METRIC_f);
}

void sgCreate_f(const uint32_t *source, const uint32_t *group)
{
    if (ipMRouteFindOwned(*source, *group) == nullptr)
        return;
    dvmrpRouteT *route = sourceRoute_f(*source);
    if (route == nullptr || route->upstreamInterface != nullptr)
        return;
    if (route->holdDown != 0) {
        utlTimerStop(&route->timer);
        route->holdDown = 0;
        route->changed = 1;
    }
    dvmrpTriggeredReportStart();
    dvmrpFwdEntryT *entry = dvmrpFwdEntryAdd(0, *source, ALL_ONES_f, *group);
    if (entry != nullptr && dvmrpFwdEntryHasInterest(entry) != 0)
        ipMcastInteropSGJoin(source, group, DVMRP_INTEROP_ID);
}

void sgDelete_f(const uint32_t *source, const uint32_t *group)
{
    dvmrpFwdEntryT *entry = dvmrpFwdEntryFind(*source, ALL_ONES_f, *group);
    if (entry == nullptr || hasUpstream_f(entry))
        return;
    dvmrpRouteHoldDown(entry->route);
    dvmrpFwdEntryDelete(entry);
}

// Copies the datagram out of every forwarding downstream record: on a VLAN
// to the record's ports and IGMP's listeners of the group. The copies sent.
uint32_t tunnelForward_f(const dvmrpFwdEntryT *entry, const uint8_t *data, uint32_t length)
{
    uint32_t sent = 0;
    for (const dvmrpDsT *record = entry->dsList; record != nullptr; record = record->next) {
        const dvmrpInterfaceT *interface = record->interface;
        ipIntT *ipInt = ipIntGet(interface->ifIndex);
        if (record->forwarding == 0 || ipInt == nullptr)
            continue;
        dvmrpDebug("forwarding data..");
        switchPktT *copy = ipPktFromData(data, length);
        if (copy == nullptr)
            continue;
        ipPktInfo(copy)->txLogInt = interface->logIntNumber;
        if (dvmrpInterfaceIsVlan(interface)) {
            switchPortMapT ports = record->forwardMap;
            if (const switchPortMapT *listeners = igmpGroupPortMapGet(interface->ifIndex, entry->group))
                switchPortMapMerge(listeners, &ports);
            ipMcastOutputPortMap(ipInt, copy, interface->dlci, &ports);
        } else {
            ipMcastOutput(ipInt, copy, interface->dlci);
        }
        ++sent;
    }
    return sent;
}

}  // namespace

void dvmrpProcSGRxDataStart(const uint32_t *source, const uint32_t *group, uint32_t id)
{
    dvmrpFwdEntryT *entry = dvmrpFwdEntryFind(*source, ALL_ONES_f, *group);
    if (entry == nullptr || !hasUpstream_f(entry) || id >= DVMRP_INTEROP_FLAGS)
        return;
    dvmrpDebug("\r\nDVMRP dvmrpProcSGRxDataStart .. ");
    entry->receivingData[id] = 1;
    entry->anyReceiving = 1;
    const ipMRouteT *before = dvmrpMrouteFind(entry);
    const bool hooked = before != nullptr && before->dvmrpDataHook == entry;
    if (const ipMRouteT *route = dvmrpMrouteGet(entry); route != nullptr && !hooked)
        dvmrpDebug("rxdata active, so update portmaps (G=%I, mroute=0x%y)\r\n", entry->group, 0u,
                   static_cast<uint32_t>(reinterpret_cast<uintptr_t>(route)));
    if (dvmrpFwdEntryHasInterest(entry) != 0 && entry->prunedUpstream != 0)
        dvmrpFwdGraftAfresh(entry);
}

void dvmrpProcSGRxDataStop(const uint32_t *source, const uint32_t *group, uint32_t id)
{
    dvmrpFwdEntryT *entry = dvmrpFwdEntryFind(*source, ALL_ONES_f, *group);
    if (entry == nullptr || !hasUpstream_f(entry) || id >= DVMRP_INTEROP_FLAGS)
        return;
    dvmrpDebug("\r\nDVMRP dvmrpProcSGRxDataStop .. ");
    entry->receivingData[id] = 0;
    for (const uint8_t flag : entry->receivingData) {
        if (flag != 0)
            return;
    }
    entry->anyReceiving = 0;
    const ipMRouteT *route = dvmrpMrouteFind(entry);
    if (route != nullptr && route->dvmrpDataHook == entry) {
        dvmrpDebug("rxdata inactive, so update portmaps (G=%I, mroute=0x%y)\r\n", entry->group, 0u,
                   static_cast<uint32_t>(reinterpret_cast<uintptr_t>(route)));
        dvmrpMrouteHookDrop(entry);
    }
    if (dvmrpFwdEntryHasInterest(entry) == 0)
        dvmrpFwdPruneAfresh(entry);
}

uint32_t dvmrpProcRxSGDataOnTunnel(const uint32_t *source, const uint32_t *group, uint8_t *data, uint32_t length)
{
    dvmrpRouteT *route = sourceRoute_f(*source);
    if (route == nullptr)
        return 0;
    dvmrpTriggeredReportStart();
    const dvmrpFwdEntryT *entry = dvmrpFwdEntryAdd(0, *source, ALL_ONES_f, *group);
    if (entry == nullptr || route->upstreamInterface != nullptr)
        return 0;
    dvmrpDebug("\r\nDVMRP dvmrpProcRxSGDataOnTunnel .. ");
    if (data == nullptr || tunnelForward_f(entry, data, length) == 0)
        return 0;
    ipMcastInteropSGJoin(source, group, DVMRP_INTEROP_ID);
    return 1;
}

void dvmrpInteropJoinsClear() { starStarForget_f(); }

void dvmrpInteropJoinsInherit(dvmrpFwdEntryT *entry)
{
    if (!hasUpstream_f(entry))
        return;
    for (uint32_t id = 0; id < DVMRP_INTEROP_FLAGS; ++id)
        entry->joinedBy[id] = starStarJoined_f[id];
}

void dvmrpInteropRegister()
{
    ipMcastInteropRegister(DVMRP_INTEROP_ID, otherUp_f, otherDown_f, sgIsUpstream_f, starStarJoin_f, starStarPrune_f,
                           starGJoin_f, starGPrune_f, sgJoin_f, sgPrune_f, sgCreate_f, sgDelete_f,
                           dvmrpProcSGRxDataStart, dvmrpProcSGRxDataStop, nullptr, dvmrpProcRxSGDataOnTunnel, nullptr);
}

void dvmrpInteropUnregister()
{
    ipMcastInteropStarStarPrune(DVMRP_INTEROP_ID);
    ipMcastInteropUnregister(DVMRP_INTEROP_ID);
    starStarForget_f();
}

// The downstream records of DVMRP's forwarding entries: one per interface
// other than the upstream one, saying whether the stream is sent there.
// The decision: forward while more dependent neighbours remain than have
// pruned, or while this router is the designated forwarder and IGMP reports
// members there. Every change is carried into the multicast route and, when
// nothing downstream wants the stream any more, upstream as a prune.
#include "dvmrpint.h"
#include "ipgigmp.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "utlfree.h"

namespace {

struct listsT {
    utlFreeListT records;
};
listsT lists_f;

// The designated forwarder for the route's source on the interface is this
// router (its record names no neighbour).
uint32_t forwarder_f(const dvmrpRouteT *route, const dvmrpInterfaceT *interface)
{
    const dvmrpDfT *df = dvmrpDfFind(route, interface);
    return df == nullptr || df->forwarder == nullptr ? 1 : 0;
}

// The forwarder flag, the dependents and their ports from the route; a
// route in hold-down has none, and its records lose their port maps.
void fromRoute_f(dvmrpDsT *record)
{
    const dvmrpRouteT *route = record->entry->route;
    record->forwarder = forwarder_f(route, record->interface);
    record->dependents = 0;
    switchPortMapClear(&record->dependentsMap);
    if (route->holdDown != 0) {
        switchPortMapClear(&record->prunedMap);
        switchPortMapClear(&record->forwardMap);
        return;
    }
    for (const dvmrpDependentT *dependent = route->dependents; dependent != nullptr; dependent = dependent->next) {
        if (dependent->interface != record->interface || dependent->neighbour == nullptr)
            continue;
        ++record->dependents;
        switchPortMapAddPort(&record->dependentsMap, dependent->neighbour->port);
    }
    switchPortMapCopy(&record->dependentsMap, &record->forwardMap);
    switchPortMapSubtract(&record->prunedMap, &record->forwardMap);
}

uint32_t decision_f(const dvmrpDsT *record)
{
    return record->dependents > record->activePrunes || (record->localMembers != 0 && record->forwarder != 0) ? 1
                                                                                                              : 0;
}

void interopJoin_f(dvmrpFwdEntryT *entry)
{
    if (dvmrp_g.interopActive != 0 && dvmrpFwdSourceIsLocal(entry))
        ipMcastInteropSGJoin(&entry->source, &entry->group, DVMRP_INTEROP_ID);
}

// A debug line of the record's (source, group) and interface.
void debugSG_f(const dvmrpDsT *record, const char *text)
{
    char name[DVMRP_NAME_SIZE];
    dvmrpInterfaceName(record->interface, name, sizeof(name));
    dvmrpDebug(text, record->entry->source, 0u, record->entry->group, 0u, name);
}

void unlink_f(dvmrpDsT *record)
{
    dvmrpFwdEntryT *entry = record->entry;
    for (dvmrpDsT **link = &entry->dsList; *link != nullptr; link = &(*link)->next) {
        if (*link == record) {
            *link = record->next;
            --entry->dsCount;
            return;
        }
    }
}

}  // namespace

void dvmrpDsInit() { utlFreeListCreateBounded(&lists_f.records, sizeof(dvmrpDsT)); }

dvmrpDsT *dvmrpDsFind(const dvmrpFwdEntryT *entry, const dvmrpInterfaceT *interface)
{
    for (dvmrpDsT *record = entry->dsList; record != nullptr; record = record->next) {
        if (record->interface == interface)
            return record;
    }
    return nullptr;
}

void dvmrpDsToMroute(dvmrpDsT *record, ipMRouteT *route, const char *text)
{
    const dvmrpFwdEntryT *entry = record->entry;
    const dvmrpInterfaceT *interface = record->interface;
    debugSG_f(record, text);
    ipMRouteDsT *ds = ipMRouteAddDs(route, entry->group, DVMRP_DS_TTL_THRESHOLD, IP_MROUTE_OWNER_DVMRP,
                                    interface->ifIndex, interface->logIntNumber, interface->dlci);
    if (ds != nullptr)
        ipMRouteSnoopUpdateSGJoinPortMap(route, &entry->source, &entry->group, ds, interface->ifIndex,
                                         &record->forwardMap);
}

void dvmrpDsFromMroute(dvmrpDsT *record, ipMRouteT *route, const char *text)
{
    const dvmrpFwdEntryT *entry = record->entry;
    const dvmrpInterfaceT *interface = record->interface;
    debugSG_f(record, text);
    ipMRouteDeleteDs(route, entry->group, interface->ifIndex, interface->logIntNumber, interface->dlci);
}

dvmrpDsT *dvmrpDsAdd(dvmrpFwdEntryT *entry, dvmrpInterfaceT *interface)
{
    if (interface == dvmrpFwdUpstreamInterface(entry)) {
        dvmrpDebug("\r\nDVMRP>>Debug>>Can't add upstream int to downstream list.\r\n");
        return nullptr;
    }
    if (dvmrpDsT *record = dvmrpDsFind(entry, interface); record != nullptr)
        return record;
    auto *record = static_cast<dvmrpDsT *>(utlFreeListGetZeroed(&lists_f.records));
    if (record == nullptr)
        return nullptr;
    record->interface = interface;
    record->entry = entry;
    record->localMembers =
        igmpGroupIsMember(entry->group, interface->ifIndex, interface->logIntNumber, IGMP_PORT_ANY) != 0 ? 1 : 0;
    fromRoute_f(record);
    record->forwarding = decision_f(record);
    dvmrpDsT **link = &entry->dsList;
    while (*link != nullptr)
        link = &(*link)->next;
    *link = record;
    ++entry->dsCount;
    if (record->forwarding != 0 && entry->prunedUpstream != 0)
        dvmrpFwdGraftAfresh(entry);
    interopJoin_f(entry);
    if (record->forwarding != 0) {
        if (ipMRouteT *route = dvmrpMrouteGet(entry); route != nullptr)
            dvmrpDsToMroute(record, route, "\r\nDVMRP Add DS To Mroute: s=%I g=%I outPort=%s\r\n");
    }
    return record;
}

void dvmrpDsUpdate(dvmrpDsT *record)
{
    dvmrpFwdEntryT *entry = record->entry;
    fromRoute_f(record);
    const uint32_t forwarding = decision_f(record);
    ipMRouteT *route = dvmrpMrouteFind(entry);
    if (forwarding != record->forwarding) {
        route = dvmrpMrouteGet(entry);
        if (route != nullptr && forwarding != 0) {
            dvmrpDsToMroute(record, route, "\r\nDVMRP Update: Add DS To Mroute: s=%I g=%I outPort=%s\r\n");
        } else if (route != nullptr) {
            switchPortMapClear(&record->dependentsMap);
            switchPortMapClear(&record->prunedMap);
            switchPortMapClear(&record->forwardMap);
            dvmrpDsFromMroute(record, route, "\r\nDVMRP Update: Delete DS To Mroute: s=%I g=%I outPort=%s\r\n");
        }
    }
    if (route != nullptr)
        ipMRouteSnoopUpdateSGJoinPortMap(route, &entry->source, &entry->group, nullptr, record->interface->ifIndex,
                                         &record->forwardMap);
    record->forwarding = forwarding;
    if (entry->prunedUpstream != 0 && forwarding != 0) {
        dvmrpFwdGraftAfresh(entry);
    } else if (entry->prunedUpstream == 0 && forwarding == 0 && dvmrpFwdEntryHasInterest(entry) == 0) {
        dvmrpFwdPruneAfresh(entry);
        return;
    }
    if (forwarding != 0)
        interopJoin_f(entry);
}

void dvmrpDsDelete(dvmrpDsT *record)
{
    if (record->forwarding != 0) {
        if (ipMRouteT *route = dvmrpMrouteFind(record->entry); route != nullptr)
            dvmrpDsFromMroute(record, route, "\r\nDVMRP Delete DS To Mroute: s=%I g=%I outPort=%s\r\n");
    }
    dvmrpPruneFreeAll(record);
    unlink_f(record);
    utlFreeListPut(&lists_f.records, record);
}

void dvmrpDsUpdateByRoute(uint32_t network, uint32_t mask, dvmrpInterfaceT *interface)
{
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next) {
        if ((entry->source & mask) != network)
            continue;
        if (dvmrpDsT *record = dvmrpDsFind(entry, interface); record != nullptr)
            dvmrpDsUpdate(record);
        else
            dvmrpDsAdd(entry, interface);
    }
}

void dvmrpFwdInterfaceAdded(dvmrpInterfaceT *interface)
{
    if (dvmrpEnabled_g == 0)
        return;
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next)
        dvmrpDsAdd(entry, interface);
}

// Every entry's downstream record of the interface deleted; an entry left
// without interest by a record that forwarded prunes upstream.
void dvmrpFwdInterfaceDeleted(dvmrpInterfaceT *interface)
{
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next) {
        dvmrpDsT *record = dvmrpDsFind(entry, interface);
        if (record == nullptr)
            continue;
        const uint32_t wasForwarding = record->forwarding;
        dvmrpDsDelete(record);
        if (wasForwarding != 0 && dvmrpFwdEntryHasInterest(entry) == 0)
            dvmrpFwdPruneAfresh(entry);
    }
}


void dvmrpFwdNeighbourRestarted(dvmrpNeighbourT *neighbour)
{
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next) {
        if (dvmrpFwdUpstreamNeighbour(entry) == neighbour)
            continue;
        dvmrpDsT *record = dvmrpDsFind(entry, neighbour->interface);
        if (record != nullptr && dvmrpPruneRemove(record, neighbour) != 0)
            dvmrpDsUpdate(record);
    }
}

// The lost neighbour's prunes go and each record of its interface is
// re-evaluated from the route, which no longer counts it as a dependent:
// the other routers of the LAN keep the stream, and a stream that now goes
// nowhere is pruned upstream.
void dvmrpFwdNeighbourDeleted(dvmrpNeighbourT *neighbour)
{
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next) {
        dvmrpDsT *record = dvmrpDsFind(entry, neighbour->interface);
        if (record == nullptr)
            continue;
        dvmrpPruneRemove(record, neighbour);
        dvmrpDsUpdate(record);
    }
}

void dvmrpFwdNeighbourMoved(dvmrpNeighbourT *neighbour, uint32_t oldPort, uint32_t newPort)
{
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next) {
        dvmrpDsT *record = dvmrpDsFind(entry, neighbour->interface);
        if (record == nullptr || record->forwarding == 0)
            continue;
        for (switchPortMapT *map : {&record->dependentsMap, &record->prunedMap, &record->forwardMap}) {
            if (switchPortMapIsMember(map, oldPort) == 0)
                continue;
            switchPortMapRemovePort(map, oldPort);
            switchPortMapAddPort(map, newPort);
        }
        dvmrpDsUpdate(record);
    }
}

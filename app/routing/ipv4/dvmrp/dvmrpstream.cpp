// What reaches DVMRP's forwarding cache from outside: multicast data of a
// stream with no multicast route (from the IPv4 forwarding path), data of a
// route whose DVMRP data hook is set, and IGMP's membership notifications.
#include "dvmrpint.h"
#include "ipgip.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "ipgrx.h"
#include "mono.h"

namespace {

// The bytes of the datagram a packet holds, bounded by its first buffer.
uint32_t datagramLength_f(const switchPktT *packet)
{
    const uint32_t total = ipHdrTotal(packet->data);
    return total <= packet->length ? total : packet->length;
}

// The stream may be taken: enabled, from a DVMRP interface, with a usable
// route whose upstream is the arrival interface. Null (debug line given)
// when not.
dvmrpRouteT *checkArrival_f(uint32_t ifIndex, uint32_t logIntNumber, uint32_t port, uint32_t source)
{
    const dvmrpInterfaceT *interface = dvmrpInterfaceFind(ifIndex, logIntNumber, port);
    if (interface == nullptr) {
        dvmrpDebug("\r\nDVMRP Rx new stream: Data in from a non DVMRP interface!\r\n");
        return nullptr;
    }
    dvmrpRouteT *route = dvmrpRouteLookup(source);
    if (route == nullptr) {
        dvmrpDebug("\r\nDVMRP Rx new stream: No DVMRP route for this source!\r\n");
        return nullptr;
    }
    if (route->holdDown != 0 && route->pendingInterface == nullptr) {
        dvmrpDebug("\r\nDVMRP Rx new stream: Route for this MFC entry is hold down!\r\n");
        return nullptr;
    }
    const dvmrpInterfaceT *upstream = route->holdDown != 0 ? route->pendingInterface : route->upstreamInterface;
    if (upstream != interface) {
        dvmrpDebug("\r\nDVMRP Rx new stream: >Data is not from the upstream interface!\r\n");
        return nullptr;
    }
    return route;
}

// Data of an entry that exists: its multicast route rebuilt from the
// downstream records, and the prune repeated while data keeps coming.
void existingEntry_f(dvmrpFwdEntryT *entry)
{
    if (ipMRouteT *route = dvmrpMrouteGet(entry); route != nullptr) {
        for (dvmrpDsT *record = entry->dsList; record != nullptr; record = record->next) {
            if (record->forwarding != 0)
                dvmrpDsToMroute(record, route, "\r\nDVMRP Add DS To Mroute: s=%I g=%I outPort=%s\r\n");
            else
                dvmrpDsFromMroute(record, route, "\r\nDVMRP Delete DS To Mroute: s=%I g=%I outPort=%s\r\n");
        }
    }
    if (dvmrpFwdUpstreamNeighbour(entry) == nullptr)
        return;
    if (entry->prunedUpstream == 0 && dvmrpFwdEntryHasInterest(entry) == 0) {
        dvmrpFwdPruneAfresh(entry);
    } else if (entry->prunedUpstream != 0 && utlTimerIsRunning(&entry->pruneTimer) == 0) {
        dvmrpDebug("\r\nDVMRP Rx new stream: Data still coming, so send prune again.\r\n");
        if (entry->pruneInterval < DVMRP_RETRANSMIT_MAX)
            entry->pruneInterval = entry->pruneInterval * 2 < DVMRP_RETRANSMIT_MAX ? entry->pruneInterval * 2
                                                                                   : DVMRP_RETRANSMIT_MAX;
        dvmrpSendPrune(entry);
    }
}

const char *operationText_f(uint32_t operation)
{
    switch (operation) {
    case DVMRP_IGMP_ADDED:
        return "\r\nDVMRP>>Debug>>IGMP Added ";
    case DVMRP_IGMP_REMOVED:
        return "\r\nDVMRP>>Debug>>IGMP Removed ";
    case DVMRP_IGMP_REPORTED:
        return "\r\nDVMRP>>Debug>>IGMP Reported ";
    case DVMRP_IGMP_LEFT:
        return "\r\nDVMRP>>Debug>>IGMP Left ";
    default:
        return nullptr;
    }
}

}  // namespace

void dvmrpRxNewStream(uint32_t ifIndex, uint32_t logIntNumber, uint32_t port, uint32_t source, uint32_t mask,
                      uint32_t group, switchPktT *packet)
{
    if (dvmrpEnabled_g == 0) {
        monoAppBufferChainFree(packet);
        return;
    }
    dvmrpDebug("\r\nDVMRP Rx new stream: s=%I g=%I inPort=%j\r\n", source, 0u, group, 0u, ipIntGetIfId(ifIndex),
               logIntNumber, 0);
    dvmrpRouteT *route = checkArrival_f(ifIndex, logIntNumber, port, source);
    if (route == nullptr) {
        monoAppBufferChainFree(packet);
        return;
    }
    route->expiry = DVMRP_ROUTE_EXPIRY;
    dvmrpFwdEntryT *entry = dvmrpFwdEntryFind(source, mask, group);
    if (entry == nullptr)
        entry = dvmrpFwdEntryAdd(port, source, mask, group);
    else
        existingEntry_f(entry);
    if (entry != nullptr && dvmrp_g.interopActive != 0 && entry->anyReceiving != 0)
        ipMcastInteropRxSGData(&source, &group, packet->data, datagramLength_f(packet), DVMRP_INTEROP_ID);
    ipMRouteT *mroute = ipMRouteFindOwned(source, group);
    if (mroute == nullptr || mroute->deletePending != 0 || mroute->ipIntIndex != ifIndex ||
        mroute->logInt != logIntNumber || mroute->port != port) {
        monoAppBufferChainFree(packet);
        return;
    }
    dvmrpDebug("fowarding .. ");
    ipMcastRouteForward(packet, mroute);
}

void dvmrpRxSGDataSeen(void *dataHook, switchPktT *packet)
{
    const auto *entry = static_cast<const dvmrpFwdEntryT *>(dataHook);
    if (dvmrpEnabled_g == 0 || entry == nullptr || entry->anyReceiving == 0 || dvmrp_g.interopActive == 0)
        return;
    uint32_t source = entry->source;
    uint32_t group = entry->group;
    ipMcastInteropRxSGData(&source, &group, packet->data, datagramLength_f(packet), DVMRP_INTEROP_ID);
}

// The source is IGMP's sixth argument, always 0: a notification applies to
// every entry of the group (the seventh, the reporter, is not a source).
void dvmrpIgmpNotify(uint32_t ifIndex, uint32_t logIntNumber, int32_t port, uint32_t operation, uint32_t group,
                     uint32_t source, uint32_t)
{
    const char *text = operationText_f(operation);
    if (text == nullptr)
        return;
    const uint32_t members = operation == DVMRP_IGMP_ADDED || operation == DVMRP_IGMP_REPORTED ? 1 : 0;
    dvmrpDebug(text);
    dvmrpDebug("Group %I, Source %I on interface %j\r\n", group, 0u, source, 0u, ipIntGetIfId(ifIndex), logIntNumber,
               0);
    dvmrpInterfaceT *interface = dvmrpInterfaceFind(ifIndex, logIntNumber, static_cast<uint32_t>(port));
    if (interface == nullptr)
        return;
    for (dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next) {
        if (entry->group != group || (source != 0 && (source & entry->sourceMask) != entry->source))
            continue;
        if (dvmrpDsT *record = dvmrpDsFind(entry, interface); record != nullptr) {
            record->localMembers = members;
            dvmrpDsUpdate(record);
        } else if (members != 0) {
            dvmrpDsAdd(entry, interface);
        }
    }
}

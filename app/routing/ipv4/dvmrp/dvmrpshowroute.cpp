// SHOW DVMRP ROUTE and FORWARDING: the route table with its designated
// forwarders and dependents, and the forwarding cache with its downstream
// interfaces and what the other protocols take of each stream.
#include "dvmrpcmd.h"
#include "dvmrpint.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"

namespace {

constexpr uint32_t NAME_WIDTH_f = 12;
constexpr uint32_t HOP_WIDTH_f = 5;
constexpr int32_t METRIC_WIDTH_f = 3;
constexpr uint32_t PAD_f = 1;
constexpr const char *ROUTE_SEPARATOR_f = "\r\n       .....................................       ";

void routePrint_f(utlPrintHandleT out, const dvmrpRouteT *route)
{
    const bool holdDown = route->holdDown != 0;
    if (route->upstreamInterface == nullptr && !(holdDown && route->pendingInterface != nullptr)) {
        utlPrint(out, "\r\n%I   %I   %U     Expired/NA             %s", route->network, PAD_f, route->mask, PAD_f,
                 static_cast<uint32_t>(route->metric), -METRIC_WIDTH_f, holdDown ? "Yes" : "No");
    } else {
        // In hold-down the pending upstream, which takes over at its end,
        // is shown when there is one.
        const bool pending = holdDown && route->pendingInterface != nullptr;
        const dvmrpInterfaceT *interface = pending ? route->pendingInterface : route->upstreamInterface;
        const dvmrpNeighbourT *neighbour = pending ? route->pendingNeighbour : route->upstreamNeighbour;
        const uint8_t metric = pending ? route->pendingMetric : route->metric;
        utlPrint(out, "\r\n%I   %I   %U     ", route->network, PAD_f, route->mask, PAD_f,
                 static_cast<uint32_t>(metric), -METRIC_WIDTH_f);
        dvmrpShowName(out, interface, HOP_WIDTH_f);
        utlPrint(out, "->%I %s", neighbour != nullptr ? neighbour->address : 0, PAD_f, holdDown ? "Yes(New)" : "No");
    }
    utlPrint(out, "\r\n  ");
    for (const dvmrpDfT *df = route->dfList; df != nullptr; df = df->next) {
        dvmrpShowName(out, df->interface, 0);
        utlPrint(out, "->");
        if (df->forwarder == nullptr)
            utlPrint(out, "me  ");
        else
            utlPrint(out, "%I  ", df->forwarder->address, 0u);
    }
    utlPrint(out, "\r\n    ");
    for (const dvmrpDependentT *dependent = route->dependents; dependent != nullptr;
         dependent = dependent->next) {
        dvmrpShowName(out, dependent->interface, 0);
        utlPrint(out, "->%I  ", dependent->neighbour->address, 0u);
    }
    utlPrint(out, ROUTE_SEPARATOR_f);
}

// The forward ports of the multicast route's downstream entry on the
// record's interface.
void forwardPortsPrint_f(utlPrintHandleT out, const dvmrpFwdEntryT *entry, const dvmrpDsT *record)
{
    const ipMRouteT *route = ipMRouteFindOwned(entry->source, entry->group);
    switchPortMapT ports{};
    if (route != nullptr) {
        for (const ipMRouteDsT *ds = route->dsFirst; ds != nullptr; ds = ds->next) {
            if (ds->ipIntIndex == record->interface->ifIndex && ds->logInt == record->interface->logIntNumber)
                ipMRouteDsForwardPorts(ds, &ports);
        }
    }
    char text[SWITCH_PORT_STRING_LIMIT];
    switchMakePortString(&ports, text, sizeof text);
    utlPrint(out, "(%s)  ", text);
}

void downstreamPrint_f(utlPrintHandleT out, const dvmrpFwdEntryT *entry)
{
    const bool debug = dvmrp_g.debugOut != 0;
    for (const dvmrpDsT *record = entry->dsList; record != nullptr; record = record->next) {
        if (debug) {
            dvmrpShowName(out, record->interface, 0);
            utlPrint(out, "(%s:%u|%u|%s|%s)  ", record->forwarding != 0 ? "Forward" : "Close",
                     record->dependents, record->activePrunes, record->forwarder != 0 ? "Yes" : "No",
                     record->localMembers != 0 ? "Yes" : "No");
            continue;
        }
        if (record->forwarding == 0)
            continue;
        dvmrpShowName(out, record->interface, 0);
        if (dvmrpInterfaceIsVlan(record->interface) != 0)
            forwardPortsPrint_f(out, entry, record);
    }
    const auto takes = [entry](ipMcastInteropIdT id) {
        return entry->joinedBy[id] != 0 || entry->receivingData[id] != 0;
    };
    if (takes(IP_MCAST_INTEROP_PIMSM))
        utlPrint(out, "PIM_SPARSE  ");
    if (takes(IP_MCAST_INTEROP_PIMDM))
        utlPrint(out, "PIM_DENSE  ");
}

void entryPrint_f(utlPrintHandleT out, const dvmrpFwdEntryT *entry)
{
    const dvmrpRouteT *route = entry->route;
    if (route != nullptr && route->upstreamInterface == nullptr) {
        if (route->holdDown != 0) {
            utlPrint(out, "\r\nThe route of this forwarding entry is on hold");
            utlPrint(out, ROUTE_SEPARATOR_f);
            return;
        }
        // A local source: the stream came in from outside DVMRP.
        utlPrint(out, "\r\n%I   %I   %I   %w%s  %s\r\n  ", entry->source, PAD_f, entry->sourceMask, PAD_f,
                 entry->group, PAD_f, "External ", static_cast<int32_t>(NAME_WIDTH_f), "No       ", "By PIM");
    } else {
        utlPrint(out, "\r\n%I   %I   %I   ", entry->source, PAD_f, entry->sourceMask, PAD_f, entry->group, PAD_f);
        dvmrpShowName(out, route != nullptr ? route->upstreamInterface : nullptr, NAME_WIDTH_f);
        if (entry->prunedUpstream != 0)
            utlPrint(out, "Yes(%u)  %u\r\n  ", entry->upstreamPruneLifetime, entry->lifetime);
        else
            utlPrint(out, "No         %u\r\n  ", entry->lifetime);
    }
    downstreamPrint_f(out, entry);
    utlPrint(out, ROUTE_SEPARATOR_f);
}

}  // namespace

void dvmrpShowRoutes(utlPrintHandleT out)
{
    if (dvmrp_g.interopActive != 0)
        utlPrint(out, "\r\nThis is a border router.\r\n");
    if (dvmrp_g.routes == nullptr) {
        utlPrint(out, "\r\nNo DVMRP Route\r\n");
        return;
    }
    utlPrint(out, "\r\nDVMRP Routing Table");
    utlPrint(out, "\r\nSource Address    Source Mask       Metric  Next Hop               Hold Down");
    utlPrint(out, "\r\n  Designated Router\r\n    Dependent Neighbours");
    utlPrint(out, "\r\n----------------------------------------------------------------------------");
    for (const dvmrpRouteT *route = dvmrp_g.routes; route != nullptr; route = route->next)
        routePrint_f(out, route);
    utlPrint(out, "\r\n----------------------------------------------------------------------------\r\n");
}

void dvmrpShowForwarding(utlPrintHandleT out)
{
    if (dvmrp_g.fwdEntries == nullptr) {
        utlPrint(out, "\r\nNo DVMRP Forwarding Cache!\r\n");
        return;
    }
    utlPrint(out, "\r\nDVMRP Forwarding Table");
    utlPrint(out, "\r\nSource Address    Source Mask       Group             In Port  Pruned Up  Expiry");
    utlPrint(out, dvmrp_g.debugOut != 0 ? "\r\n  Forwarding Ports(DS|Prune|DR|LocalHost)" : "\r\n  Forwarding Ports");
    utlPrint(out, "\r\n--------------------------------------------------------------------------------");
    for (const dvmrpFwdEntryT *entry = dvmrp_g.fwdEntries; entry != nullptr; entry = entry->next)
        entryPrint_f(out, entry);
    utlPrint(out, "\r\n--------------------------------------------------------------------------------\r\n");
}

// The IMPORTS_RECHECK process: each marked network entry is looked up in
// the IP route table and its prefix originated into the RIB as the router's
// own route (peer index 255), summarised under auto-summary, or withdrawn.
// An entry's import bits are taken afresh from the routes the table holds,
// so an entry lives exactly as long as a route or its statement makes it.
#include "bgpdb.h"
#include "bgpfilt.h"
#include "bgpimport.h"
#include "bgpint.h"
#include "bgprib.h"
#include "ipgip.h"
#include "ipgroute.h"

namespace {

bool usable_f(const ipRouteT *route)
{
    return route->inactive == 0 && ipLogIntIsUp(route->ipIntIndex, route->logIntNumber) != 0;
}

// The import of the route's protocol when it is enabled, else null.
const bgpImportEntryT *enabledImport_f(const ipRouteT *route)
{
    const uint32_t index = bgpImportIndexOfProtocol(route->protocol);
    if (index == BGP_IMPORT_NONE || route->protocol == IP_PROTO_BGP || bgpImportTable_g[index].enabled == 0)
        return nullptr;
    return &bgpImportTable_g[index];
}

uint32_t importBit_f(const ipRouteT *route)
{
    const bgpImportEntryT *import = enabledImport_f(route);
    return import != nullptr ? bgpImportSourceBit(import->index) : 0;
}

uint32_t summaryBits_f(ipRouteT *route, uintptr_t bits, uintptr_t)
{
    *reinterpret_cast<uint32_t *>(bits) |= importBit_f(route);
    return 0;
}

// The bits of the enabled imports whose routes make the entry now.
uint32_t importBits_f(const bgpImportNetworkT *entry)
{
    uint32_t bits = 0;
    if (bgpImportIsSummary(entry) != 0) {
        ipRouteTraverseSubnet(entry->address, entry->mask, summaryBits_f, reinterpret_cast<uintptr_t>(&bits), 0);
        return bits;
    }
    // Under auto-summary an import makes only classful entries (and 0/0).
    if (bgpGlobal_g.autoSummary != 0 && entry->address != 0)
        return 0;
    const ipRouteNodeT *node = ipRouteNodeFind(entry->address, entry->mask);
    for (const ipRouteT *route = node != nullptr ? node->routes : nullptr; route != nullptr; route = route->next)
        bits |= importBit_f(route);
    return bits;
}

// A record of the router's own: empty AS path; null when none can be had.
bgpPathAttribT *record_f(uint32_t nextHop, uint8_t origin)
{
    bgpPathAttribT *record = bgpDbPathAttribGet();
    if (record == nullptr)
        return nullptr;
    record->asPathList = bgpDbAsSegListGet();
    if (record->asPathList == nullptr) {
        bgpDbPathAttribPut(record);
        return nullptr;
    }
    record->nextHop = nextHop;
    record->origin = origin;
    record->localPref = bgpGlobal_g.defaultLocalPref;
    return record;
}

// 1 when the route map lets the route pass (a trial record, given back).
bool mapPasses_f(const char *routeMapName, ipRouteT *route)
{
    bgpPathAttribT *record = record_f(route->nextHop, BGP_IMPORT_ORIGIN_IGP);
    if (record == nullptr)
        return false;
    const uint32_t denied = bgpFiltRouteMapRouteFilter(nullptr, routeMapName, record, route, route->dest,
                                                       bgpImportMaskLength(route->mask), nullptr);
    bgpDbPathAttribPut(record);
    return denied == BGP_FILT_INCLUDE;
}

ipRouteT *findBestIpgRoute_f(uint32_t address, uint32_t mask, uint32_t sources)
{
    bgpTracePrint("bgpImportFindBestIpgRoute: %I %I %u\r\n", address, 0u, mask, 0u, sources);
    const bgpTraceDepthT depth;
    const ipRouteNodeT *node = ipRouteNodeFind(address, mask);
    if (node == nullptr) {
        bgpTracePrint("bgpImportFindBestIpgRoute: Can't find a network entry in IPG\r\n");
        return nullptr;
    }
    if (node->routes == nullptr) {
        bgpTracePrint("bgpImportFindBestIpgRoute: IPG's network entry has no route\r\n");
        return nullptr;
    }
    for (ipRouteT *route = node->routes; route != nullptr; route = route->next) {
        if (!usable_f(route))
            continue;
        if (route->protocol == IP_PROTO_BGP || route->protocol == IP_PROTO_BLACKHOLE ||
            ((sources & BGP_IMPORT_SRC_NETWORK) == 0 && enabledImport_f(route) == nullptr)) {
            bgpTracePrint("bgpImportFindBestIpgRoute: BGP is not interested in this route\r\n");
            return nullptr;
        }
        bgpTracePrint("bgpImportFindBestIpgRoute: Found the best route\r\n");
        return route;
    }
    return nullptr;
}

// A summary's walk: the entry and whether a route qualified yet.
struct summaryWalkT {
    const bgpImportNetworkT *entry;
    uint32_t found;
};

uint32_t routeQualifies_f(ipRouteT *route, uintptr_t walkArgument, uintptr_t)
{
    auto *walk = reinterpret_cast<summaryWalkT *>(walkArgument);
    const bgpImportNetworkT *entry = walk->entry;
    if (walk->found != 0 || (route->dest & entry->mask) != entry->address || route->mask < entry->mask ||
        route->protocol == IP_PROTO_BGP || route->protocol == IP_PROTO_BLACKHOLE || !usable_f(route) ||
        (route->mask == 0 && bgpGlobal_g.defaultOriginate == 0))
        return 0;
    const bgpImportEntryT *import = enabledImport_f(route);
    const bool statement = (entry->sources & BGP_IMPORT_SRC_NETWORK) != 0;
    if (!statement && import == nullptr)
        return 0;
    if (!mapPasses_f(statement ? entry->routeMapName : import->routeMapName, route))
        return 0;
    walk->found = 1;
    return 1;
}

// 1 when the route's prefix went into the RIB.
uint32_t routeOriginate_f(ipRouteT *route, const char *routeMapName, uint8_t origin)
{
    bgpPathAttribT *record = record_f(route->nextHop, origin);
    if (record == nullptr)
        return 0;
    if (route->mask == 0 && bgpGlobal_g.defaultOriginate == 0) {
        bgpDbPathAttribPut(record);
        return 0;
    }
    const uint32_t length = bgpImportMaskLength(route->mask);
    if (bgpFiltRouteMapRouteFilter(nullptr, routeMapName, record, route, route->dest, length, nullptr) !=
        BGP_FILT_INCLUDE) {
        bgpDbPathAttribPut(record);
        return 0;
    }
    return bgpRibRouteAdd(route->dest & route->mask, static_cast<uint8_t>(length), record, BGP_RIB_PEER_LOCAL,
                          route) != nullptr
               ? 1
               : 0;
}

void networkAdvertise_f(bgpImportNetworkT *entry, ipRouteT *route)
{
    if ((entry->sources & BGP_IMPORT_SRC_NETWORK) != 0) {
        entry->advertised = static_cast<uint8_t>(routeOriginate_f(route, entry->routeMapName, BGP_IMPORT_ORIGIN_IGP));
        return;
    }
    const bgpImportEntryT *import = enabledImport_f(route);
    if (import == nullptr) {
        entry->advertised = 0;
        return;
    }
    const uint8_t origin = import->index == BGP_IMPORT_STATIC ? BGP_IMPORT_ORIGIN_INCOMPLETE : BGP_IMPORT_ORIGIN_IGP;
    entry->advertised = static_cast<uint8_t>(routeOriginate_f(route, import->routeMapName, origin));
}

void considerAddingSummary_f(bgpImportNetworkT *entry)
{
    bgpTracePrint("bgpImportConsiderAddingSummary:\r\n");
    // The summary stands on no route of the table: it goes out over the
    // local pseudo interface, which is always up.
    ipRouteT summary{};
    summary.dest = entry->address;
    summary.mask = entry->mask;
    summary.ipIntIndex = IP_INT_LOCAL_INDEX;
    const char *name = (entry->sources & BGP_IMPORT_SRC_NETWORK) != 0 ? entry->routeMapName : "";
    entry->advertised = static_cast<uint8_t>(routeOriginate_f(&summary, name, BGP_IMPORT_ORIGIN_IGP));
    if (entry->advertised != 0)
        bgpTracePrint("%s: network %I/%u is auto-summarised\r\n", "bgpImportConsiderAddingSummary", entry->address,
                      0u, bgpImportMaskLength(entry->mask));
}

// One marked entry: true when it is left with no source (already withdrawn).
bool recheckOne_f(bgpImportNetworkT *entry)
{
    entry->recheck = 0;
    entry->sources = (entry->sources & BGP_IMPORT_SRC_NETWORK) | importBits_f(entry);
    if (entry->sources == 0) {
        bgpImportNetworkWithdraw(entry);
        return true;
    }
    if (bgpImportIsSummary(entry) != 0) {
        summaryWalkT walk{entry, 0};
        ipRouteTraverseSubnet(entry->address, entry->mask, routeQualifies_f, reinterpret_cast<uintptr_t>(&walk), 0);
        if (walk.found != 0)
            considerAddingSummary_f(entry);
        else
            entry->advertised = 0;
    } else {
        ipRouteT *route = findBestIpgRoute_f(entry->address, entry->mask, entry->sources);
        if (route != nullptr && (entry->mask != 0 || bgpGlobal_g.defaultOriginate != 0))
            networkAdvertise_f(entry, route);
        else
            entry->advertised = 0;
    }
    // Whatever stopped it (no route, a refusing route map) takes it out of the RIB.
    if (entry->advertised == 0)
        bgpImportNetworkWithdraw(entry);
    return false;
}

uint32_t recheckItem_f(uintptr_t item, uintptr_t)
{
    auto *entry = reinterpret_cast<bgpImportNetworkT *>(item);
    if (entry->recheck == 0 || !recheckOne_f(entry))
        return 0;
    bgpImportNetworkFree(entry);
    return UTL_LIST_FILTER_REMOVE;
}

}  // namespace

uint32_t bgpImportListRecheck(uint32_t)
{
    bgpTracePrint("bgpImportListRecheck\r\n");
    const bgpTraceDepthT depth;
    if (utlListT networks = bgpImportNetworkListGet())
        utlListFilter(networks, recheckItem_f, 0);
    return 0;
}

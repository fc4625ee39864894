// Route records of OSPF's own: the default-summary sources of stub areas and,
// until the route calculation exists, the networks and hosts of each active
// area, offered as intra-area routes to the summaries of the other areas.
#include "ospfflood.h"

#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospforigint.h"
#include "ospfrange.h"
#include "ospfroute.h"
#include "utlfree.h"

namespace {

struct localRouteT {
    ipRouteT route;
    ospfRouteExtT ext;
    localRouteT *next;  // the table of interface and host networks
    uint32_t seen;      // still there in this update
};

utlFreeListT localRoutes_f{};
bool localRoutesReady_f = false;
localRouteT *table_f = nullptr;

localRouteT *recordOf(ipRouteT *route) { return reinterpret_cast<localRouteT *>(route); }

localRouteT *tableFind(uint32_t areaId, uint32_t dest, uint32_t mask)
{
    for (localRouteT *entry = table_f; entry != nullptr; entry = entry->next)
        if (entry->ext.areaId == areaId && entry->route.dest == dest && entry->route.mask == mask)
            return entry;
    return nullptr;
}

void tableSee(const ospfAreaT *area, uint32_t dest, uint32_t mask, uint32_t metric)
{
    localRouteT *entry = tableFind(area->cfg.areaId, dest, mask);
    if (entry == nullptr) {
        ipRouteT *route = ospfLocalRouteAlloc(dest, mask, metric, OSPF_PATH_INTRA, area->cfg.areaId);
        if (route == nullptr)
            return;
        entry = recordOf(route);
        entry->next = table_f;
        table_f = entry;
    }
    entry->route.metric1 = metric;
    entry->seen = 1;
}

// The networks of the area's interfaces that are up, and its hosts.
void areaNetworksSee(const ospfAreaT *area)
{
    for (const ospfIfT *ifc = area->ifList; ifc != nullptr; ifc = ifc->areaNext) {
        if (ifc->state == OSPF_IFS_DOWN || ifc->address == 0 || ifc->type == OSPF_IF_NET_VIRTUAL)
            continue;
        if (ifc->state == OSPF_IFS_LOOPBACK)
            tableSee(area, ifc->address, 0xFFFFFFFF, 0);
        else
            tableSee(area, ifc->address & ifc->mask, ifc->mask, ifc->cost);
    }
    for (const ospfHostT *host = area->hostList; host != nullptr; host = host->areaNext)
        tableSee(area, host->cfg.address & host->cfg.mask, host->cfg.mask, host->cfg.metric);
}

// Offers a seen route to every other active area, withdrawing it where it
// no longer belongs; one that went leaves every area's summaries before its
// record is freed.
void offer(localRouteT *entry)
{
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        if (area->cfg.areaId == entry->ext.areaId || (area->active != 1 && entry->seen != 0))
            continue;
        if (entry->seen == 0 || ospfMakeSummaryLSA(area, &entry->route, OSPF_EV_LSAUPDATE, 0) != 0)
            ospfSummaryRouteWithdraw(area, &entry->route);
    }
}

}  // namespace

void freeListReady()
{
    if (!localRoutesReady_f)
        utlFreeListCreateBounded(&localRoutes_f, sizeof(localRouteT));
    localRoutesReady_f = true;
}

void ospfFloodInit()
{
    freeListReady();
    while (table_f != nullptr) {
        localRouteT *next = table_f->next;
        utlFreeListPut(&localRoutes_f, table_f);
        table_f = next;
    }
}

ipRouteT *ospfLocalRouteAlloc(uint32_t dest, uint32_t mask, uint32_t metric, uint32_t pathType, uint32_t areaId)
{
    freeListReady();
    auto *entry = static_cast<localRouteT *>(utlFreeListGet(&localRoutes_f));
    if (entry == nullptr)
        return nullptr;
    *entry = localRouteT{};
    entry->route.dest = dest;
    entry->route.mask = mask;
    entry->route.metric1 = metric;
    entry->route.metric2 = IP_METRIC_NONE;
    entry->route.protocol = OSPF_ROUTE_PROTOCOL;
    entry->route.type = OSPF_ROUTE_TYPE_NETWORK;
    entry->route.ospfInfo = &entry->ext;
    entry->ext.pathType = pathType;
    entry->ext.areaId = areaId;
    entry->ext.state = OSPF_ROUTE_CONFIRMED;
    entry->ext.translatedLsId = 0xFFFFFFFF;
    return &entry->route;
}

void ospfLocalRouteFree(ipRouteT *route)
{
    utlFreeListPut(&localRoutes_f, recordOf(route));
}

uint32_t ospfSummaryLocalRoutesUpdate()
{
    for (localRouteT *entry = table_f; entry != nullptr; entry = entry->next)
        entry->seen = 0;
    for (const ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next)
        if (area->active == 1)
            areaNetworksSee(area);
    uint32_t held = 0;
    for (localRouteT **link = &table_f; *link != nullptr;) {
        localRouteT *entry = *link;
        offer(entry);
        if (entry->seen != 0) {
            ++held;
            link = &entry->next;
            continue;
        }
        *link = entry->next;
        ospfLocalRouteFree(&entry->route);
    }
    return held;
}

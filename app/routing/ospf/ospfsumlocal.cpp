// Route records of OSPF's own: the default-summary sources of stub areas
// and NSSAs, which stand for no route of the route table.
#include "ospfflood.h"

#include "ipgroute.h"
#include "ospfroute.h"
#include "utlfree.h"

namespace {

struct localRouteT {
    ipRouteT route;
    ospfRouteExtT ext;
};

utlFreeListT localRoutes_f{};
bool localRoutesReady_f = false;

localRouteT *recordOf(ipRouteT *route) { return reinterpret_cast<localRouteT *>(route); }

void freeListReady()
{
    if (!localRoutesReady_f)
        utlFreeListCreateBounded(&localRoutes_f, sizeof(localRouteT));
    localRoutesReady_f = true;
}

}  // namespace

void ospfFloodInit() { freeListReady(); }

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

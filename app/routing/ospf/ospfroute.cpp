// OSPF route records and their extensions: two free lists.
#include "ospfroute.h"

#include "ipgroute.h"
#include "utlfree.h"

namespace {

utlFreeListT routes_f{};
utlFreeListT exts_f{};

void poolsReady_f()
{
    if (routes_f.magic == 0)
        utlFreeListCreate(&routes_f, sizeof(ipRouteT));
    if (exts_f.magic == 0)
        utlFreeListCreate(&exts_f, sizeof(ospfRouteExtT));
}

}  // namespace

uint32_t ospfRouteCalcNumber_g = 0;

ospfRouteExtT *ospfRouteExtOf(const ipRouteT *route)
{
    return route == nullptr ? nullptr : static_cast<ospfRouteExtT *>(route->ospfInfo);
}

ospfRouteExtT *ospfRouteExtAlloc()
{
    poolsReady_f();
    auto *ext = static_cast<ospfRouteExtT *>(utlFreeListGetZeroed(&exts_f));
    if (ext != nullptr)
        ext->translatedLsId = 0xffffffff;
    return ext;
}

void ospfRouteExtFree(ospfRouteExtT *ext)
{
    if (ext != nullptr)
        utlFreeListPut(&exts_f, ext);
}

ipRouteT *ospfRouteAlloc()
{
    poolsReady_f();
    auto *route = static_cast<ipRouteT *>(utlFreeListGetZeroed(&routes_f));
    if (route == nullptr)
        return nullptr;
    ospfRouteExtT *ext = ospfRouteExtAlloc();
    if (ext == nullptr) {
        utlFreeListPut(&routes_f, route);
        return nullptr;
    }
    route->protocol = OSPF_ROUTE_PROTOCOL;
    route->type = OSPF_ROUTE_TYPE_NETWORK;
    route->metric2 = OSPF_METRIC_NONE;
    route->ospfInfo = ext;
    return route;
}

void ospfRouteFree(ipRouteT *route)
{
    if (route == nullptr)
        return;
    ospfRouteExtFree(ospfRouteExtOf(route));
    route->ospfInfo = nullptr;
    utlFreeListPut(&routes_f, route);
}

uint32_t ospfRouteRecordsInUse() { return routes_f.inUse; }
uint32_t ospfRouteExtsInUse() { return exts_f.inUse; }

uint32_t ospfRouteUnconfirm(ipRouteT *route, uintptr_t)
{
    ospfRouteExtT *ext = ospfRouteExtOf(route);
    if (ext == nullptr)
        return 0;
    ext->state = OSPF_ROUTE_UNCONFIRMED;
    ext->prevCost = route->metric1;
    ext->prevCost2 = route->metric2;
    ext->prevPathType = ext->pathType;
    ext->prevAreaId = ext->areaId;
    return 1;
}

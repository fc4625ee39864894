// Virtual links: a virtual link of the backbone runs through its transit
// area to the area border router at its far end. It is up while the transit
// area's calculation has a usable route to that router; it then sends from
// the address of the route's logical interface, costs what the route costs,
// and reaches the far router at the address of that router's first
// point-to-point or transit link in the transit area.
#include "ipgip.h"
#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfroute.h"

namespace {

// The highest cost a virtual link can carry in a router-LSA.
constexpr uint32_t VLINK_COST_MAX_f = 0xFFFF;

// The route leaves through a logical interface of IP that is up.
bool usable_f(const ipRouteT *route)
{
    return route->metric1 <= VLINK_COST_MAX_f && ipLogIntGet(route->ipIntIndex, route->logIntNumber) != nullptr &&
           ipLogIntIsUp(route->ipIntIndex, route->logIntNumber) != 0;
}

// A usable route of this calculation to the router in the transit area: the
// first one, else another equal one that is usable.
const ipRouteT *routeToFarEnd_f(ospfAreaT *transit, uint32_t routerId)
{
    const ipRouteT *first = ospfBorderRouteFind(transit->bdrRoutes, routerId, 0);
    if (first == nullptr || usable_f(first))
        return first;
    utlListIterT walk;
    if (utlListIterInit(&walk, transit->bdrRoutes) != 0)
        return nullptr;
    while (utlListIterValid(&walk)) {
        const auto *entry = reinterpret_cast<const ospfAreaBdrRouteT *>(utlListIterGet(&walk));
        const ipRouteT *route = entry->route;
        const ospfRouteExtT *ext = ospfRouteExtOf(route);
        if (route != nullptr && entry->routerId == routerId && ext != nullptr &&
            ext->state != OSPF_ROUTE_UNCONFIRMED && route->metric1 == first->metric1 && usable_f(route))
            return route;
    }
    return nullptr;
}

// The neighbour at the far end, made when the link first comes up.
ospfNbrT *farNeighbour_f(ospfIfT *iface)
{
    if (iface->nbrList != nullptr)
        return iface->nbrList;
    return ospfNbrCreate(nullptr, iface, OSPF_NBR_KIND_VIRTUAL, iface->cfg.virtualNbr);
}

// The link takes the route: its binding, its cost, its neighbour's address,
// and comes up. 1 when anything the router-LSA shows changed.
bool linkUp_f(ospfIfT *iface, ospfAreaT *transit, const ipRouteT *route)
{
    const ipLogIntT *logInt = ipLogIntGet(route->ipIntIndex, route->logIntNumber);
    iface->ipIntIndex = route->ipIntIndex;
    iface->mibIfIndex = logInt->ipInt->mibIfIndex;
    iface->address = logInt->address;
    iface->mask = logInt->address != 0 ? logInt->mask : 0;
    if (farNeighbour_f(iface) == nullptr)
        return false;
    ospfVirtualNbrAddressSet(iface, transit);
    if (iface->state == OSPF_IFS_DOWN) {
        iface->cost = route->metric1;
        ospfIfEventRun(iface, OSPF_IFE_UP);
        return true;
    }
    if (iface->cost == route->metric1)
        return false;
    iface->cost = route->metric1;
    return true;
}

bool linkDown_f(ospfIfT *iface)
{
    iface->cost = 0;
    if (iface->state == OSPF_IFS_DOWN)
        return false;
    ospfIfEventRun(iface, OSPF_IFE_DOWN);
    return true;
}

}  // namespace

void ospfVirtualLinkCheck(ospfAreaT *transitArea, const ipRouteT *route)
{
    ospfAreaT *backbone = ospfAreaFind(OSPF_AREA_BACKBONE);
    const ospfRouteExtT *ext = ospfRouteExtOf(route);
    if (backbone == nullptr || (transitArea == nullptr && (ext == nullptr || route->type != OSPF_ROUTE_TYPE_ABR)))
        return;
    ospfAreaT *transit = transitArea != nullptr ? transitArea : ospfAreaFind(ext->areaId);
    if (transit == nullptr || transit == backbone)
        return;
    bool changed = false;
    for (ospfIfT *iface = backbone->ifList; iface != nullptr; iface = iface->areaNext) {
        if (iface->type != OSPF_IF_NET_VIRTUAL || iface->cfg.areaId != transit->cfg.areaId)
            continue;
        if (transitArea == nullptr && iface->cfg.virtualNbr != route->dest)
            continue;
        const ipRouteT *farEnd = nullptr;
        if (ospfIsEnabled() != 0 && iface->cfg.status == OSPF_IF_STATUS_ENABLED)
            farEnd = routeToFarEnd_f(transit, iface->cfg.virtualNbr);
        changed = (farEnd != nullptr ? linkUp_f(iface, transit, farEnd) : linkDown_f(iface)) || changed;
    }
    if (changed)
        ospfMakeRouterLsa(backbone, OSPF_EV_LSAUPDATE);
}

uint32_t ospfVirtualNbrAddressSet(ospfIfT *iface, ospfAreaT *transitArea)
{
    ospfNbrT *nbr = iface->nbrList;
    const uint32_t farEnd = iface->cfg.virtualNbr;
    const ospfLsaT *lsa = ospfLsaLookup(transitArea, OSPF_LSA_ROUTER, farEnd, farEnd);
    if (nbr == nullptr || lsa == nullptr)
        return 0;
    const uint8_t *data = ospfLsaData(lsa);
    const uint32_t length = ospfLsaLengthGet(lsa) < ospfLsaCapacity(OSPF_LSA_ROUTER) ? ospfLsaLengthGet(lsa)
                                                                                       : ospfLsaCapacity(OSPF_LSA_ROUTER);
    if (length < OSPF_RTR_OFF_LINKS)
        return 0;
    const uint32_t links = ipGet16(data + OSPF_RTR_OFF_LINK_COUNT);
    uint32_t offset = OSPF_RTR_OFF_LINKS;
    for (uint32_t i = 0; i < links && offset + OSPF_RTR_LINK_LEN <= length; ++i) {
        const uint8_t type = data[offset + 8];
        if (type == OSPF_LINK_PTP || type == OSPF_LINK_TRANSIT) {
            nbr->cfg.ipAddress = ipGet32(data + offset + 4);
            return 1;
        }
        offset += OSPF_RTR_LINK_LEN + 4u * data[offset + 9];
    }
    return 0;
}

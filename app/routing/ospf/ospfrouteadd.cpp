// The routes of a vertex: one route per next hop, to a network or to an
// area border or AS boundary router, handed to the route table's side of
// OSPF (ospfRouteUpdate). At most eight routes per destination; a next hop
// on an NBMA interface is resolved through ARP.
#include "ipgarp.h"
#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospfredist.h"
#include "ospfroute.h"
#include "ospfspf.h"

namespace {

constexpr uint32_t HOST_MASK = 0xffffffff;

struct targetT {
    uint32_t type;  // OSPF_ROUTE_TYPE_*
    uint32_t dest;
    uint32_t mask;
    utlListT list;  // border-router routes: their list
};

bool sameHop_f(const ipRouteT *route, const ospfNextHopT &hop)
{
    return route->nextHop == hop.address && route->ipIntIndex == hop.ipIntIndex &&
           route->logIntNumber == hop.logIntNumber;
}

// A network route's next hop on an NBMA interface: its ARP entry, when there
// is one, gives the logical interface and the IP interface it is reached on.
ospfNextHopT resolved_f(const targetT &target, const ospfNextHopT &hop)
{
    if (target.type != OSPF_ROUTE_TYPE_NETWORK || hop.address == 0 || hop.intf == nullptr ||
        hop.intf->type != OSPF_IF_NET_NBMA)
        return hop;
    uint8_t bucket = 0;
    const ipArpEntryT *entry = ipArpFind(hop.address, &bucket);
    if (entry == nullptr)
        return hop;
    ospfNextHopT out = hop;
    out.logIntNumber = entry->logIntNumber;
    if (entry->ifIndex != IP_ARP_IF_INDEX_NONE)
        out.ipIntIndex = entry->ifIndex;
    return out;
}

// Calls fn(route, context) for every present OSPF route of the target.
template <typename F> void eachPresent_f(const targetT &target, F fn)
{
    if (target.type == OSPF_ROUTE_TYPE_NETWORK) {
        const ipRouteTempListT *list = ipRouteCollect(target.dest, target.mask, OSPF_ROUTE_PROTOCOL);
        for (uint32_t i = 0; list != nullptr && i < list->count; i++)
            if (ospfRouteExtOf(list->routes[i]) != nullptr)
                fn(list->routes[i]);
        return;
    }
    utlListIterT walk;
    if (target.list == nullptr || utlListIterInit(&walk, target.list) != 0)
        return;
    while (uintptr_t item = utlListIterNext(&walk)) {
        const auto *entry = reinterpret_cast<const ospfAreaBdrRouteT *>(item);
        if (entry->routerId == target.dest && entry->route != nullptr && ospfRouteExtOf(entry->route) != nullptr)
            fn(entry->route);
    }
}

uint32_t make_f(ospfAreaT *area, ospfVertexT *vertex, const targetT &target, uint32_t pathType, bool replace,
                bool keepVertex)
{
    if (replace)
        eachPresent_f(target, [](ipRouteT *route) { ospfRouteExtOf(route)->state = OSPF_ROUTE_UNCONFIRMED; });
    uint32_t held = 0;
    eachPresent_f(target, [&held](ipRouteT *route) {
        if (ospfRouteExtOf(route)->state != OSPF_ROUTE_UNCONFIRMED)
            held++;
    });
    uint32_t made = 0;
    for (uint32_t i = 0; i < vertex->nextHopCount; i++) {
        const ospfNextHopT hop = resolved_f(target, vertex->nextHops[i]);
        ipRouteT *present = nullptr;
        eachPresent_f(target, [&present, &hop](ipRouteT *route) {
            if (present == nullptr && sameHop_f(route, hop))
                present = route;
        });
        const ospfRouteExtT *presentExt = ospfRouteExtOf(present);
        const bool counted = presentExt != nullptr && presentExt->state != OSPF_ROUTE_UNCONFIRMED;
        if (!counted && held >= OSPF_SPF_NEXT_HOPS_MAX)
            continue;  // a ninth equal-cost path adds nothing
        ipRouteT *route = ospfRouteAlloc();
        if (route == nullptr)
            continue;
        ospfRouteExtT *ext = ospfRouteExtOf(route);
        if (presentExt != nullptr)
            *ext = *presentExt;
        route->dest = target.dest;
        route->mask = target.mask;
        route->type = target.type;
        route->nextHop = hop.address;
        route->ipIntIndex = hop.ipIntIndex;
        route->logIntNumber = hop.logIntNumber;
        route->metric1 = vertex->cost;
        route->metric2 = vertex->cost2;
        route->tag = vertex->tag;
        // A route that was there before this calculation began is confirmed.
        ext->state = presentExt != nullptr && presentExt->prevPathType != 0 ? OSPF_ROUTE_CONFIRMED : OSPF_ROUTE_NEW;
        ext->advRouter = pathType == OSPF_PATH_INTRA ? vertex->id : 0;
        ext->origRouter = vertex->origRouter;
        ext->pathType = pathType;
        ext->calcNumber = ospfRouteCalcNumber_g;
        ext->areaId = area != nullptr ? area->cfg.areaId : 0;
        ext->vertex = keepVertex ? vertex : nullptr;
        ipRouteT *installed = ospfRouteUpdate(route);
        if (installed == nullptr)
            continue;
        made++;
        if (!counted)
            held++;
        if (target.type == OSPF_ROUTE_TYPE_ABR && vertex->abrRoute == nullptr)
            vertex->abrRoute = installed;
        if (target.type == OSPF_ROUTE_TYPE_ASBR && vertex->asbrRoute == nullptr)
            vertex->asbrRoute = installed;
    }
    return made;
}

// A router vertex of an area's tree: the route to it as area border router
// and as AS boundary router, by its router-LSA's B and E bits.
uint32_t routerRoutes_f(ospfAreaT *area, ospfVertexT *vertex)
{
    if (area == nullptr || vertex->lsa == nullptr || ospfLsaLengthGet(vertex->lsa) < OSPF_RTR_OFF_LINKS)
        return 0;
    const uint8_t flags = ospfLsaData(vertex->lsa)[OSPF_RTR_OFF_FLAGS];
    uint32_t made = 0;
    if ((flags & OSPF_RTR_FLAG_B) != 0) {
        targetT target{OSPF_ROUTE_TYPE_ABR, vertex->id, HOST_MASK, area->bdrRoutes};
        const bool known = ospfBorderRouteFind(area->bdrRoutes, vertex->id, 0) != nullptr;
        const uint32_t n = make_f(area, vertex, target, OSPF_PATH_INTRA, false, true);
        if (n != 0 && !known)
            area->abrCount++;
        made += n;
    }
    if ((flags & OSPF_RTR_FLAG_E) != 0) {
        if (ospfAsbrRoutes_g == nullptr)
            ospfAsbrRoutes_g = ospfBorderRouteListCreate();
        targetT target{OSPF_ROUTE_TYPE_ASBR, vertex->id, HOST_MASK, ospfAsbrRoutes_g};
        const ipRouteT *present = ospfBorderRouteFind(ospfAsbrRoutes_g, vertex->id, 0);
        const ospfRouteExtT *ext = ospfRouteExtOf(present);
        const bool better = present == nullptr || vertex->cost < present->metric1 ||
                            (vertex->cost == present->metric1 && ext->areaId < area->cfg.areaId);
        if (better) {
            const uint32_t n = make_f(area, vertex, target, OSPF_PATH_INTRA, present != nullptr, true);
            if (n != 0)
                area->asbrCount++;
            made += n;
        }
    }
    return made;
}

}  // namespace

uint32_t ospfRouteAddForVertex(ospfAreaT *area, ospfVertexT *vertex, uint32_t destKind, uint32_t pathType,
                               ipRouteT *replaced)
{
    if (vertex == nullptr)
        return 0;
    switch (destKind) {
    case OSPF_DEST_ROUTER:
        return routerRoutes_f(area, vertex);
    case OSPF_DEST_ASBR: {
        if (ospfAsbrRoutes_g == nullptr)
            ospfAsbrRoutes_g = ospfBorderRouteListCreate();
        targetT target{OSPF_ROUTE_TYPE_ASBR, vertex->id, HOST_MASK, ospfAsbrRoutes_g};
        return make_f(area, vertex, target, pathType, replaced != nullptr, false);
    }
    case OSPF_DEST_NETWORK: {
        targetT target{OSPF_ROUTE_TYPE_NETWORK, vertex->stubDest & vertex->stubMask, vertex->stubMask, nullptr};
        return make_f(area, vertex, target, pathType, replaced != nullptr, false);
    }
    default:
        return 0;
    }
}

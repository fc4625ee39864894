// The route of one AS-external or NSSA LSA: the checks that skip it, the
// path to its forwarding address or AS boundary router, its cost, and the
// preferences that decide it against the destination's present route.
#include "ospfextcalc.h"

#include "ipgip.h"
#include "ipgroute.h"
#include "ipgutl.h"
#include "ospfarea.h"
#include "ospfextcalcint.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfredist.h"
#include "ospfroute.h"
#include "ospfspf.h"

namespace {

constexpr uint32_t PATHS_INTERNAL = OSPF_PATH_INTRA | OSPF_PATH_INTER;

// What one LSA offers for its destination.
struct offerT {
    ospfLsaT *lsa;
    ospfAreaT *area;  // the NSSA of a type-7 LSA; none for type 5
    uint32_t type;
    ospfExtBodyT body;
    uint32_t net;
    uint32_t advRtr;
    uint32_t pBit;
    uint32_t pathType;
    uint32_t cost;
    uint32_t cost2;
};

enum class verdictT { KEEP, REPLACE, JOIN };

uint32_t areaIdOf(const offerT &offer) { return offer.area != nullptr ? offer.area->cfg.areaId : 0; }

bool isBorderRouter() { return ospfAreaActivity_g.areaBorder == OSPF_ACTIVITY_YES; }

// A route of this calculation.
bool confirmed(const ospfRouteExtT *ext) { return ext != nullptr && ext->state != OSPF_ROUTE_UNCONFIRMED; }

void hopAdd(ospfVertexT *vertex, uint32_t address, const ipRouteT *route)
{
    const ospfNextHopT hop{address, route->ipIntIndex, route->logIntNumber, nullptr};
    ospfVertexNextHopsAdd(vertex, &hop, 1);
}

// Path preference within the routes to one place: the lower path type
// (intra-area before inter-area), then the lower cost.
bool better(const ipRouteT *route, const ipRouteT *best)
{
    const uint32_t pathType = ospfRouteExtOf(route)->pathType;
    const uint32_t bestPathType = ospfRouteExtOf(best)->pathType;
    if (pathType != bestPathType)
        return pathType < bestPathType;
    return route->metric1 < best->metric1;
}

bool samePath(const ipRouteT *route, const ipRouteT *best)
{
    return ospfRouteExtOf(route)->pathType == ospfRouteExtOf(best)->pathType && route->metric1 == best->metric1;
}

bool asbrReachable(uint32_t advRtr)
{
    return ospfAsbrRoutes_g != nullptr && ospfBorderRouteFind(ospfAsbrRoutes_g, advRtr, 0) != nullptr;
}

// The cheapest routes to the AS boundary router (for a type-7 LSA, those
// through its NSSA) give cost and next hops.
bool asbrPath(const offerT &offer, ospfVertexT *vertex, uint32_t *cost)
{
    const ipRouteT *best = nullptr;
    utlListIterT walk;
    if (utlListIterInit(&walk, ospfAsbrRoutes_g) != 0)
        return false;
    while (uintptr_t item = utlListIterNext(&walk)) {
        const auto *entry = reinterpret_cast<const ospfAreaBdrRouteT *>(item);
        const ipRouteT *route = entry->route;
        const ospfRouteExtT *ext = ospfRouteExtOf(route);
        if (entry->routerId != offer.advRtr || entry->valid == 0 || !confirmed(ext))
            continue;
        if (offer.area != nullptr && ext->areaId != offer.area->cfg.areaId)
            continue;
        if (best == nullptr || route->metric1 < best->metric1) {
            best = route;
            vertex->nextHopCount = 0;
        }
        if (route->metric1 == best->metric1)
            hopAdd(vertex, route->nextHop, route);
    }
    if (best == nullptr)
        return false;
    *cost = best->metric1;
    return true;
}

bool forwardUsable(const offerT &offer, const ipRouteT *route)
{
    const ospfRouteExtT *ext = ospfRouteExtOf(route);
    if (!confirmed(ext) || route->type != OSPF_ROUTE_TYPE_NETWORK)
        return false;
    if (offer.type == OSPF_LSA_NSSA)
        return ext->pathType == OSPF_PATH_INTRA && ext->areaId == areaIdOf(offer);
    return (ext->pathType & PATHS_INTERNAL) != 0;
}

// The longest intra-area or inter-area route covering the forwarding
// address (for a type-7 LSA an intra-area route of its NSSA) gives cost and
// next hops; where it is directly connected the forwarding address is the
// next hop.
bool forwardPath(const offerT &offer, ospfVertexT *vertex, uint32_t *cost)
{
    const uint32_t forward = offer.body.forward;
    for (int32_t length = 32; length >= 0; --length) {
        const uint32_t mask = length == 0 ? 0 : 0xffffffffu << (32 - length);
        const ipRouteTempListT *held = ipRouteCollect(forward & mask, mask, OSPF_ROUTE_PROTOCOL);
        if (held == nullptr)
            continue;
        const ipRouteT *best = nullptr;
        for (uint32_t i = 0; i < held->count; ++i) {
            const ipRouteT *route = held->routes[i];
            if (!forwardUsable(offer, route))
                continue;
            if (best == nullptr || better(route, best)) {
                best = route;
                vertex->nextHopCount = 0;
            }
            if (samePath(route, best))
                hopAdd(vertex, route->nextHop != 0 ? route->nextHop : forward, route);
        }
        if (best != nullptr) {
            *cost = best->metric1;
            return true;
        }
    }
    return false;
}

// A border router leaves a type-7 default uncalculated without the P bit,
// from another border router of the NSSA, or in an NSSA that takes no
// summaries.
bool defaultRefused(const offerT &offer)
{
    if (offer.type != OSPF_LSA_NSSA || ospfLsaIdGet(offer.lsa) != 0 || !isBorderRouter())
        return false;
    const bool refused = offer.pBit == 0 || ospfBorderRouteFind(offer.area->bdrRoutes, offer.advRtr, 0) != nullptr ||
                         offer.area->cfg.summary == OSPF_AREA_SUMMARY_NONE;
    if (refused)
        ospfNssaDebug("\r\nNSSA DEBUG: ospfExternal RFC 3101 sec 2.5 (3), route not calculated");
    return refused;
}

// False when the LSA gives no route; else its cost and next hops.
bool offerPrice(offerT *offer, ospfVertexT *vertex)
{
    const uint32_t metric = ospfExtMetricOf(offer->body.metricWord);
    // A network mask whose bits do not run from the top (from the wire) names
    // no network the route table can hold.
    if (offer->body.mask != 0 && ipMaskIsValid(offer->body.mask) == 0)
        return false;
    if (metric >= OSPF_LS_INFINITY || ospfExtIsMaxAge(offer->lsa) != 0 || ospfExtIsOwn(offer->lsa) != 0)
        return false;
    if (!asbrReachable(offer->advRtr))
        return false;
    if (offer->body.forward != 0 && ipAddressPtIsOwn(&offer->body.forward) != 0)
        return false;
    if (defaultRefused(*offer))
        return false;
    vertex->nextHopCount = 0;
    uint32_t cost = 0;
    if (offer->body.forward != 0) {
        if (!forwardPath(*offer, vertex, &cost)) {
            ospfNssaDebug("\r\nNSSA DEBUG: ospfExternal: LSA ignored - No Route for Forward Address LSA:%I FA:%I ",
                          ospfLsaIdGet(offer->lsa), 0u, offer->body.forward, 0u);
            return false;
        }
    } else if (!asbrPath(*offer, vertex, &cost)) {
        return false;
    }
    if (vertex->nextHopCount == 0)
        return false;
    if (ospfExtIsType2(offer->body.metricWord)) {
        offer->pathType = OSPF_PATH_EXT2;
        offer->cost = cost;
        offer->cost2 = metric;
    } else {
        offer->pathType = OSPF_PATH_EXT1;
        offer->cost = cost + metric;
        offer->cost2 = OSPF_METRIC_NONE;
    }
    return true;
}

void worseCost(const ipRouteT *present, uint32_t lsId, uint32_t advRtr)
{
    ospfNssaDebug("\r\nNSSA DEBUG: ospfExternal: worse cost Route ptr=%x, LSA:%I, RId:%I", ospfNssaPtr(present), 8u,
                  lsId, 0u, advRtr, 0u);
}

// Equal cost: the LSA types, the P bits and the advertising routers decide.
verdictT tieBreak(const offerT &offer, const ipRouteT *present)
{
    const uint32_t lsId = ospfLsaIdGet(offer.lsa);
    const ospfLsaT *presentLsa = ospfExtRouteLsa(present);
    if (presentLsa == nullptr) {
        ospfNssaDebug("\r\nNSSA DEBUG: ospfExternal: Error: Route with unknown LSA type LSA:%I ", lsId, 0u);
        return verdictT::REPLACE;
    }
    const uint32_t presentType = ospfLsaTypeGet(presentLsa);
    const uint32_t presentPBit = presentType == OSPF_LSA_NSSA ? ospfExtPBit(presentLsa) : 0;
    if (offer.type == OSPF_LSA_NSSA && presentType == OSPF_LSA_AS_EXTERNAL) {
        if (offer.pBit != 0) {
            ospfNssaDebug(
                "\r\nNSSA DEBUG: ospfExternal: Type 7 LSA with Pbit better - replacing existing Type 5 with: LSA:%I",
                lsId, 0u);
            return verdictT::REPLACE;
        }
        ospfNssaDebug("\r\nNSSA DEBUG: ospfExternal: Type 7 LSA no Pbit - existing Type 5 is better: LSA:%I ", lsId,
                      0u);
        return verdictT::KEEP;
    }
    if (offer.type == OSPF_LSA_AS_EXTERNAL && presentType == OSPF_LSA_NSSA)
        return presentPBit != 0 ? verdictT::KEEP : verdictT::REPLACE;
    if (offer.type == OSPF_LSA_NSSA && offer.pBit != presentPBit)
        return offer.pBit != 0 ? verdictT::REPLACE : verdictT::KEEP;
    const uint32_t presentAdvRtr = ospfLsaAdvRtrGet(presentLsa);
    const bool type5 = offer.type == OSPF_LSA_AS_EXTERNAL;
    if (offer.advRtr > presentAdvRtr) {
        ospfNssaDebug(type5 ? "\r\nNSSA DEBUG: ospfExternal: Type 5 LSA - replacing with LSA with higher router id: Id:%I"
                            : "\r\nNSSA DEBUG: ospfExternal: Type 7 LSA - replacing with LSA with higher router id: ID:%I",
                      offer.advRtr, 0u);
        return verdictT::REPLACE;
    }
    if (offer.advRtr < presentAdvRtr) {
        ospfNssaDebug(type5 ? "\r\nNSSA DEBUG: ospfExternal: Type 5 LSA - lower router id - no change: LSA:%I"
                            : "\r\nNSSA DEBUG: ospfExternal: Type 7 LSA - lower router id - no change: LSA:%I",
                      lsId, 0u);
        return verdictT::KEEP;
    }
    return verdictT::JOIN;
}

// The LSA's offer against a present route of the destination.
verdictT compare(const offerT &offer, const ipRouteT *present)
{
    const ospfRouteExtT *ext = ospfRouteExtOf(present);
    if ((ext->pathType & PATHS_INTERNAL) != 0)
        return verdictT::KEEP;
    const uint32_t lsId = ospfLsaIdGet(offer.lsa);
    const bool offerType1 = offer.pathType == OSPF_PATH_EXT1;
    const bool presentType1 = ext->pathType == OSPF_PATH_EXT1;
    if (offerType1 != presentType1) {
        if (offerType1)
            return verdictT::REPLACE;
        worseCost(present, lsId, offer.advRtr);
        return verdictT::KEEP;
    }
    const uint32_t offerKeys[2] = {offerType1 ? 0 : offer.cost2, offer.cost};
    const uint32_t presentKeys[2] = {presentType1 ? 0 : present->metric2, present->metric1};
    for (uint32_t i = 0; i < 2; ++i) {
        if (offerKeys[i] < presentKeys[i]) {
            worseCost(present, present->dest, ext->origRouter);
            return verdictT::REPLACE;
        }
        if (offerKeys[i] > presentKeys[i]) {
            worseCost(present, lsId, offer.advRtr);
            return verdictT::KEEP;
        }
    }
    return tieBreak(offer, present);
}

// The destination's external routes of this calculation leave it: their
// translations are detached, they are left unconfirmed (deleted at the end
// of the calculation unless a new route takes their record), and the LSA
// they came from no longer points at them.
void displace(const ipRouteT *present)
{
    ospfLsaT *presentLsa = ospfExtRouteLsa(present);
    if (presentLsa != nullptr && ospfExtIsOwn(presentLsa) == 0)
        presentLsa->route = nullptr;
    ospfExtRoutesT routes{};
    uint32_t count = 0;
    const ipRouteTempListT *held = ipRouteCollect(present->dest, present->mask, OSPF_ROUTE_PROTOCOL);
    for (uint32_t i = 0; held != nullptr && i < held->count && count < OSPF_EXT_DEST_ROUTES_MAX; ++i)
        routes[count++] = held->routes[i];
    for (uint32_t i = 0; i < count; ++i) {
        ospfRouteExtT *ext = ospfRouteExtOf(routes[i]);
        if (!confirmed(ext) || (ext->pathType & OSPF_EXT_PATHS) == 0)
            continue;
        ospfNssaTranslationDetach(routes[i]);
        ext->state = OSPF_ROUTE_UNCONFIRMED;
    }
}

// One route per next hop, handed to the route table; a present
// record of the same next hop keeps its translation.
ipRouteT *routesMake(const offerT &offer, const ospfVertexT *vertex)
{
    ipRouteT *first = nullptr;
    for (uint32_t i = 0; i < vertex->nextHopCount; ++i) {
        const ospfNextHopT &hop = vertex->nextHops[i];
        ipRouteT *route = ospfRouteAlloc();
        if (route == nullptr)
            break;
        route->dest = offer.net;
        route->mask = offer.body.mask;
        route->nextHop = hop.address;
        route->ipIntIndex = hop.ipIntIndex;
        route->logIntNumber = hop.logIntNumber;
        route->metric1 = offer.cost;
        route->metric2 = offer.cost2;
        route->tag = offer.body.tag;
        route->type = OSPF_ROUTE_TYPE_NETWORK;
        ospfRouteExtT *ext = ospfRouteExtOf(route);
        ext->state = OSPF_ROUTE_NEW;
        ext->pathType = offer.pathType;
        ext->origRouter = offer.advRtr;
        ext->areaId = areaIdOf(offer);
        ext->calcNumber = ospfRouteCalcNumber_g;
        const ipRouteT *same = ipRouteFind(offer.net, offer.body.mask, hop.address, hop.ipIntIndex, hop.logIntNumber,
                                           OSPF_ROUTE_PROTOCOL, IP_TOS_ANY);
        if (const ospfRouteExtT *sameExt = ospfRouteExtOf(same); sameExt != nullptr && same->nextHop == hop.address)
            ext->translatedLsId = sameExt->translatedLsId;
        ipRouteT *kept = ospfRouteUpdate(route);
        if (first == nullptr)
            first = kept;
    }
    if (first != nullptr) {
        offer.lsa->route = first;
        ospfNssaDebug("\r\nNSSA DEBUG: ospfExternal: setting Route ptr=%x, LSA:%I, RId:%I", ospfNssaPtr(first), 8u,
                      ospfLsaIdGet(offer.lsa), 0u, offer.advRtr, 0u);
    }
    return first;
}

}  // namespace

uint32_t ospfExternal(ospfLsaT *lsa, ospfAreaT *area, ospfVertexT *vertex)
{
    offerT offer{};
    offer.lsa = lsa;
    offer.type = ospfLsaTypeGet(lsa);
    offer.area = offer.type == OSPF_LSA_NSSA ? area : nullptr;
    if ((offer.type == OSPF_LSA_NSSA && area == nullptr) || ospfExtBodyGet(lsa, &offer.body) == 0)
        return 0;
    offer.net = ospfLsaIdGet(lsa) & offer.body.mask;
    offer.advRtr = ospfLsaAdvRtrGet(lsa);
    offer.pBit = offer.type == OSPF_LSA_NSSA ? ospfExtPBit(lsa) : 0;
    if (!offerPrice(&offer, vertex))
        return 0;
    const ipRouteT *present = ospfRouteFind(offer.net, offer.body.mask, OSPF_PATH_ALL);
    if (present == nullptr) {
        ospfNssaDebug("\r\nNSSA DEBUG: ospfExternal: New route - adding LSA:%I", ospfLsaIdGet(lsa), 0u);
    } else {
        const verdictT verdict = compare(offer, present);
        if (verdict == verdictT::KEEP)
            return 0;
        if (verdict == verdictT::REPLACE)
            displace(present);
    }
    return routesMake(offer, vertex) != nullptr ? 1 : 0;
}

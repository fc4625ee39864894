// Route maps on BGP routes: the first entry that matches applies its set
// clauses and gives its action; and one entry against a route of the IP
// route table, through the RIB's selected route of its prefix.
#include "bgpdb.h"
#include "bgpfilt.h"
#include "bgpint.h"
#include "ipgroute.h"
#include "ipgroutemap.h"

namespace {

bgpFiltRibSelectedFnT ribSelected_f = nullptr;

uint32_t routeMapRun_f(const bgpPeerT *peer, const char *routeMap, bgpPathAttribT *attrib, const ipRouteT *route,
                       const uint32_t *prefix, uint32_t prefixLength, uint32_t *medChanged)
{
    const ipRouteMapT *map = routeMap == nullptr ? nullptr : ipRouteMapFind(routeMap);
    if (map == nullptr)
        return BGP_FILT_INCLUDE;
    for (const ipRouteMapEntryT *entry = ipRouteMapEntryFirst(map); entry != nullptr;
         entry = ipRouteMapEntryNext(map, entry)) {
        if (bgpFiltAttribMatch(peer, attrib, entry, route) == 1 ||
            (prefix != nullptr && bgpFiltRouteMatch(peer, *prefix, prefixLength, entry) == 1))
            return bgpFiltAttribSet(peer, attrib, entry, medChanged);
    }
    return BGP_FILT_INCLUDE;
}

// The prefix length of a contiguous mask, 33 for any other.
uint32_t maskLength_f(uint32_t mask)
{
    for (uint32_t length = 0; length <= 32; ++length) {
        const uint32_t contiguous = length == 0 ? 0 : 0xFFFFFFFFu << (32 - length);
        if (mask == contiguous)
            return length;
    }
    return 33;
}

}  // namespace

uint32_t bgpFiltRouteMapRouteFilter(const bgpPeerT *peer, const char *routeMap, bgpPathAttribT *attrib,
                                    const ipRouteT *route, uint32_t prefix, uint32_t prefixLength,
                                    uint32_t *medChanged)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpFiltRouteMapRouteFilter: peerPt=%x inRouteMapFilter=%x pathPtr=%x routePt=%x prefixAddr=%u "
                  "prefixLen=%u\r\n",
                  bgpTracePointer(peer), 8u, bgpTracePointer(routeMap), 8u, bgpTracePointer(attrib), 8u,
                  bgpTracePointer(route), 8u, prefix, prefixLength);
    return routeMapRun_f(peer, routeMap, attrib, route, &prefix, prefixLength, medChanged);
}

uint32_t bgpFiltRouteMapAttribFilter(const bgpPeerT *peer, const char *routeMap, bgpPathAttribT *attrib,
                                     const ipRouteT *route)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpFiltRouteMapAttribFilter: peerPt=%x inRouteMapFilter=%x pathPtr=%x routePt=%x\r\n",
                  bgpTracePointer(peer), 8u, bgpTracePointer(routeMap), 8u, bgpTracePointer(attrib), 8u,
                  bgpTracePointer(route), 8u);
    return routeMapRun_f(peer, routeMap, attrib, route, nullptr, 0, nullptr);
}

void bgpFiltRibSelectedSet(bgpFiltRibSelectedFnT lookup) { ribSelected_f = lookup; }

uint32_t bgpFiltRouteMapRouteEntryFilterForRoute(const ipRouteMapEntryT *entry, const ipRouteT *route)
{
    bgpTraceDepthT depth;
    if (entry == nullptr || route == nullptr)
        return 1;
    bgpTracePrint("bgpFiltRouteMapRouteEntryFilterForRoute: entryPt=%x routePt=%x\r\n", bgpTracePointer(entry), 8u,
                  bgpTracePointer(route), 8u);
    if (route->protocol != IP_PROTO_BGP)
        return 1;
    const uint32_t length = maskLength_f(route->mask);
    const bgpPathAttribT *attrib = nullptr;
    if (length > 32 || ribSelected_f == nullptr ||
        ribSelected_f(route->dest, static_cast<uint8_t>(length), &attrib) == 0)
        return 1;
    if (attrib != nullptr && bgpFiltAttribMatch(nullptr, attrib, entry, route) == 1)
        return 1;
    return bgpFiltRouteMatch(nullptr, route->dest, length, entry) == 1 ? 1 : 0;
}

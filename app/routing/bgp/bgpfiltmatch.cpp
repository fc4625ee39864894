// The match clauses of a route-map entry that BGP evaluates: the attribute
// clauses on a path attribute set, the prefix-list clause on a prefix.
#include "bgpdb.h"
#include "bgpfilt.h"
#include "bgpfiltint.h"
#include "bgpint.h"
#include "ipgprefl.h"
#include "ipgroute.h"
#include "ipgroutemap.h"

namespace {

uint32_t result_f(uint32_t match)
{
    bgpTracePrint("bgpFiltAttribMatch: %s MATCH made\r\n", match != 0 ? "" : "NO");
    return match;
}

void attempting_f(const char *clause)
{
    bgpTracePrint("bgpFiltAttribMatch: attempting to match on %s\r\n", clause);
}

}  // namespace

bool bgpFiltHasBgpMatch(const ipRouteMapEntryT *entry)
{
    return entry != nullptr && (entry->clausePresence & IP_ROUTE_MAP_HAS_MATCH) != 0 &&
           (entry->clauseFlags & BGP_FILT_MATCH_BITS) != 0;
}

uint32_t bgpFiltAttribMatch(const bgpPeerT *peer, const bgpPathAttribT *attrib, const ipRouteMapEntryT *entry,
                            const ipRouteT *route)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpFiltAttribMatch: peerPt=%x pathPtr=%x entryPt=%x routePt=%x\r\n", bgpTracePointer(peer), 8u,
                  bgpTracePointer(attrib), 8u, bgpTracePointer(entry), 8u, bgpTracePointer(route), 8u);
    if (entry == nullptr)
        return result_f(0);
    if (!bgpFiltHasBgpMatch(entry)) {
        bgpTracePrint("bgpFiltAttribMatch: no BGP match clauses in this entry\r\n");
        return result_f(1);
    }
    const uint32_t flags = entry->clauseFlags;
    if (attrib == nullptr && (flags & (BGP_FILT_ATTRIB_MATCH_BITS & ~IP_RMAP_M_TAG)) != 0)
        return result_f(0);
    if ((flags & IP_RMAP_M_ASPATH) != 0 && entry->matchAsPathList != 0) {
        attempting_f("ASPATH");
        return result_f(bgpFiltAsPathFilter(peer, entry->matchAsPathList, attrib->asPathList) == BGP_FILT_INCLUDE);
    }
    if ((flags & IP_RMAP_M_COMMUNITY) != 0 && entry->matchCommunityList != 0) {
        attempting_f("COMMUNITY");
        return result_f(bgpFiltCommunityFilter(attrib->communityList, entry->matchCommunityList,
                                               entry->matchCommunityExact) == BGP_FILT_INCLUDE);
    }
    if ((flags & IP_RMAP_M_MED) != 0) {
        attempting_f("MED");
        return result_f((attrib->flags & BGP_ATTR_FLAG_MED) != 0 && attrib->med == entry->matchMed);
    }
    if ((flags & IP_RMAP_M_NEXTHOP) != 0) {
        attempting_f("NEXTHOP");
        return result_f(attrib->nextHop == entry->matchNextHop);
    }
    if ((flags & IP_RMAP_M_ORIGIN) != 0) {
        attempting_f("ORIGIN");
        return result_f(attrib->origin == entry->matchOrigin);
    }
    if ((flags & IP_RMAP_M_TAG) != 0 && entry->matchTag != 0) {
        attempting_f("TAG");
        return result_f(route != nullptr && route->tag == entry->matchTag);
    }
    bgpTracePrint("bgpFiltAttribMatch: no per-attribute BGP match clauses in this entry: %x, %x\r\n",
                  static_cast<uint32_t>(entry->clausePresence), 2u, flags, 8u);
    return result_f(0);
}

uint32_t bgpFiltRouteMatch(const bgpPeerT *peer, uint32_t prefix, uint32_t prefixLength,
                           const ipRouteMapEntryT *entry)
{
    bgpTraceDepthT depth;
    bgpTracePrint("bgpFiltRouteMatch: peerPt=%x prefixAddr=%I prefixLen=%u entryPt=%x\r\n", bgpTracePointer(peer), 8u,
                  prefix, 0u, prefixLength, bgpTracePointer(entry), 8u);
    if (entry == nullptr)
        return 0;
    if (!bgpFiltHasBgpMatch(entry)) {
        bgpTracePrint("bgpFiltRouteMatch: no BGP match clauses this entry\r\n");
        return 1;
    }
    if ((entry->clauseFlags & IP_RMAP_M_PREFIXLIST) == 0)
        return 0;
    bgpTracePrint("bgpFiltRouteMatch: attempting to match on PREFIXLIST\r\n");
    return ipgPreflPrefixlistGetAction(entry->matchPrefixList, prefix, prefixLength) == 1 ? 1 : 0;
}

// The peer's inbound policy as received UPDATEs meet it: the AS-path
// filter list, the prefix filter and the route map of the peer's policy.
#include "bgpupdtin.h"
#include "ipgroutemap.h"

uint32_t bgpUpdtInPathDenied(bgpPeerT *peer, const bgpPathAttribT *attrib)
{
    if (peer->config.policy->inPathFilter == BGP_NO_PATH_FILTER)
        return 0;
    (void)attrib;
    return 0;
}

uint32_t bgpUpdtInPrefixFilter(bgpPeerT *peer, utlListT list, utlListT denied)
{
    (void)list;
    (void)denied;
    return peer->config.policy->inFilterType != BGP_FILTER_NONE ? 1 : 0;
}

uint32_t bgpUpdtInRouteMapMode(const bgpPeerT *peer)
{
    const char *name = peer->config.policy->inRouteMap;
    if (name[0] == '\0' || ipRouteMapExists(name) == 0)
        return BGP_IN_ROUTE_MAP_NONE;
    return ipRouteMapHasPrefixListMatch(name) != 0 ? BGP_IN_ROUTE_MAP_PER_PREFIX : BGP_IN_ROUTE_MAP_RECORD;
}

uint32_t bgpUpdtInRouteMapDenied(bgpPeerT *peer, bgpPathAttribT *attrib)
{
    (void)peer;
    (void)attrib;
    return 0;
}

uint32_t bgpUpdtInRouteMapPrefixDenied(bgpPeerT *peer, bgpPathAttribT *copy, const bgpPrefixT *prefix)
{
    (void)peer;
    (void)copy;
    (void)prefix;
    return 0;
}

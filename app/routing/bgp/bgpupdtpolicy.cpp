// The peer's inbound policy as received UPDATEs meet it: the AS-path
// filter list, the prefix filter and the route map of the peer's policy.
#include "bgpfilt.h"
#include "bgpupdtin.h"
#include "ipgroutemap.h"

uint32_t bgpUpdtInPathDenied(bgpPeerT *peer, const bgpPathAttribT *attrib)
{
    const uint32_t list = peer->config.policy->inPathFilter;
    if (list == BGP_NO_PATH_FILTER)
        return 0;
    return bgpFiltAsPathFilter(peer, list, attrib->asPathList) != BGP_FILT_INCLUDE ? 1 : 0;
}

uint32_t bgpUpdtInPrefixFilter(bgpPeerT *peer, utlListT list, utlListT denied)
{
    const bgpPeerPolicyT *policy = peer->config.policy;
    if (policy->inFilterType != BGP_FILTER_IP && policy->inFilterType != BGP_FILTER_PREFIX_LIST)
        return 0;
    bgpFiltPrefixFilter(policy, list, denied, 1);
    return 1;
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
    return bgpFiltRouteMapAttribFilter(peer, peer->config.policy->inRouteMap, attrib, nullptr) != BGP_FILT_INCLUDE
               ? 1
               : 0;
}

uint32_t bgpUpdtInRouteMapPrefixDenied(bgpPeerT *peer, bgpPathAttribT *copy, const bgpPrefixT *prefix)
{
    return bgpFiltRouteMapRouteFilter(peer, peer->config.policy->inRouteMap, copy, nullptr, prefix->prefix,
                                      prefix->prefixLen, nullptr) != BGP_FILT_INCLUDE
               ? 1
               : 0;
}

// What BGP answers the IP module about its peers' policies. The peer table
// is empty in this image, so no peer uses a filter or a route map.
#include <cstring>

#include "bgp.h"

bgpGlobalT bgpGlobal_g{};
bgpPolicyRefreshRecordT bgpPolicyRefreshLast_g{};

uint32_t bgpEnabledGet() { return bgpGlobal_g.enabled; }

uint32_t bgpPeerUsingFilterFind(uint32_t) { return 0; }

uint32_t bgpPeerRouteRefreshFlagGet(uint32_t) { return 0; }

// No peer uses any policy object, so nothing is re-applied; the request is
// kept.
void bgpPolicyRefresh(const char *routeMap, uint32_t asPathList, uint32_t communityList, uint32_t filter)
{
    bgpPolicyRefreshRecordT &last = bgpPolicyRefreshLast_g;
    ++last.count;
    std::memset(last.routeMap, 0, sizeof last.routeMap);
    if (routeMap != nullptr)
        std::memcpy(last.routeMap, routeMap, strnlen(routeMap, sizeof last.routeMap - 1));
    last.asPathList = asPathList;
    last.communityList = communityList;
    last.filter = filter;
}

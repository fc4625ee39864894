// Policy refreshes the IP module asks of BGP when a filter, list or map
// that peers may use changes: the last request is kept for the displays,
// and the peers that use the object are flagged for soft reconfiguration.
#include <cstring>

#include "bgp.h"

bgpPolicyRefreshRecordT bgpPolicyRefreshLast_g{};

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
    bgpPeerFilterChanged(routeMap, asPathList, communityList, filter);
}

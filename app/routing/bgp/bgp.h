// BGP as the main loop drives it, and what the IP module asks of it.
#pragma once

#include <cstdint>

extern volatile uint32_t bgpWork_g;
void bgpService();

struct ipRouteMapT;

// No BGP peer can be configured in this image: BGP is never enabled, no
// peer uses an IP filter or a route map and none has announced route refresh.
// BGP's global state as far as this image keeps it.
struct bgpGlobalT {
    uint32_t enabled;  // 1 when BGP runs
};
extern bgpGlobalT bgpGlobal_g;
// 1 when BGP is enabled.
uint32_t bgpEnabledGet();
// The address of the first peer whose inbound or outbound filter is the
// filter number; 0 when none.
uint32_t bgpPeerUsingFilterFind(uint32_t filter);
// 1 when a peer with the address exists and announced route refresh.
uint32_t bgpPeerRouteRefreshFlagGet(uint32_t peer);
// Re-applies the policies of the peers that use the route map (nullptr for
// none), AS-path list, community list or routing filter (0xFFFFFFFF for none).
void bgpPolicyRefresh(const char *routeMap, uint32_t asPathList, uint32_t communityList, uint32_t filter);
// The last policy refresh asked for and how many there were, kept for the
// displays that follow BGP's work.
struct bgpPolicyRefreshRecordT {
    uint32_t count;
    char routeMap[16];  // empty when none was named
    uint32_t asPathList;
    uint32_t communityList;
    uint32_t filter;
};
extern bgpPolicyRefreshRecordT bgpPolicyRefreshLast_g;
// The address of a peer that uses the route map inbound or outbound; 0 when none.
uint32_t bgpRouteMapInUse(const ipRouteMapT *map);
// What else of BGP uses the named route map: 0 nothing, 1 the global
// parameters, 2 an aggregate, 3 an import, 4 a network.
uint32_t bgpRouteMapUsageGet(const char *name);
// A route map that BGP uses changed: its cached results of that
// generation are dropped.
void bgpRouteMapChanged(uint32_t generation);
// 1 when the name holds only letters, digits and '_', else 0.
uint32_t bgpRouteMapNameValid(const char *name);
// 1 when the AS-path expression holds only digits, space and $ * + . ^, else 0.
uint32_t bgpAsPathRegexValid(const char *expression);
// The router's autonomous system number as BGP sees it. No confederation
// is configured in this image.
// 1 when the number is one of the confederation's peer ASes.
uint32_t bgpConfedPeerAsIs(uint32_t as);
// The IP module's AS number changed: the peers are checked against it.
void bgpLocalAsChanged();

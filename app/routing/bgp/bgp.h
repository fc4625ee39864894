// BGP as the main loop drives it, and what the IP module asks of it.
#pragma once

#include <cstdint>

extern volatile uint32_t bgpWork_g;
void bgpService();

// No BGP peer can be configured in this image: BGP is never enabled, no
// peer uses an IP filter and none has announced route refresh.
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
// The router's autonomous system number as BGP sees it. No confederation
// is configured in this image.
// 1 when the number is one of the confederation's peer ASes.
uint32_t bgpConfedPeerAsIs(uint32_t as);
// The IP module's AS number changed: the peers are checked against it.
void bgpLocalAsChanged();

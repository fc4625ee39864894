// What BGP answers the IP module about its peers' policies. The peer table
// is empty in this image, so every answer is "none".
#include "bgp.h"

uint32_t bgpEnabledGet() { return 0; }

uint32_t bgpPeerUsingFilterFind(uint32_t) { return 0; }

uint32_t bgpPeerRouteRefreshFlagGet(uint32_t) { return 0; }

// No peer uses any policy object, so there is nothing to re-apply.
void bgpPolicyRefresh(const char *, uint32_t, uint32_t, uint32_t) {}

// BGP routes in the IP route table and their next hops. The RIB holds no
// routes in this image: nothing to recheck or install.
#include "bgpint.h"

uint32_t bgpRibNextHopListRecheck(uint32_t) { return 0; }

uint32_t bgpRibAddNextToIpg(uint32_t) { return 0; }

void bgpRibNextHopRecheckRequest(uint32_t) {}

// COUNTERS=NEXTHOP: no next hop is tracked, so the listing is empty.
void bgpNextHopShow(uint32_t) {}

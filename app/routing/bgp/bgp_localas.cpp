// The router's AS number as BGP takes it from the IP module.
#include "bgp.h"

uint32_t bgpConfedPeerAsIs(uint32_t) { return 0; }

// With no peers configured there is nothing to check again.
void bgpLocalAsChanged() {}

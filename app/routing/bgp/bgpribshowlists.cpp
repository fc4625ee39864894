// The size of the outbound route-map result cache as the RIB counter
// display reads it: no result is cached in this image.
#include "bgprib.h"

uint32_t bgpRibRouteMapCacheSizeGet() { return 0; }

// The lists the RIB displays read, as this image keeps them: no next-hop
// entry, interface-route entry or cached route-map result is kept yet, so
// each list is empty.
#include "bgprib.h"

uint32_t bgpRibNextHopListVisit(bgpRibNextHopVisitFnT, uintptr_t) { return 0; }

uint32_t bgpRibInterfaceListSizeGet() { return 0; }

uint32_t bgpRibRouteMapCacheSizeGet() { return 0; }

// Best-route selection. The RIB holds no routes in this image: a selection
// pass ends at once.
#include "bgpint.h"

uint32_t bgpRibRouteSelect(uint32_t) { return 0; }

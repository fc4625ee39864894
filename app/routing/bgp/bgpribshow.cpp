// The RIB's displays. The RIB holds no routes in this image: the route
// listing and the counters are empty, the figures 0.
#include "bgpint.h"

void bgpRibShowRoutes(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const uint32_t *, uint32_t) {}

void bgpRibStats(uint32_t *iteration, uint32_t *routes, uint32_t *memory)
{
    *iteration = 0;
    *routes = 0;
    *memory = 0;
}

void bgpRibCountersShow(uint32_t) {}

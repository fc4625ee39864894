// The RIB's displays: the figures of the summary. The route listing and
// the counters are empty in this image.
#include "bgprib.h"

void bgpRibShowRoutes(uint32_t, uint32_t, uint32_t, uint32_t, uint32_t, const uint32_t *, uint32_t) {}

void bgpRibStats(uint32_t *iteration, uint32_t *routes, uint32_t *memory)
{
    bgpRibMemoryGet(iteration, routes, memory);
}

void bgpRibCountersShow(uint32_t) {}

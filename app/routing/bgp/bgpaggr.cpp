// The confederation's display; the aggregates are in bgpaggr*.cpp and
// bgpribaggr*.cpp.
#include "bgprib.h"

void bgpConfedShow(uint32_t) {}

// Aggregates and the confederation. No aggregate can be configured in this
// image and the confederation's display belongs with it: both listings are
// empty.
#include "bgpint.h"

void bgpAggregateShow(uint32_t) {}

void bgpConfedShow(uint32_t) {}

// Aggregates and the confederation. No aggregate can be configured in this
// image and the confederation's display belongs with it: both listings are
// empty.
#include "bgprib.h"

void bgpAggregateShow(uint32_t) {}

// No node is an aggregate's: a best route's change or withdrawal touches none.
void bgpRibAggregateAddCheck(bgpRibNodeT *) {}

void bgpRibAggregateWithdrawnCheck(bgpRibNodeT *) {}

void bgpMainAggregateConfigWrite(uint32_t) {}

uint32_t bgpAggregateRouteMapUsed(const char *) { return 0; }

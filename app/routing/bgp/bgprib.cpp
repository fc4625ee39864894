// The RIB's side of a session that ends and of IP routing switched on or
// off. No routes are held from peers in this image, so there is nothing to
// withdraw or unmark: no request is queued, and a withdrawal step finds the
// peer done at once.
#include "bgpint.h"

void bgpRibDeleteAllRoutesAdd(uint8_t) {}

uint32_t bgpRibDeleteAllRoutes(uint32_t, uint32_t) { return 0; }

void bgpRibIpgMarkClearAll() {}

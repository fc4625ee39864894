// Virtual links: they wait for the route calculation's routes to border routers:
// until then a virtual link never comes up.
#include "ospfint.h"

void ospfVirtualLinkCheck(ospfAreaT *, const ipRouteT *) {}
uint32_t ospfVirtualNbrAddressSet(ospfIfT *, ospfAreaT *) { return 0; }

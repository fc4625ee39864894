// Looking up and walking the OSPF routes.
#include "ospfroute.h"

ipRouteT *ospfRouteFind(uint32_t, uint32_t, uint32_t) { return nullptr; }

uint32_t ospfRouteTraverse(ospfRouteFnT, uint32_t, uintptr_t) { return 0; }

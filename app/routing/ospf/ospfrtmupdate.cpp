// Installing calculated OSPF routes into the IPv4 route table.
#include "ospfredist.h"

// Nothing is installed until the route-table side of OSPF exists.
ipRouteT *ospfRouteUpdate(ipRouteT *) { return nullptr; }

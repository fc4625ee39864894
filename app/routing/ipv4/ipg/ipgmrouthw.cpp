// Where the multicast route table meets the switch: the port maps of a new
// route and the programming of its hardware entry. The switch entry itself
// is written by the port-map programming; until that programs entries, the
// table keeps only each route's in-hardware flag and its join map.
#include "igmp_switch.h"
#include "ipgmroutint.h"

int32_t ipMRouteUpdateIpmc(ipMRouteT *route, uint32_t action)
{
    route->inHardware = action == IP_MROUTE_IPMC_CREATE ? 1 : 0;
    return 0;
}

void ipMRouteDeferredUpdate(ipMRouteT *) {}

void ipMRoutePortMapsLoad(ipMRouteT *route)
{
    for (uint32_t index = 0; index < IGMP_SWITCH_INSTANCES; ++index)
        igmpRouterPortMaskGet(route->vid, index, &route->joinMap.word[2 * index]);
}

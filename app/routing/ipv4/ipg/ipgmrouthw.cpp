// Where the multicast route table meets the switch: the port maps of a new
// route and its queued update. No switch entry is written from here yet, so
// every route stays out of hardware (`inHardware` 0) and is forwarded in
// software; the update is the one place its programming will go.
#include "igmp_switch.h"
#include "ipgmroutint.h"

void ipMRouteDeferredUpdate(ipMRouteT *) {}

void ipMRoutePortMapsLoad(ipMRouteT *route)
{
    for (uint32_t index = 0; index < IGMP_SWITCH_INSTANCES; ++index)
        igmpRouterPortMaskGet(route->vid, index, &route->joinMap.word[2 * index]);
}

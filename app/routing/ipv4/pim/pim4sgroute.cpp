// What the register and data machinery does to an (S,G)'s multicast route
// besides finding and deleting it: its register pointer (the data hook that
// makes the switch copy the route's packets to the CPU) and its downstream
// entries taken from an olist.
#include "ipgmrout.h"
#include "pim4int.h"
#include "pim4sm.h"

bool pim4SGIAmRP(const pim4SGT *sg)
{
    return sg->starGPt->rpEntry != nullptr && sg->starGPt->rpEntry->iAmRP != 0;
}

uint32_t pim4SGRouteHookSet(ipMRouteT *route, pim4SGT *sg)
{
    if (route == nullptr || route->pimDataHook == sg)
        return 0;
    route->pimDataHook = sg;
    route->otherCpu = route->pimDataHook != nullptr || route->dvmrpDataHook != nullptr ? 1 : 0;
    ipMRouteHwCpuFlagUpdate(route);
    return 1;
}

void pim4SGDsBuild(pim4SGT *sg, uint32_t rpt, const pim4InterfaceT *skip)
{
    utlListIterT it{};
    utlListIterInit(&it, sg->interfaces);
    while (pim4SGIntT *sgInt = pim4ListNext<pim4SGIntT>(&it)) {
        const uint32_t member = rpt != 0 ? sgInt->inInheritedRptOlist : sgInt->inInheritedOlist;
        if (member != 0 && sgInt->pimIntPt != skip)
            pim4SmRouteDsSet(sg, sgInt, 1);
    }
}

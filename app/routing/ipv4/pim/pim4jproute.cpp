// PIM-SM's hold on the multicast route table: an (S,G)'s route is looked up
// by (S, G) every time it is needed and never kept, because the table frees
// a deleted route (and its downstream entries) only at its next deferred
// run; a route whose deletion is queued counts as gone.
#include "ipgip.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4int.h"
#include "pim4sm.h"

ipMRouteT *pim4SmRouteFind(const pim4SGT *sg)
{
    ipMRouteT *route = ipMRouteFindOwned(sg->sourcePt->address, sg->starGPt->group);
    if (route == nullptr || route->owner != IP_MROUTE_OWNER_PIMSM || route->deletePending)
        return nullptr;
    return route;
}

void pim4SmRouteDelete(pim4SGT *sg, uint32_t tellOthers)
{
    uint32_t source = sg->sourcePt->address;
    uint32_t group = sg->starGPt->group;
    // A route queued for deletion may still carry the (S,G) as its data
    // hook until the deferred run: the pointer goes now.
    if (ipMRouteT *any = ipMRouteFind(group, source); any != nullptr && any->pimDataHook == sg) {
        any->pimDataHook = nullptr;
        ipMRouteHwCpuFlagUpdate(any);
    }
    ipMRouteT *route = pim4SmRouteFind(sg);
    if (route == nullptr)
        return;
    ipMRouteDeleteRoute(route);
    if (tellOthers && pim4Sm_g.interopActive) {
        pim4SGT *outer = pim4Sm_g.announcingDelete;
        pim4Sm_g.announcingDelete = sg;
        ipMcastInteropSGDelete(&source, &group);
        pim4Sm_g.announcingDelete = outer;
    }
}

void pim4SmRouteDsSet(pim4SGT *sg, const pim4SGIntT *sgInt, uint32_t on)
{
    ipMRouteT *route = pim4SmRouteFind(sg);
    const pim4InterfaceT *pimInt = sgInt->pimIntPt;
    if (route == nullptr || (route->ipIntIndex == pimInt->ifIndex && route->logInt == pimInt->logIntNumber))
        return;
    if (!on) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n .. deleting DS ");
        ipMRouteDeleteDs(route, 0, pimInt->ifIndex, pimInt->logIntNumber, 0);
        return;
    }
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n .. adding DS ");
    ipMRouteDsT *ds = ipMRouteAddDs(route, 0, PIM4_DS_TTL_THRESHOLD, IP_MROUTE_OWNER_PIMSM, pimInt->ifIndex,
                                    pimInt->logIntNumber, 0);
    if (ds != nullptr && pim4InterfaceVid(pimInt) != 0)
        ipMRouteSnoopUpdateSGJoinPortMap(route, nullptr, nullptr, ds, pimInt->ifIndex, &pimInt->nbrPortMap);
}

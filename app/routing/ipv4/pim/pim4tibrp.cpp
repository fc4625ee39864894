// The RP entries ((*,*,RP) state): one per RP address in use, with one
// record per sparse-mode PIM interface, and the (*,G) entries attached.
#include "ipgfwd.h"
#include "ipgroute.h"
#include "pim4int.h"
#include "pim4sm.h"

static pim4RPEntryIntT *pim4RPEntryIntNew_f(pim4RPEntryT *rp, pim4InterfaceT *pimInt)
{
    auto *rpInt = static_cast<pim4RPEntryIntT *>(utlFreeListGetZeroed(&pim4Sm_g.rpIntFree));
    if (rpInt == nullptr)
        return nullptr;
    rpInt->pimInterface = pimInt;
    rpInt->flagA = 1;
    rpInt->flagB = 1;
    rpInt->dsState = PIM4_ST_NO_INFO;
    rpInt->rpEntry = rp;
    utlListAdd(rp->interfaces, reinterpret_cast<uintptr_t>(rpInt));
    return rpInt;
}

pim4RPEntryIntT *pim4RPEntryIntFind(const pim4RPEntryT *rp, const pim4InterfaceT *pimInt)
{
    return reinterpret_cast<pim4RPEntryIntT *>(utlListSortedFind(rp->interfaces, reinterpret_cast<uintptr_t>(&pimInt)));
}

pim4RPEntryT *pim4RPListFind(uint32_t rpAddress)
{
    auto *rp = reinterpret_cast<pim4RPEntryT *>(utlListSortedFind(pim4Sm_g.rpList, reinterpret_cast<uintptr_t>(&rpAddress)));
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4RPListFind: %s\r\n", rp != nullptr ? "item found" : "item not found");
    return rp;
}

// The RPF fields of a found lookup.
static void pim4RPEntryRPFSet_f(pim4RPEntryT *rp, pim4NbrT *nbr, pim4InterfaceT *pimInt, const ipRouteT *route)
{
    rp->iAmRP = 0;
    rp->RPFNbrToRP = nbr;
    rp->RPFIntToRP = pimInt;
    rp->rpPort = static_cast<uint32_t>(ipArpGetSwitchPort(rp->rpAddress));
    rp->routePreference = route != nullptr ? route->preference : 0;
    rp->routeMetric = route != nullptr ? route->metric1 : 0;
}

pim4RPEntryT *pim4RPListAdd(uint32_t rpAddress)
{
    if (pim4RPEntryT *old = pim4RPListFind(rpAddress); old != nullptr)
        return old;
    pim4InterfaceT *pimInt = nullptr;
    const ipRouteT *route = nullptr;
    uint32_t code = 0;
    pim4NbrT *nbr = pim4GetRPFNeighbor(rpAddress, &pimInt, &route, &code);
    if (code != PIM4_RPF_FOUND && code != PIM4_RPF_OWN_ADDRESS) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4RPListAdd: search for RPF neighbour failed\r\n");
        return nullptr;
    }
    auto *rp = static_cast<pim4RPEntryT *>(utlFreeListGetZeroed(&pim4Sm_g.rpFree));
    if (rp == nullptr)
        return nullptr;
    rp->rpAddress = rpAddress;
    if (code == PIM4_RPF_FOUND)
        pim4RPEntryRPFSet_f(rp, nbr, pimInt, route);
    else
        rp->iAmRP = 1;
    rp->holdtime = pim4Global_g.keepAliveTime;
    rp->upState = PIM4_ST_NOT_JOINED;
    rp->starGLinks = utlListCreate(UTL_LIST_SORTED, nullptr, pim4GroupOrder);
    rp->interfaces = utlListCreate(UTL_LIST_SORTED, nullptr, pim4IntRecordOrder);
    for (pim4InterfaceT *p = pim4InterfaceList_g; p != nullptr; p = p->next) {
        if (p->mode == PIM4_MODE_SPARSE)
            pim4RPEntryIntNew_f(rp, p);
    }
    utlListAdd(pim4Sm_g.rpList, reinterpret_cast<uintptr_t>(rp));
    ++pim4Sm_g.rpCount;
    rp->pruneAllowed = pim4Sm_g.interopActive ? 0 : 1;
    if (pim4Sm_g.interopActive)
        pim4StateStarStarRPUpstreamJP(rp, PIM4_EV_INTEROP_ALL_JOIN);
    return rp;
}

void pim4RPListDelete(pim4RPEntryT *rp)
{
    // The (*,G) records point at the RP entry's records: they go first.
    while (auto *starG = reinterpret_cast<pim4StarGT *>(utlListRemoveFirst(rp->starGLinks))) {
        starG->rpEntry = nullptr;
        --rp->starGCount;
        pim4StarGListDelete(starG);
    }
    while (auto *rpInt = reinterpret_cast<pim4RPEntryIntT *>(utlListRemoveFirst(rp->interfaces)))
        utlFreeListPut(&pim4Sm_g.rpIntFree, rpInt);
    utlListDestroy(rp->interfaces);
    utlListDestroy(rp->starGLinks);
    utlListFindRemove(pim4Sm_g.rpList, reinterpret_cast<uintptr_t>(rp));
    --pim4Sm_g.rpCount;
    utlFreeListPut(&pim4Sm_g.rpFree, rp);
}

void pim4RPListAddInt(pim4InterfaceT *pimInt)
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.rpList);
    while (pim4RPEntryT *rp = pim4ListNext<pim4RPEntryT>(&it)) {
        if (pim4RPEntryIntFind(rp, pimInt) == nullptr)
            pim4RPEntryIntNew_f(rp, pimInt);
    }
}

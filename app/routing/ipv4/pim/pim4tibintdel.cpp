// A sparse-mode PIM interface being deleted: every entry loses its record
// of the interface, routes entering through it go, its downstream entries
// leave the other routes, and pointers into it are cleared. The RPF
// lookups run again once the interface is gone.
#include "ipgmrout.h"
#include "pim4int.h"
#include "pim4sm.h"

namespace {

void pim4CountDown_f(uint32_t *count, uint32_t member)
{
    if (member && *count > 0)
        --*count;
}

void pim4SGIntDelete_f(pim4SGT *sg, pim4SGIntT *sgInt)
{
    const pim4InterfaceT *pimInt = sgInt->pimIntPt;
    const ipMRouteT *route = pim4SmRouteFind(sg);
    if (route != nullptr && route->ipIntIndex == pimInt->ifIndex && route->logInt == pimInt->logIntNumber)
        pim4SmRouteDelete(sg, 1);
    else
        pim4SmRouteDsSet(sg, sgInt, 0);
    if (sg->RPFIntToSrc == sgInt)
        sg->RPFIntToSrc = nullptr;
    if (sg->rptRPFInt == sgInt)
        sg->rptRPFInt = nullptr;
    pim4CountDown_f(&sg->numImmeSGOutInt, sgInt->inImmediateOlist);
    pim4CountDown_f(&sg->numInheRPTOutInt, sgInt->inInheritedRptOlist);
    pim4CountDown_f(&sg->numInheSGOutInt, sgInt->inInheritedOlist);
    utlListFindRemove(sg->interfaces, reinterpret_cast<uintptr_t>(sgInt));
    utlFreeListPut(&pim4Sm_g.sgIntFree, sgInt);
}

void pim4StarGIntDelete_f(pim4StarGT *starG, pim4InterfaceT *pimInt)
{
    utlListIterT it{};
    utlListIterInit(&it, starG->sgList);
    while (pim4SGT *sg = pim4ListNext<pim4SGT>(&it)) {
        if (pim4SGIntT *sgInt = pim4SGIntFind(sg, pimInt); sgInt != nullptr)
            pim4SGIntDelete_f(sg, sgInt);
    }
    if (starG->previousRPFInterface == pimInt)
        starG->previousRPFInterface = nullptr;
    pim4StarGIntT *starGInt = pim4StarGIntFind(starG, pimInt);
    if (starGInt == nullptr)
        return;
    if (starG->RPFIntToRP == starGInt)
        starG->RPFIntToRP = nullptr;
    pim4CountDown_f(&starG->numImmeStarGOutInt, starGInt->inImmediateOlist);
    utlListFindRemove(starG->interfaces, reinterpret_cast<uintptr_t>(starGInt));
    utlFreeListPut(&pim4Sm_g.starGIntFree, starGInt);
}

}  // namespace

void pim4SmInterfaceDelete(pim4InterfaceT *pimInt)
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.starGList);
    while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it))
        pim4StarGIntDelete_f(starG, pimInt);
    utlListIterInit(&it, pim4Sm_g.rpList);
    while (pim4RPEntryT *rp = pim4ListNext<pim4RPEntryT>(&it)) {
        if (rp->RPFIntToRP == pimInt)
            rp->RPFIntToRP = nullptr;
        if (pim4RPEntryIntT *rpInt = pim4RPEntryIntFind(rp, pimInt); rpInt != nullptr) {
            pim4CountDown_f(&rp->joinedInterfaces, pim4DsJoined(rpInt->dsState));
            utlListFindRemove(rp->interfaces, reinterpret_cast<uintptr_t>(rpInt));
            utlFreeListPut(&pim4Sm_g.rpIntFree, rpInt);
        }
    }
    utlListIterInit(&it, pim4Sm_g.sourceList);
    while (pim4SourceT *source = pim4ListNext<pim4SourceT>(&it)) {
        if (source->RPFInt == pimInt)
            source->RPFInt = nullptr;
        if (source->directSrcIntPt == pimInt)
            source->directSrcIntPt = nullptr;
    }
    pim4RPFRetryStart(1);
}

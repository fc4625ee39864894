// The (*,G) entries: one per group (or group prefix) with join state, each
// attached to its RP entry and holding one record per sparse-mode PIM
// interface and the group's (S,G) entries.
#include "ipgigmp.h"
#include "ipgmroutinterop.h"
#include "pim4bsr.h"
#include "pim4int.h"
#include "pim4sm.h"

pim4StarGIntT *pim4StarGIntFind(const pim4StarGT *starG, const pim4InterfaceT *pimInt)
{
    if (starG == nullptr || pimInt == nullptr)
        return nullptr;
    return reinterpret_cast<pim4StarGIntT *>(
        utlListSortedFind(starG->interfaces, reinterpret_cast<uintptr_t>(&pimInt)));
}

// Members of the group heard by IGMP on the interface count while this
// router is the interface's DR.
static uint32_t pim4StarGLocalMembers_f(const pim4StarGT *starG, const pim4InterfaceT *pimInt)
{
    if (!pimInt->iAmDr || starG->mask != PIM4_HOST_MASK)
        return 0;
    return igmpGroupIsMember(starG->group, pimInt->ifIndex, pimInt->logIntNumber, IGMP_PORT_ANY) ? 1 : 0;
}

pim4StarGIntT *pim4StarGIntAdd(pim4StarGT *starG, pim4InterfaceT *pimInt)
{
    if (pim4StarGIntT *old = pim4StarGIntFind(starG, pimInt); old != nullptr)
        return old;
    auto *starGInt = static_cast<pim4StarGIntT *>(utlFreeListGetZeroed(&pim4Sm_g.starGIntFree));
    if (starGInt == nullptr)
        return nullptr;
    starGInt->pimInterface = pimInt;
    starGInt->rpInt = starG->rpEntry != nullptr ? pim4RPEntryIntFind(starG->rpEntry, pimInt) : nullptr;
    starGInt->updateForced = 1;
    starGInt->dsState = PIM4_ST_NO_INFO;
    starGInt->assertState = PIM4_ST_NO_INFO;
    starGInt->winnerPreference = PIM4_METRIC_INFINITE;
    starGInt->winnerMetric = PIM4_METRIC_INFINITE;
    starGInt->starG = starG;
    starGInt->localMembers = pim4StarGLocalMembers_f(starG, pimInt);
    const pim4RPEntryT *rp = starG->rpEntry;
    if (rp != nullptr && !rp->iAmRP && rp->RPFIntToRP == pimInt) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4StarGListAddInt, pim4GetRPFNeighbor returns !NULL\r\n");
        if (starG->RPFIntToRP != nullptr)
            starG->RPFIntToRP->isRPFInterface = 0;
        starGInt->isRPFInterface = 1;
        starG->RPFIntToRP = starGInt;
    } else {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4StarGListAddInt, pim4GetRPFNeighbor returns NULL\r\n");
    }
    utlListAdd(starG->interfaces, reinterpret_cast<uintptr_t>(starGInt));
    return starGInt;
}

pim4StarGT *pim4StarGListFind(uint32_t group, uint32_t mask, uint32_t match)
{
    pim4StarGT *found = nullptr;
    if (match == 2) {
        const uint32_t key[2] = {group, mask};
        found = reinterpret_cast<pim4StarGT *>(utlListSortedFind(pim4Sm_g.starGList, reinterpret_cast<uintptr_t>(key)));
        if (found != nullptr)
            pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4StarGListFind: exact match found\r\n");
    } else if (match == 1) {
        utlListIterT it{};
        utlListIterInit(&it, pim4Sm_g.starGList);
        while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it)) {
            if (starG->mask > mask || (group & starG->mask) != starG->group)
                continue;
            if (found == nullptr || starG->mask > found->mask) {
                pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4StarGListFind: longest match candidate found\r\n");
                found = starG;
            }
        }
    } else {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: ERROR: pim4StarGListFind: match type error\r\n");
    }
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4StarGListFind: %s\r\n", found != nullptr ? "item found" : "item not found");
    return found;
}

static void pim4StarGFree_f(pim4StarGT *starG)
{
    utlListDestroy(starG->interfaces);
    utlListDestroy(starG->sgList);
    utlFreeListPut(&pim4Sm_g.starGFree, starG);
}

pim4StarGT *pim4StarGListAdd(uint32_t group, uint32_t mask)
{
    auto *starG = static_cast<pim4StarGT *>(utlFreeListGetZeroed(&pim4Sm_g.starGFree));
    if (starG == nullptr)
        return nullptr;
    starG->group = group;
    starG->mask = mask;
    starG->expiry = 3 * pim4Global_g.keepAliveTime;
    starG->upState = PIM4_ST_NOT_JOINED;
    starG->interfaces = utlListCreate(UTL_LIST_SORTED, nullptr, pim4IntRecordOrder);
    starG->sgList = utlListCreate(UTL_LIST_SORTED, nullptr, pim4SGBySourceOrder);
    pim4StarGRPRecalc(starG);
    if (starG->rpEntry == nullptr) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4StarGListAdd: no RP for group\r\n");
        pim4StarGFree_f(starG);
        return nullptr;
    }
    starG->pruneAllowed = 1;
    for (pim4InterfaceT *p = pim4InterfaceList_g; p != nullptr; p = p->next) {
        if (p->mode == PIM4_MODE_SPARSE && pim4StarGIntAdd(starG, p) == nullptr) {
            pim4StarGRPAttach(starG, nullptr);
            while (auto *starGInt = reinterpret_cast<pim4StarGIntT *>(utlListRemoveFirst(starG->interfaces)))
                utlFreeListPut(&pim4Sm_g.starGIntFree, starGInt);
            pim4StarGFree_f(starG);
            return nullptr;
        }
    }
    starG->currentRPFtoRP = pim4RPFPrimeStarG(starG);
    utlListAdd(pim4Sm_g.starGList, reinterpret_cast<uintptr_t>(starG));
    ++pim4Sm_g.starGCount;
    utlListIterT it{};
    utlListIterInit(&it, starG->interfaces);
    while (pim4StarGIntT *starGInt = pim4ListNext<pim4StarGIntT>(&it)) {
        pim4StarGAssertFlagsUpdate(starGInt);
        pim4StarGIntOlistUpdate(starGInt);
    }
    pim4StarGJoinDesiredUpdate(starG);
    return starG;
}

pim4StarGT *pim4StarGFindOrAdd(uint32_t group)
{
    pim4StarGT *starG = pim4StarGListFind(group, PIM4_HOST_MASK, 2);
    return starG != nullptr ? starG : pim4StarGListAdd(group, PIM4_HOST_MASK);
}

void pim4StarGListDelete(pim4StarGT *starG)
{
    if (pim4Sm_g.interopActive) {
        starG->interopJoined = 0;
        ipMcastInteropStarGPrune(&starG->group, IP_MCAST_INTEROP_PIMSM);
    }
    pim4StarGRPAttach(starG, nullptr);
    // The (S,G) records point at the group's records: they go first.
    while (pim4SGT *sg = reinterpret_cast<pim4SGT *>(utlListGetFirst(starG->sgList)))
        pim4SGListDelete(sg, 0);
    while (auto *starGInt = reinterpret_cast<pim4StarGIntT *>(utlListRemoveFirst(starG->interfaces)))
        utlFreeListPut(&pim4Sm_g.starGIntFree, starGInt);
    utlListFindRemove(pim4Sm_g.starGList, reinterpret_cast<uintptr_t>(starG));
    --pim4Sm_g.starGCount;
    pim4StarGFree_f(starG);
}

void pim4StarGListAddInt(pim4InterfaceT *pimInt)
{
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.starGList);
    while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it)) {
        pim4StarGIntT *starGInt = pim4StarGIntAdd(starG, pimInt);
        if (starGInt == nullptr)
            continue;
        utlListIterT sgIt{};
        utlListIterInit(&sgIt, starG->sgList);
        while (pim4SGT *sg = pim4ListNext<pim4SGT>(&sgIt))
            pim4SGListAddInt(sg, pimInt);
        pim4StarGAssertFlagsUpdate(starGInt);
        pim4StarGIntOlistUpdate(starGInt);
    }
}

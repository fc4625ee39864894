// PIM dense mode's (S,G) records: each in its group's and its source's
// list, with one record per dense-mode PIM interface (the RPF interface's
// being the upstream one). The (S,G)'s multicast route is looked up by
// (S, G) each time it is needed and never kept: the table frees a deleted
// route only at its next deferred run.
#include "ipgigmp.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4dm.h"
#include "pim4int.h"

namespace {

void sgFree_f(pim4dmSGT *sg)
{
    while (auto *record = reinterpret_cast<pim4dmSGIntT *>(utlListRemoveFirst(sg->interfaces)))
        utlFreeListPut(&pim4Dm_g.sgIntFree, record);
    utlListDestroy(sg->interfaces);
    utlFreeListPut(&pim4Dm_g.sgFree, sg);
}

// Any route of (S,G), its deletion queued or not, that still has the (S,G)
// as its data hook loses it now.
void hookDrop_f(const pim4dmSGT *sg)
{
    ipMRouteT *route = ipMRouteFind(sg->group->group, sg->source->source);
    if (route != nullptr && route->pimDataHook == sg) {
        route->pimDataHook = nullptr;
        route->otherCpu = route->dvmrpDataHook != nullptr ? 1 : 0;
        ipMRouteHwCpuFlagUpdate(route);
    }
}

// The live route of (S,G) of any owner but the placeholders.
ipMRouteT *liveRoute_f(const pim4dmSGT *sg)
{
    ipMRouteT *route = ipMRouteFindOwned(sg->source->source, sg->group->group);
    return route != nullptr && !route->deletePending ? route : nullptr;
}

}  // namespace

ipMRouteT *pim4dmSGRouteFind(const pim4dmSGT *sg)
{
    ipMRouteT *route = liveRoute_f(sg);
    return route != nullptr && route->owner == IP_MROUTE_OWNER_PIMDM ? route : nullptr;
}

pim4dmSGIntT *pim4dmSGIntFind(pim4dmSGT *sg, const pim4InterfaceT *pimInt)
{
    if (sg == nullptr || pimInt == nullptr)
        return nullptr;
    return reinterpret_cast<pim4dmSGIntT *>(utlListSortedFind(sg->interfaces, reinterpret_cast<uintptr_t>(&pimInt)));
}

pim4dmSGIntT *pim4dmSGIntAdd(pim4dmSGT *sg, pim4InterfaceT *pimInt)
{
    if (pim4dmSGIntT *old = pim4dmSGIntFind(sg, pimInt); old != nullptr)
        return old;
    auto *record = static_cast<pim4dmSGIntT *>(utlFreeListGetZeroed(&pim4Dm_g.sgIntFree));
    if (record == nullptr)
        return nullptr;
    record->pimInterface = pimInt;
    record->sg = sg;
    record->firstEvaluation = 1;
    record->groupInterface = pim4dmStarGIntFind(sg->group, pimInt);
    record->pruneState = PIM4_ST_NO_INFO;
    record->assertState = PIM4_ST_NO_INFO;
    record->assertTimer = 2;
    record->winnerPreference = PIM4_METRIC_INFINITE;
    record->winnerMetric = PIM4_METRIC_INFINITE;
    if (pim4dmSourceRPFInterface(sg->source) == pimInt) {
        record->isRpfInterface = 1;
        sg->upstream = record;
    }
    record->igmpMember = igmpGroupIsMember(sg->group->group, pimInt->ifIndex, pimInt->logIntNumber, IGMP_PORT_ANY);
    record->localReceivers = record->igmpMember != 0 ? 1 : 0;
    utlListAdd(sg->interfaces, reinterpret_cast<uintptr_t>(record));
    record->immediate = pim4dmSGIntImmediateCheck(record);
    if (record->immediate)
        ++sg->immediateCount;
    pim4dmCouldAssertUpdate(record);
    if (pim4InterfaceVid(pimInt) != 0)
        pim4dmSGIntSnoopJoinUpdate(record);
    return record;
}

pim4dmSGT *pim4dmSGListFind(pim4dmStarGT *group, pim4dmSourceT *source)
{
    if (group == nullptr || source == nullptr)
        return nullptr;
    pim4dmSGT probe{};
    probe.source = source;
    auto *found = reinterpret_cast<pim4dmSGT *>(utlListSortedFind(group->sgList, reinterpret_cast<uintptr_t>(&probe)));
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4dmSGListFind: %s\r\n",
              found != nullptr ? "item found" : "item not found");
    return found;
}

pim4dmSGT *pim4dmSGListAdd(pim4dmStarGT *group, pim4dmSourceT *source)
{
    if (pim4dmSGT *old = pim4dmSGListFind(group, source); old != nullptr)
        return old;
    auto *sg = static_cast<pim4dmSGT *>(utlFreeListGetZeroed(&pim4Dm_g.sgFree));
    if (sg == nullptr)
        return nullptr;
    sg->group = group;
    sg->source = source;
    sg->expiry = static_cast<int32_t>(pim4Global_g.sourceAliveTime) + 20;
    sg->noOtherJoined = 1;
    sg->upstreamState = PIM4DM_ST_FORWARDING;
    sg->originatorState = PIM4DM_ST_NOT_ORIGINATOR;
    sg->interfaces = utlListCreate(UTL_LIST_SORTED, nullptr, pim4IntRecordOrder);
    for (pim4InterfaceT *pimInt = pim4InterfaceList_g; pimInt != nullptr; pimInt = pimInt->next) {
        if (pimInt->mode == PIM4_MODE_DENSE && pim4dmSGIntAdd(sg, pimInt) == nullptr) {
            sgFree_f(sg);
            return nullptr;
        }
    }
    sg->olistNull = pim4dmSGOlistIsNull(sg);
    sg->rpfPrime = pim4dmRPFPrimeGet(sg);
    utlListAdd(group->sgList, reinterpret_cast<uintptr_t>(sg));
    ++group->sgCount;
    utlListAdd(source->sgList, reinterpret_cast<uintptr_t>(sg));
    ++source->sgCount;
    if (!sg->olistNull && source->viaOtherProtocol)
        ipMcastInteropSGJoin(&source->source, &group->group, IP_MCAST_INTEROP_PIMDM);
    return sg;
}

void pim4dmSGListDelete(pim4dmSGT *sg)
{
    const uint32_t source = sg->source->source;
    const uint32_t group = sg->group->group;
    hookDrop_f(sg);
    if (ipMRouteT *route = pim4dmSGRouteFind(sg); route != nullptr)
        ipMRouteDeleteRoute(route);
    if (!sg->source->viaOtherProtocol && pim4Dm_g.interopActive)
        ipMcastInteropSGDelete(&source, &group);
    // Another protocol's route of a source behind it keeps no entry of ours.
    ipMRouteT *other = liveRoute_f(sg);
    while (auto *record = reinterpret_cast<pim4dmSGIntT *>(utlListRemoveFirst(sg->interfaces))) {
        const pim4InterfaceT *pimInt = record->pimInterface;
        if (other != nullptr)
            ipMRouteDeleteDs(other, 0, pimInt->ifIndex, pimInt->logIntNumber, 0);
        utlFreeListPut(&pim4Dm_g.sgIntFree, record);
    }
    utlListFindRemove(sg->group->sgList, reinterpret_cast<uintptr_t>(sg));
    --sg->group->sgCount;
    utlListFindRemove(sg->source->sgList, reinterpret_cast<uintptr_t>(sg));
    --sg->source->sgCount;
    sgFree_f(sg);
}

pim4dmSGT *pim4dmSGFindOrCreate(uint32_t source, uint32_t group)
{
    pim4dmStarGT *groupRecord = pim4dmStarGListAdd(group, PIM4_HOST_MASK);
    if (groupRecord == nullptr)
        return nullptr;
    pim4dmSourceT *sourceRecord = pim4dmSourceListAdd(source);
    if (sourceRecord == nullptr)
        return nullptr;
    return pim4dmSGListAdd(groupRecord, sourceRecord);
}

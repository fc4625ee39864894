// Where a dense-mode (S,G)'s data goes: the immediate output list of its
// interface records (neighbours that did not prune, or local members, and
// no lost assert), the empty-olist flag that drives the upstream machine,
// the route's downstream entries that follow the list, and the IGMP
// membership that feeds it.
#include "ipgigmp.h"
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4dm.h"
#include "pim4int.h"

namespace {

// The record's IGMP membership read again; localReceivers follows it and a
// change (or the first evaluation) re-evaluates the record.
void sgIntLocalUpdate_f(pim4dmSGIntT *record)
{
    const pim4InterfaceT *pimInt = record->pimInterface;
    record->igmpMember = igmpGroupIsMember(record->sg->group->group, pimInt->ifIndex, pimInt->logIntNumber,
                                           IGMP_PORT_ANY);
    const uint32_t receivers = record->igmpMember != 0 ? 1 : 0;
    if (receivers == record->localReceivers && record->firstEvaluation == 0)
        return;
    record->localReceivers = receivers;
    pim4dmEventSGImmeOut(record, 1);
    pim4dmCouldAssertUpdate(record);
    record->firstEvaluation = 0;
}

}  // namespace

void pim4dmSGOlistUpdate(pim4dmSGT *sg, uint32_t notify)
{
    const uint32_t old = sg->olistNull;
    sg->olistNull = pim4dmSGOlistIsNull(sg);
    if (sg->olistNull == old)
        return;
    pim4dmSourceT *source = sg->source;
    if (sg->olistNull == 0) {
        if (notify != 0)
            pim4dmStateSGUpstreamJP(sg, PIM4DM_EV_OLIST_NOT_NULL);
        if (source->viaOtherProtocol != 0)
            ipMcastInteropSGJoin(&source->source, &sg->group->group, IP_MCAST_INTEROP_PIMDM);
        return;
    }
    if (notify != 0 && sg->noOtherJoined != 0)
        pim4dmStateSGUpstreamJP(sg, PIM4DM_EV_OLIST_NULL);
    if (source->viaOtherProtocol != 0)
        ipMcastInteropSGPrune(&source->source, &sg->group->group, IP_MCAST_INTEROP_PIMDM);
}

uint32_t pim4dmSGIntImmediateCheck(const pim4dmSGIntT *record)
{
    const bool forwarded = (record->pimInterface->nbrCount > 0 && record->pruneState != PIM4_ST_PRUNED) ||
                           record->localReceivers != 0;
    return forwarded && record->lostAssert == 0 ? 1 : 0;
}

uint32_t pim4dmSGOlistIsNull(const pim4dmSGT *sg)
{
    if (sg->immediateCount == 0)
        return 1;
    return sg->immediateCount == 1 && sg->upstream != nullptr && sg->upstream->immediate != 0 ? 1 : 0;
}

ipMRouteT *pim4dmSGOutputRoute(const pim4dmSGT *sg)
{
    if (sg->source->viaOtherProtocol == 0)
        return pim4dmSGRouteFind(sg);
    ipMRouteT *route = ipMRouteFindOwned(sg->source->source, sg->group->group);
    return route != nullptr && route->deletePending == 0 ? route : nullptr;
}

void pim4dmRouteDsSet(ipMRouteT *route, const pim4dmSGIntT *record, uint32_t on)
{
    const pim4InterfaceT *pimInt = record->pimInterface;
    if (route == nullptr || (route->ipIntIndex == pimInt->ifIndex && route->logInt == pimInt->logIntNumber))
        return;
    if (on == 0) {
        pim4Trace(PIM4_DEBUG_DEVELOP, " .. deleting DS ");
        ipMRouteDeleteDs(route, 0, pimInt->ifIndex, pimInt->logIntNumber, 0);
        return;
    }
    pim4Trace(PIM4_DEBUG_DEVELOP, " .. adding DS ");
    ipMRouteDsT *ds = ipMRouteAddDs(route, 0, PIM4DM_DS_TTL_THRESHOLD, IP_MROUTE_OWNER_PIMDM, pimInt->ifIndex,
                                    pimInt->logIntNumber, 0);
    if (ds != nullptr && pim4InterfaceVid(pimInt) != 0)
        ipMRouteSnoopUpdateSGJoinPortMap(route, nullptr, nullptr, ds, pimInt->ifIndex, &pimInt->nbrPortMap);
}

void pim4dmEventSGImmeOut(pim4dmSGIntT *record, uint32_t notify)
{
    pim4dmSGT *sg = record->sg;
    const uint32_t was = record->immediate;
    record->immediate = pim4dmSGIntImmediateCheck(record);
    if (record->firstEvaluation == 0 && record->immediate == was)
        return;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4dmEventSGImmeOut: Finding mroute entry ");
    if (record->immediate != was) {
        if (record->immediate != 0)
            ++sg->immediateCount;
        else
            --sg->immediateCount;
        pim4dmSGOlistUpdate(sg, notify);
    }
    // The upstream machine may have rebuilt the route: it is found afresh.
    ipMRouteT *route = pim4dmSGOutputRoute(sg);
    if (record->immediate == 0)
        pim4dmRouteDsSet(route, record, 0);
    else if (record != sg->upstream)
        pim4dmRouteDsSet(route, record, 1);
}

void pim4dmSourceImmeOutRecheck(pim4dmSourceT *source)
{
    utlListIterT sgs{};
    utlListIterInit(&sgs, source->sgList);
    while (pim4dmSGT *sg = pim4ListNext<pim4dmSGT>(&sgs)) {
        utlListIterT records{};
        utlListIterInit(&records, sg->interfaces);
        while (pim4dmSGIntT *record = pim4ListNext<pim4dmSGIntT>(&records))
            pim4dmEventSGImmeOut(record, 0);
    }
}

void pim4dmStarGIntMembershipChange(pim4dmStarGIntT *groupInterface)
{
    const pim4InterfaceT *pimInt = groupInterface->pimInterface;
    groupInterface->igmpMember = igmpGroupIsMember(groupInterface->group->group, pimInt->ifIndex,
                                                   pimInt->logIntNumber, IGMP_PORT_ANY);
    groupInterface->localMembers = groupInterface->igmpMember != 0 ? 1 : 0;
    pim4dmStarGIntLocalUpdate(groupInterface, 1);
}

void pim4dmStarGIntLocalUpdate(pim4dmStarGIntT *groupInterface, uint32_t all)
{
    pim4dmStarGT *group = groupInterface->group;
    if (all != 0) {
        utlListIterT sgs{};
        utlListIterInit(&sgs, group->sgList);
        while (pim4dmSGT *sg = pim4ListNext<pim4dmSGT>(&sgs)) {
            if (pim4dmSGIntT *record = pim4dmSGIntFind(sg, groupInterface->pimInterface); record != nullptr)
                sgIntLocalUpdate_f(record);
        }
    }
    uint32_t members = 0;
    utlListIterT interfaces{};
    utlListIterInit(&interfaces, group->interfaces);
    while (const pim4dmStarGIntT *other = pim4ListNext<pim4dmStarGIntT>(&interfaces))
        members |= other->localMembers;
    const bool changed = members != group->localMembers;
    group->localMembers = members;
    if (members != 0 && (changed || group->firstEvaluation != 0))
        ipMcastInteropStarGJoin(&group->group, IP_MCAST_INTEROP_PIMDM);
    group->firstEvaluation = 0;
}

void pim4dmSGIntSnoopJoinUpdate(pim4dmSGIntT *record)
{
    const pim4InterfaceT *pimInt = record->pimInterface;
    ipMRouteSnoopUpdateSGJoinPortMap(nullptr, &record->sg->source->source, &record->sg->group->group, nullptr,
                                     pimInt->ifIndex, &pimInt->nbrPortMap);
}

// The derived values that tie the join/prune machines together: the
// immediate and inherited outgoing lists of each interface record,
// JoinDesired, RPTJoinDesired and PruneDesired(S,G,rpt), and the reactions
// of an entry to a change of a downstream state.
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4int.h"
#include "pim4sm.h"

namespace {

bool pim4RPJoins_f(const pim4RPEntryIntT *rpInt)
{
    return rpInt != nullptr && !rpInt->rpEntry->iAmRP && pim4DsJoined(rpInt->dsState);
}

void pim4CountStep_f(uint32_t *count, uint32_t member)
{
    if (member)
        ++*count;
    else if (*count > 0)
        --*count;
}

}  // namespace

void pim4StarGIntOlistUpdate(pim4StarGIntT *starGInt)
{
    pim4StarGT *starG = starGInt->starG;
    starGInt->pimInclude =
        starGInt->localMembers && (!starGInt->lostAssert || starGInt->assertState == PIM4_ST_ASSERT_WINNER) ? 1 : 0;
    const uint32_t member =
        (pim4DsJoined(starGInt->dsState) || starGInt->localMembers) && !starGInt->lostAssert ? 1 : 0;
    if (member == starGInt->inImmediateOlist)
        return;
    starGInt->inImmediateOlist = member;
    pim4CountStep_f(&starG->numImmeStarGOutInt, member);
    if (!pim4Sm_g.interopActive)
        return;
    if (member && starG->numImmeStarGOutInt == 1) {
        starG->interopJoined = 1;
        ipMcastInteropStarGJoin(&starG->group, IP_MCAST_INTEROP_PIMSM);
    } else if (!member && starG->numImmeStarGOutInt == 0 && starG->pruneAllowed) {
        starG->interopJoined = 0;
        ipMcastInteropStarGPrune(&starG->group, IP_MCAST_INTEROP_PIMSM);
    }
}

void pim4SGIntOlistUpdate(pim4SGIntT *sgInt)
{
    const pim4StarGIntT *starGInt = sgInt->starGInt;
    sgInt->localMembers = starGInt != nullptr ? starGInt->localMembers : 0;
    sgInt->pimInclude =
        sgInt->localMembers && (!sgInt->lostAssert || sgInt->assertState == PIM4_ST_ASSERT_WINNER) ? 1 : 0;
    const uint32_t member = (pim4DsJoined(sgInt->dsState) || sgInt->pimInclude) && !sgInt->lostAssert ? 1 : 0;
    if (member == sgInt->inImmediateOlist)
        return;
    sgInt->inImmediateOlist = member;
    pim4CountStep_f(&sgInt->sg->numImmeSGOutInt, member);
}

// inherited_olist(S,G,rpt) membership of a record.
static uint32_t pim4InheritedRpt_f(const pim4SGIntT *sgInt)
{
    const pim4StarGIntT *starGInt = sgInt->starGInt;
    if (starGInt == nullptr)
        return 0;
    const bool prunes = sgInt->rptDsState == PIM4_ST_PRUNED || sgInt->rptDsState == PIM4_ST_PRUNE_TEMP;
    const bool joins = pim4RPJoins_f(starGInt->rpInt) || pim4DsJoined(starGInt->dsState);
    if (!starGInt->lostAssert && !sgInt->lostAssertRpt && joins && !prunes)
        return 1;
    return starGInt->pimInclude && sgInt->pimInclude ? 1 : 0;
}

// inherited_olist(S,G) membership of a record.
static uint32_t pim4Inherited_f(const pim4SGIntT *sgInt)
{
    return (sgInt->inInheritedRptOlist || sgInt->inImmediateOlist) && !sgInt->lostAssert ? 1 : 0;
}

void pim4EventSGInheOut(pim4SGIntT *sgInt)
{
    pim4SGT *sg = sgInt->sg;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4EventSGInheOut: Finding mroute entry ");
    const uint32_t member = pim4Inherited_f(sgInt);
    if (member == sgInt->inInheritedOlist && !sgInt->updateForced) {
        // The immediate list may have changed under an inherited list that
        // did not (an (S,G) Join where the (*,G) is joined already), and
        // JoinDesired(S,G) follows the immediate list.
        pim4SGJoinDesiredUpdate(sg, 0);
        return;
    }
    sgInt->updateForced = 0;
    if (member != sgInt->inInheritedOlist) {
        sgInt->inInheritedOlist = member;
        pim4CountStep_f(&sg->numInheSGOutInt, member);
        const pim4SourceT *source = sg->sourcePt;
        if (source->viaOtherProtocol && member && sg->numInheSGOutInt == 1)
            ipMcastInteropSGJoin(&source->address, &sg->starGPt->group, IP_MCAST_INTEROP_PIMSM);
        else if (source->viaOtherProtocol && !member && sg->numInheSGOutInt == 0)
            ipMcastInteropSGPrune(&source->address, &sg->starGPt->group, IP_MCAST_INTEROP_PIMSM);
    }
    if (sgInt != sg->RPFIntToSrc) {
        uint32_t port = 0;
        const pim4InterfaceT *expected = pim4SGExpectedIncoming(sg, &port);
        const ipMRouteT *route = pim4SmRouteFind(sg);
        const bool onExpected = route != nullptr && expected != nullptr && route->ipIntIndex == expected->ifIndex &&
                                route->logInt == expected->logIntNumber && route->port == port;
        if (route != nullptr && (sg->sptBit || onExpected))
            pim4SmRouteDsSet(sg, sgInt, member);
    }
    pim4SGJoinDesiredUpdate(sg, 0);
}

void pim4EventSGrptInheOut(pim4SGIntT *sgInt)
{
    pim4SGT *sg = sgInt->sg;
    const uint32_t member = pim4InheritedRpt_f(sgInt);
    if (member != sgInt->inInheritedRptOlist) {
        sgInt->inInheritedRptOlist = member;
        pim4CountStep_f(&sg->numInheRPTOutInt, member);
    }
    if (sg->numInheRPTOutInt == 1)
        pim4StateRptUpstreamJP(sg, PIM4_EV_INHERITED_RPT_NOT_EMPTY);
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4EventSGrptInheOut: Finding mroute entry ");
    if (!sg->sptBit && pim4SmRouteFind(sg) != nullptr && sgInt->pimIntPt != sg->sourcePt->directSrcIntPt)
        pim4SmRouteDsSet(sg, sgInt, member || pim4Inherited_f(sgInt));
    pim4EventSGInheOut(sgInt);
    pim4EventSGrptPruneDesire(sg);
}

void pim4EventSGrptPruneDesire(pim4SGT *sg)
{
    const pim4StarGT *starG = sg->starGPt;
    const uint32_t desired = starG->rptJoinDesired && (sg->numInheRPTOutInt == 0 ||
                                                       (sg->sptBit && pim4RPFPrimeStarG(starG) != sg->RPFNbrToSrc))
                                 ? 1
                                 : 0;
    if (desired == sg->rptPruneDesired)
        return;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4EventSGrptPruneDesire: rptPruneDesired=%u\r\n",
              sg->rptPruneDesired);
    sg->rptPruneDesired = desired;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4EventSGrptPruneDesire: SGPt->rptPruneDesired=%u\r\n", desired);
    pim4StateRptUpstreamJP(sg, desired ? PIM4_EV_PRUNE_DESIRED_TRUE : PIM4_EV_PRUNE_DESIRED_FALSE);
}

uint32_t pim4SGSourceTreeCheck(pim4SGT *sg)
{
    uint32_t port = 0;
    const pim4InterfaceT *expected = pim4SGExpectedIncoming(sg, &port);
    const ipMRouteT *route = pim4SmRouteFind(sg);
    if (expected == nullptr || route == nullptr || route->ipIntIndex != expected->ifIndex ||
        route->logInt != expected->logIntNumber || route->port != port || sg->sourcePt->viaOtherProtocol)
        return 0;
    const pim4StarGT *starG = sg->starGPt;
    if (sg->sourcePt->directSrcIntPt != nullptr || starG->RPFIntToRP == nullptr ||
        starG->RPFIntToRP->pimInterface != expected || sg->numInheRPTOutInt == 0 ||
        pim4RPFPrimeSG(sg) == pim4RPFPrimeStarG(starG))
        pim4SPTbitSet(sg, 1);
    return 1;
}

void pim4SGJoinDesiredUpdate(pim4SGT *sg, uint32_t force)
{
    const uint32_t desired =
        sg->numImmeSGOutInt > 0 || (sg->keepaliveTimer > 0 && sg->numInheSGOutInt > 0) || pim4InteropFlagsAny(sg->joinedBy)
            ? 1
            : 0;
    if (desired == sg->joinDesired && !force)
        return;
    sg->joinDesired = desired;
    if (desired && !sg->sptBit)
        pim4SGSourceTreeCheck(sg);
    utlListIterT it{};
    utlListIterInit(&it, sg->interfaces);
    while (pim4SGIntT *sgInt = pim4ListNext<pim4SGIntT>(&it))
        pim4SGAssertFlagsUpdate(sgInt);
    pim4StateSGUpstreamJP(sg, desired ? PIM4_EV_JOIN_DESIRED_TRUE : PIM4_EV_JOIN_DESIRED_FALSE);
    if (!desired && sg->sourcePt->directSrcIntPt == nullptr && !sg->sourcePt->viaOtherProtocol)
        pim4SPTbitSet(sg, 0);
}

void pim4StarGJoinDesiredUpdate(pim4StarGT *starG)
{
    const pim4RPEntryT *rp = starG->rpEntry;
    const bool rpJoin = rp != nullptr && rp->joinDesired;
    const uint32_t desired =
        starG->numImmeStarGOutInt > 0 || (rpJoin && starG->RPFIntToRP != nullptr && starG->RPFIntToRP->assertWinner != nullptr)
            ? 1
            : 0;
    if (desired != starG->joinDesired) {
        starG->joinDesired = desired;
        pim4StateStarGUpstreamJP(starG, desired ? PIM4_EV_JOIN_DESIRED_TRUE : PIM4_EV_JOIN_DESIRED_FALSE);
    }
    const uint32_t rptDesired = desired || rpJoin ? 1 : 0;
    if (rptDesired == starG->rptJoinDesired)
        return;
    starG->rptJoinDesired = rptDesired;
    utlListIterT it{};
    utlListIterInit(&it, starG->sgList);
    while (pim4SGT *sg = pim4ListNext<pim4SGT>(&it)) {
        if (!rptDesired)
            pim4StateRptUpstreamJP(sg, PIM4_EV_JOIN_DESIRED_FALSE);
        pim4EventSGrptPruneDesire(sg);
    }
    if (rptDesired)
        return;
    utlListIterInit(&it, starG->interfaces);
    while (pim4StarGIntT *starGInt = pim4ListNext<pim4StarGIntT>(&it))
        pim4StarGAssertFlagsUpdate(starGInt);
}

// The group's (S,G) records on the interface follow a change of the (*,G)
// or (*,*,RP) state there.
static void pim4StarGSGsOnInterface_f(pim4StarGT *starG, const pim4InterfaceT *pimInt)
{
    utlListIterT it{};
    utlListIterInit(&it, starG->sgList);
    while (pim4SGT *sg = pim4ListNext<pim4SGT>(&it)) {
        pim4SGIntT *sgInt = pim4SGIntFind(sg, pimInt);
        if (sgInt == nullptr)
            continue;
        pim4SGIntOlistUpdate(sgInt);
        pim4EventSGrptInheOut(sgInt);
        pim4SGAssertFlagsUpdate(sgInt);
    }
}

void pim4SGIntDownstreamChanged(pim4SGIntT *sgInt)
{
    pim4SGIntOlistUpdate(sgInt);
    pim4EventSGInheOut(sgInt);
    pim4SGAssertFlagsUpdate(sgInt);
}

void pim4StarGIntDownstreamChanged(pim4StarGIntT *starGInt)
{
    pim4StarGT *starG = starGInt->starG;
    pim4StarGIntOlistUpdate(starGInt);
    pim4StarGJoinDesiredUpdate(starG);
    pim4StarGAssertFlagsUpdate(starGInt);
    pim4StarGSGsOnInterface_f(starG, starGInt->pimInterface);
}

void pim4RPEntryIntDownstreamChanged(pim4RPEntryIntT *rpInt)
{
    pim4RPEntryT *rp = rpInt->rpEntry;
    uint32_t joined = 0;
    utlListIterT it{};
    utlListIterInit(&it, rp->interfaces);
    while (const pim4RPEntryIntT *each = pim4ListNext<pim4RPEntryIntT>(&it))
        joined += pim4DsJoined(each->dsState) ? 1 : 0;
    const uint32_t before = rp->joinedInterfaces;
    rp->joinedInterfaces = joined;
    if (pim4Sm_g.interopActive && before == 0 && joined > 0)
        ipMcastInteropStarStarJoin(IP_MCAST_INTEROP_PIMSM);
    else if (pim4Sm_g.interopActive && before > 0 && joined == 0)
        ipMcastInteropStarStarPrune(IP_MCAST_INTEROP_PIMSM);
    const uint32_t desired = joined > 0 ? 1 : 0;
    if (desired != rp->joinDesired) {
        rp->joinDesired = desired;
        pim4StateStarStarRPUpstreamJP(rp, desired ? PIM4_EV_JOIN_DESIRED_TRUE : PIM4_EV_JOIN_DESIRED_FALSE);
    }
    utlListIterInit(&it, rp->starGLinks);
    while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it)) {
        if (pim4StarGIntT *starGInt = pim4StarGIntFind(starG, rpInt->pimInterface); starGInt != nullptr)
            pim4StarGAssertFlagsUpdate(starGInt);
        pim4StarGJoinDesiredUpdate(starG);
        pim4StarGSGsOnInterface_f(starG, rpInt->pimInterface);
    }
}

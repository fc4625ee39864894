// The flags an interface record derives from its join, membership and
// assert state: CouldAssert, AssertTrackingDesired and the lost-assert
// flags. A change gives the record's assert machine its event.
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"

namespace {

bool iAmRPStarG_f(const pim4StarGT *starG)
{
    return starG->rpEntry != nullptr && starG->rpEntry->iAmRP != 0;
}

bool onRPFToRP_f(const pim4StarGT *starG, const pim4InterfaceT *pimInt)
{
    return starG->RPFIntToRP != nullptr && starG->RPFIntToRP->pimInterface == pimInt;
}

// The recorded winner's metric, its rpt bit kept in the preference's top bit.
pim4AssertMetricT winnerMetric_f(const pim4NbrT *winner, uint32_t preference, uint32_t metric)
{
    return {(preference & PIM4_ASSERT_R_BIT) != 0 ? 1u : 0u, preference & ~PIM4_ASSERT_R_BIT, metric,
            winner != nullptr ? winner->address : 0};
}

// The winner recorded is now worse than this router.
bool winnerWorse_f(const pim4NbrT *winner, uint32_t preference, uint32_t metric, const pim4AssertMetricT *own)
{
    if (winner == nullptr)
        return false;
    const pim4AssertMetricT theirs = winnerMetric_f(winner, preference, metric);
    return pim4AssertMetricBetter(own, &theirs) != 0;
}

// This router, the winner, has a worse metric now than the one it asserted.
bool ownWorse_f(uint32_t state, uint32_t preference, uint32_t metric, const pim4AssertMetricT *own)
{
    if (state != PIM4_ST_ASSERT_WINNER)
        return false;
    const pim4AssertMetricT asserted = winnerMetric_f(nullptr, preference, metric);
    pim4AssertMetricT now = *own;
    now.address = 0;
    return pim4AssertMetricBetter(&asserted, &now) != 0;
}

// The shared-tree part of CouldAssert(S,G,I) and AssertTrackingDesired(S,G,I).
bool sharedJoins_f(const pim4SGIntT *sgInt, bool excludeOwnRP)
{
    const pim4StarGIntT *starGInt = sgInt->starGInt;
    if (starGInt == nullptr)
        return false;
    const bool rpJoins = starGInt->rpInt != nullptr && pim4DsJoined(starGInt->rpInt->dsState) &&
                         !(excludeOwnRP && iAmRPStarG_f(sgInt->sg->starGPt));
    const bool rptPruned = sgInt->rptDsState == PIM4_ST_PRUNED || sgInt->rptDsState == PIM4_ST_PRUNE_TEMP;
    const bool joined = (rpJoins || pim4DsJoined(starGInt->dsState)) && !rptPruned;
    const bool included = starGInt->pimInclude != 0 && sgInt->pimInclude != 0;
    return (joined || included) && starGInt->lostAssert == 0;
}

bool sgCouldAssert_f(const pim4SGIntT *sgInt)
{
    const pim4SGT *sg = sgInt->sg;
    if (sg->sptBit == 0 || sg->RPFIntToSrc == sgInt)
        return false;
    return sharedJoins_f(sgInt, false) || pim4DsJoined(sgInt->dsState) || sgInt->pimInclude != 0;
}

bool sgTracking_f(const pim4SGIntT *sgInt)
{
    const pim4SGT *sg = sgInt->sg;
    return sharedJoins_f(sgInt, true) || pim4DsJoined(sgInt->dsState) || sgInt->localMembers != 0 ||
           (sg->RPFIntToSrc == sgInt && sg->joinDesired != 0) ||
           (onRPFToRP_f(sg->starGPt, sgInt->pimIntPt) && sg->starGPt->joinDesired != 0 && sg->sptBit == 0);
}

bool starGCouldAssert_f(const pim4StarGIntT *starGInt)
{
    const pim4StarGT *starG = starGInt->starG;
    const bool rpJoins = !iAmRPStarG_f(starG) && starGInt->rpInt != nullptr && pim4DsJoined(starGInt->rpInt->dsState);
    return (rpJoins || pim4DsJoined(starGInt->dsState) || starGInt->pimInclude != 0) &&
           !onRPFToRP_f(starG, starGInt->pimInterface);
}

}  // namespace

void pim4SGAssertFlagsUpdate(pim4SGIntT *sgInt)
{
    const pim4SGT *sg = sgInt->sg;
    const bool onRPFSrc = sg->RPFIntToSrc == sgInt;
    const bool winner = sgInt->assertWinner != nullptr;
    sgInt->lostAssert = !onRPFSrc && winner ? 1 : 0;
    sgInt->lostAssertRpt =
        !onRPFToRP_f(sg->starGPt, sgInt->pimIntPt) && (!onRPFSrc || sg->sptBit == 0) && winner ? 1 : 0;

    const uint32_t could = sgCouldAssert_f(sgInt) ? 1 : 0;
    const uint32_t tracking = sgTracking_f(sgInt) ? 1 : 0;
    const bool couldChanged = could != sgInt->couldAssert;
    const bool trackingLost = tracking == 0 && sgInt->assertTrackingDesired != 0;
    sgInt->couldAssert = could;
    sgInt->assertTrackingDesired = tracking;

    const pim4AssertMetricT own = pim4SGAssertMetric(sgInt);
    if (couldChanged && could != 0) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n  RPF workaround: couldAssert now TRUE");
        pim4StateSGAssert(sgInt, PIM4_EV_RPF_WORKAROUND, nullptr, 0, 0);
    } else if (couldChanged) {
        pim4StateSGAssert(sgInt, PIM4_EV_COULD_ASSERT_FALSE, nullptr, 0, 0);
    }
    if (trackingLost)
        pim4StateSGAssert(sgInt, PIM4_EV_TRACKING_FALSE, nullptr, 0, 0);
    if (couldChanged && winnerWorse_f(sgInt->assertWinner, sgInt->winnerPreference, sgInt->winnerMetric, &own))
        pim4StateSGAssert(sgInt, PIM4_EV_METRIC_BETTER, nullptr, 0, 0);
    if (ownWorse_f(sgInt->assertState, sgInt->winnerPreference, sgInt->winnerMetric, &own))
        pim4StateSGAssert(sgInt, PIM4_EV_COULD_ASSERT_FALSE, nullptr, 0, 0);
}

void pim4StarGAssertFlagsUpdate(pim4StarGIntT *starGInt)
{
    pim4StarGT *starG = starGInt->starG;
    const bool onRPF = onRPFToRP_f(starG, starGInt->pimInterface);
    const uint32_t lost = !onRPF && starGInt->assertWinner != nullptr ? 1 : 0;
    const bool lostChanged = lost != starGInt->lostAssert;
    starGInt->lostAssert = lost;

    const uint32_t could = starGCouldAssert_f(starGInt) ? 1 : 0;
    const uint32_t tracking = could != 0 || (onRPF && starG->rptJoinDesired != 0) ? 1 : 0;
    const bool couldChanged = could != starGInt->couldAssert;
    const bool trackingLost = tracking == 0 && starGInt->assertTrackingDesired != 0;
    starGInt->couldAssert = could;
    starGInt->assertTrackingDesired = tracking;

    // Every (S,G) of the group re-checks its assert on the interface first.
    if (lostChanged || (couldChanged && could == 0)) {
        utlListIterT it{};
        utlListIterInit(&it, starG->sgList);
        while (pim4SGT *sg = pim4ListNext<pim4SGT>(&it))
            if (pim4SGIntT *sgInt = pim4SGIntFind(sg, starGInt->pimInterface); sgInt != nullptr)
                pim4SGAssertFlagsUpdate(sgInt);
    }
    const pim4AssertMetricT own = pim4StarGAssertMetric(starGInt);
    if (couldChanged && could == 0)
        pim4StateStarGAssert(starGInt, PIM4_EV_COULD_ASSERT_FALSE, nullptr, 0, 0);
    if (trackingLost)
        pim4StateStarGAssert(starGInt, PIM4_EV_TRACKING_FALSE, nullptr, 0, 0);
    if (couldChanged &&
        winnerWorse_f(starGInt->assertWinner, starGInt->winnerPreference, starGInt->winnerMetric, &own))
        pim4StateStarGAssert(starGInt, PIM4_EV_METRIC_BETTER, nullptr, 0, 0);
    if (ownWorse_f(starGInt->assertState, starGInt->winnerPreference, starGInt->winnerMetric, &own))
        pim4StateStarGAssert(starGInt, PIM4_EV_COULD_ASSERT_FALSE, nullptr, 0, 0);
}

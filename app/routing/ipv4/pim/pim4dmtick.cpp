// The dense-mode timers: the one-second step of the prune-pending, prune,
// assert, graft-retry and override timers with the pacing of assert
// expiries, and the ten-second step of the winner-prune hold, prune limit,
// source activity, State Refresh and expiry timers, which also deletes the
// (S,G)s, sources and groups that ran out.
#include "ipgmrout.h"
#include "ipgmroutinterop.h"
#include "pim4bsr.h"
#include "pim4dm.h"
#include "pim4int.h"

namespace {

constexpr uint32_t PACE_TICKS_f = 1;  // 100 ms
// An (S,G) lives this long past its last keepalive.
constexpr int32_t EXPIRY_MARGIN_f = 20;

// A down-counter stepped by `elapsed`, stopping at 0; true when it ran out
// in this step.
bool countDown_f(int32_t *timer, int32_t elapsed)
{
    if (*timer <= 0)
        return false;
    *timer -= elapsed;
    if (*timer > 0)
        return false;
    *timer = 0;
    return true;
}

void prunePendingTick_f(pim4dmSGIntT *record)
{
    if (countDown_f(&record->prunePendingTimer, 1))
        pim4dmStateSGDownstreamJP(record, PIM4_EV_PRUNE_PENDING_EXPIRED, nullptr);
}

// A Prune with holdtime 0 leaves a Pruned record without a running timer:
// it ends at the next step rather than never.
void pruneTick_f(pim4dmSGIntT *record, int32_t elapsed)
{
    const bool held = record->pruneState == PIM4_ST_PRUNED && record->pruneTimer == 0;
    if (held || (record->pruneTimer != PIM4DM_PRUNE_FOREVER && countDown_f(&record->pruneTimer, elapsed)))
        pim4dmStateSGDownstreamJP(record, PIM4_EV_TIMER, nullptr);
}

// 1 when the assert timer ran out; one standing at 1 waits while the pass
// may not expire it.
uint32_t assertTick_f(pim4dmSGIntT *record, bool mayExpire)
{
    if (record->assertPending != 0 &&
        (record->assertState == PIM4_ST_ASSERT_WINNER || record->assertState == PIM4_ST_ASSERT_LOSER)) {
        record->assertPending = 0;
        pim4dmStateSGAssert(record, PIM4_EV_ASSERT_RESEND, nullptr, 0, 0, 0);
    }
    if (record->assertTimer > 1 || (record->assertTimer == 1 && mayExpire)) {
        if (--record->assertTimer == 0) {
            record->assertPaced = 0;
            pim4dmStateSGAssert(record, PIM4_EV_TIMER, nullptr, 0, 0, 0);
            return 1;
        }
    }
    return 0;
}

// The interface records' one-second step; the (S,G) takes one expiry from
// the pass's budget at its first, and without budget its expiries are
// marked for the pacing timer.
void sgSecondStep_f(pim4dmSGT *sg, uint32_t *budget)
{
    bool counted = false;
    bool allowed = false;
    utlListIterT records{};
    utlListIterInit(&records, sg->interfaces);
    while (pim4dmSGIntT *record = pim4ListNext<pim4dmSGIntT>(&records)) {
        prunePendingTick_f(record);
        pruneTick_f(record, 1);
        if (record->assertTimer == 1 && !counted) {
            counted = true;
            allowed = *budget != 0;
            if (allowed)
                --*budget;
        }
        if (record->assertTimer == 1 && !allowed) {
            record->assertPaced = 1;
            if (utlTimerIsRunning(&pim4Dm_g.assertPaceTimer) == 0)
                utlTimerStart(&pim4Dm_g.assertPaceTimer);
        }
        assertTick_f(record, allowed);
    }
    if (countDown_f(&sg->graftRetryTimer, 1))
        pim4dmStateSGUpstreamJP(sg, PIM4DM_EV_GRAFT_RETRY);
    if (countDown_f(&sg->overrideTimer, 1))
        pim4dmStateSGUpstreamJP(sg, PIM4_EV_TIMER);
}

// Data counted on the route since the last step restarts the source alive
// and keepalive timers, which then run from this step: counting them down in
// it too would end a source alive time of one step while the data flows.
void sourceActivityTick_f(pim4dmSGT *sg, int32_t elapsed)
{
    const pim4dmSourceT *source = sg->source;
    const ipMRouteT *route = pim4dmSGOutputRoute(sg);
    const bool seen = route != nullptr && route->bytes != sg->lastPacketCount;
    if (seen) {
        sg->lastPacketCount = route->bytes;
        if (source->directInterface != nullptr || source->viaOtherProtocol != 0) {
            pim4dmOriginatorDataSeen(sg);
            pim4dmStateOriginator(sg, PIM4_EV_DATA_ON_OLIST);
        }
        sg->keepalive = static_cast<int32_t>(pim4Global_g.sourceAliveTime);
        if (source->directInterface == nullptr && sg->olistNull != 0 && sg->noOtherJoined != 0)
            pim4dmStateSGUpstreamJP(sg, PIM4DM_EV_DATA_OLIST_NULL);
    }
    if (seen)
        return;
    if (countDown_f(&sg->sourceActiveTimer, elapsed))
        pim4dmStateOriginator(sg, PIM4_EV_TIMER);
    countDown_f(&sg->keepalive, elapsed);
}

// False when the (S,G) ran out and was deleted (its source too when that
// has no (S,G) left).
bool expiryTick_f(pim4dmSGT *sg, int32_t elapsed)
{
    if (sg->source->viaOtherProtocol != 0 || sg->keepalive != 0) {
        sg->expiry = sg->keepalive + EXPIRY_MARGIN_f;
    } else if (countDown_f(&sg->expiry, elapsed)) {
        pim4dmSourceT *source = sg->source;
        pim4dmSGListDelete(sg);
        if (source->sgCount == 0)
            pim4dmSourceListDelete(source);
        return false;
    }
    countDown_f(&sg->refreshHoldoff, elapsed);
    return true;
}

void sgTenSecondStep_f(pim4dmSGT *sg, int32_t elapsed)
{
    utlListIterT records{};
    utlListIterInit(&records, sg->interfaces);
    while (pim4dmSGIntT *record = pim4ListNext<pim4dmSGIntT>(&records))
        countDown_f(&record->winnerPruneHold, elapsed);
    countDown_f(&sg->pruneLimitTimer, elapsed);
    sourceActivityTick_f(sg, elapsed);
    if (countDown_f(&sg->stateRefreshTimer, elapsed))
        pim4dmStateOriginator(sg, PIM4DM_EV_SRT_EXPIRED);
    expiryTick_f(sg, elapsed);
}

// A pacing run's expiries of the (S,G)'s marked records, one from the
// budget for all of them; false when the budget ran out before them.
bool pacedExpiries_f(pim4dmSGT *sg, uint32_t *budget)
{
    bool counted = false;
    utlListIterT records{};
    utlListIterInit(&records, sg->interfaces);
    while (pim4dmSGIntT *record = pim4ListNext<pim4dmSGIntT>(&records)) {
        if (record->assertPaced == 0)
            continue;
        if (record->assertTimer != 1) {  // the machine restarted it meanwhile
            record->assertPaced = 0;
            continue;
        }
        if (!counted) {
            if (*budget == 0)
                return false;
            counted = true;
            --*budget;
        }
        record->assertPaced = 0;
        record->assertTimer = 0;
        pim4dmStateSGAssert(record, PIM4_EV_TIMER, nullptr, 0, 0, 0);
    }
    return true;
}

}  // namespace

void pim4dmOneSecondStep()
{
    uint32_t budget = PIM4DM_ASSERT_EXPIRIES_PER_PASS;
    pim4dmSGForEach([&budget](pim4dmSGT *sg) { sgSecondStep_f(sg, &budget); });
}

void pim4dmTenSecondStep()
{
    constexpr int32_t ELAPSED_f = 10;
    utlListIterT groups{};
    utlListIterInit(&groups, pim4Dm_g.starGList);
    while (pim4dmStarGT *group = pim4ListNext<pim4dmStarGT>(&groups)) {
        utlListIterT sgs{};
        utlListIterInit(&sgs, group->sgList);
        while (pim4dmSGT *sg = pim4ListNext<pim4dmSGT>(&sgs))
            sgTenSecondStep_f(sg, ELAPSED_f);
        if (group->sgCount != 0)
            continue;
        if (pim4Dm_g.interopActive != 0) {
            group->starGJoinSent = 0;
            ipMcastInteropStarGPrune(&group->group, IP_MCAST_INTEROP_PIMDM);
        }
        pim4dmStarGListDelete(group);
    }
}

void pim4dmAssertPaceInit()
{
    if (pim4Dm_g.assertPaceTimer.tag == UTL_TIMER_TAG)
        utlTimerStop(&pim4Dm_g.assertPaceTimer);
    utlTimerInit(&pim4Dm_g.assertPaceTimer, UTL_TIMER_TICK_100MS, pim4DmAssertPaceTick, 0);
    utlTimerTimeoutSet(&pim4Dm_g.assertPaceTimer, PACE_TICKS_f);
}

void pim4DmAssertPaceTick(uintptr_t)
{
    uint32_t budget = PIM4DM_ASSERT_EXPIRIES_PER_PASS;
    bool left = false;
    pim4dmSGForEach([&](pim4dmSGT *sg) { left = !pacedExpiries_f(sg, &budget) || left; });
    if (left)
        utlTimerStart(&pim4Dm_g.assertPaceTimer);
}

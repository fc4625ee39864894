// The dense-mode assert machine of each (S,G) interface record: which
// router of a shared LAN forwards the source's data onto it. The winner
// repeats its Assert before the losers' timers run out; a loser keeps the
// winner for PIM4_ASSERT_TIME seconds and prunes itself from it, so the
// winner does not flood the LAN for it.
#include "pim4bsr.h"
#include "pim4dm.h"
#include "pim4int.h"

namespace {

// A loser that hears a Join, Prune or Graft of the LAN, or an inferior
// Assert, shortens its hold on the winner to this.
constexpr int32_t LOSER_RECHECK_TIME_f = 6;
// The assert times of the sparse-mode machine, as dense mode's signed timers.
constexpr auto ASSERT_TIME_f = static_cast<int32_t>(PIM4_ASSERT_TIME);
constexpr auto RESEND_TIME_f = static_cast<int32_t>(PIM4_ASSERT_RESEND_TIME);
constexpr auto WORKAROUND_TIME_f = static_cast<int32_t>(PIM4_ASSERT_WORKAROUND_TIME);

struct assertArgsT {
    pim4NbrT *sender;
    uint32_t preference;
    uint32_t metric;
    uint32_t interval;
};

// How long a State Refresh holds the assert: three of its intervals. A
// message with interval 0 holds as long as an Assert; nothing would end
// the loss otherwise.
int32_t refreshHold_f(const assertArgsT *args)
{
    return args->interval != 0 ? static_cast<int32_t>(3 * args->interval) : ASSERT_TIME_f;
}

void winnerSet_f(pim4dmSGIntT *record, pim4NbrT *winner, uint32_t preference, uint32_t metric)
{
    record->assertWinner = winner;
    record->winnerPreference = preference;
    record->winnerMetric = metric;
}

uint32_t win_f(pim4dmSGIntT *record)
{
    const pim4dmSourceT *source = record->sg->source;
    pim4SendSGAssert(record);
    record->assertTimer = RESEND_TIME_f;
    winnerSet_f(record, nullptr, source->routePreference, source->routeMetric);
    return PIM4_ST_ASSERT_WINNER;
}

// Back to NoInfo, re-checking in two seconds.
uint32_t reset_f(pim4dmSGIntT *record)
{
    record->assertTimer = WORKAROUND_TIME_f;
    winnerSet_f(record, nullptr, PIM4_METRIC_INFINITE, PIM4_METRIC_INFINITE);
    return PIM4_ST_NO_INFO;
}

// The Prune to the winner, holding for the record's assert time: the
// message carries that holdtime in place of the prune hold time.
void pruneToWinner_f(pim4dmSGIntT *record, const char *text)
{
    const pim4dmSGT *sg = record->sg;
    const pim4NbrT *winner = record->assertWinner;
    pim4Trace(PIM4_DEBUG_DEVELOP, text);
    const uint32_t holdtime = pim4Global_g.pruneHoldTime;
    pim4Global_g.pruneHoldTime = static_cast<uint32_t>(record->assertTimer);
    pim4SendJoinPrune(winner->pimInterface, winner->address, sg->group->group, pim4MaskLength(sg->group->mask), 0,
                      sg->source->source, 32, 0, 0);
    pim4Global_g.pruneHoldTime = holdtime;
    record->winnerPruneHold = static_cast<int32_t>(pim4Global_g.pruneHoldTime);
}

bool winnerOnUpstream_f(const pim4dmSGIntT *record)
{
    const pim4dmSGIntT *upstream = record->sg->upstream;
    return upstream != nullptr && upstream->pimInterface == record->assertWinner->pimInterface;
}

uint32_t lose_f(pim4dmSGIntT *record, const assertArgsT *args, int32_t timer)
{
    winnerSet_f(record, args->sender, args->preference, args->metric);
    record->assertTimer = timer;
    if (args->sender != nullptr && !winnerOnUpstream_f(record))
        pruneToWinner_f(record, "\r\nPIM4 Send SG Prune to Assert Winner.\r\n");
    return PIM4_ST_ASSERT_LOSER;
}

uint32_t noInfo_f(pim4dmSGIntT *record, uint32_t event, const assertArgsT *args)
{
    switch (event) {
    case PIM4_EV_TIMER:
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n  pim4dmStateSGAssert: RPF workaround: timer expires");
        if (record->couldAssert == 0 || record->pimInterface->nbrCount == 0)
            return PIM4_ST_NO_INFO;
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n                       Sending assert");
        return win_f(record);
    case PIM4_EV_ASSERT_INFERIOR:
    case PIM4_EV_DATA_ON_OLIST:
    case PIM4DM_EV_SR_INFERIOR:
        return record->couldAssert != 0 ? win_f(record) : PIM4_ST_NO_INFO;
    case PIM4_EV_ASSERT_PREFERRED:
        return lose_f(record, args, ASSERT_TIME_f);
    case PIM4_EV_RPF_WORKAROUND:
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n  pim4dmStateSGAssert: RPF workaround: couldAssert");
        if (record->assertTimer == 0 || record->assertTimer > WORKAROUND_TIME_f)
            record->assertTimer = WORKAROUND_TIME_f;
        return PIM4_ST_NO_INFO;
    case PIM4DM_EV_SR_PREFERRED:
        return lose_f(record, args, refreshHold_f(args));
    default:
        return PIM4_ST_NO_INFO;
    }
}

uint32_t winner_f(pim4dmSGIntT *record, uint32_t event, const assertArgsT *args)
{
    switch (event) {
    case PIM4_EV_TIMER:
        // While the data flows the winner asserts again before the losers'
        // hold on it runs out; they would take the LAN over otherwise.
        if (record->sg->keepalive != 0 && record->couldAssert != 0 && record->pimInterface->nbrCount != 0)
            return win_f(record);
        winnerSet_f(record, nullptr, PIM4_METRIC_INFINITE, PIM4_METRIC_INFINITE);
        return PIM4_ST_NO_INFO;
    case PIM4_EV_COULD_ASSERT_FALSE:
        pim4SendSGAssertCancel(record);
        return reset_f(record);
    case PIM4_EV_ASSERT_INFERIOR:
    case PIM4DM_EV_SR_INFERIOR:
    case PIM4_EV_ASSERT_RESEND:
        pim4SendSGAssert(record);
        record->assertTimer = RESEND_TIME_f;
        return PIM4_ST_ASSERT_WINNER;
    case PIM4_EV_ASSERT_PREFERRED:
        return lose_f(record, args, ASSERT_TIME_f);
    case PIM4_EV_DATA_ON_OLIST:
        record->assertPending = 1;
        return PIM4_ST_ASSERT_WINNER;
    case PIM4DM_EV_SR_SENT:
        record->assertTimer = refreshHold_f(args);
        return PIM4_ST_ASSERT_WINNER;
    case PIM4DM_EV_SR_PREFERRED:
        return lose_f(record, args, refreshHold_f(args));
    default:
        return PIM4_ST_ASSERT_WINNER;
    }
}

// A preferred Assert while losing: the recorded winner's new metric, or a
// better router taking its place.
uint32_t loserPreferred_f(pim4dmSGIntT *record, const assertArgsT *args)
{
    if (args->sender == record->assertWinner) {
        record->winnerPreference = args->preference;
        record->winnerMetric = args->metric;
        return PIM4_ST_ASSERT_LOSER;
    }
    const pim4dmAssertMetricT offered{0, args->preference, args->metric, args->sender->address};
    const pim4dmAssertMetricT recorded{0, record->winnerPreference, record->winnerMetric,
                                       record->assertWinner != nullptr ? record->assertWinner->address : 0};
    if (pim4dmAssertMetricBetter(&offered, &recorded) == 0)
        return PIM4_ST_ASSERT_LOSER;
    winnerSet_f(record, args->sender, args->preference, args->metric);
    record->assertTimer = ASSERT_TIME_f;
    if (winnerOnUpstream_f(record)) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 Refresh SG timer.\r\n");
        record->sg->keepalive = static_cast<int32_t>(pim4Global_g.keepAliveTime);
    } else {
        pruneToWinner_f(record, "\r\nPIM4 Send SG Prune to new Assert Winner.\r\n");
    }
    return PIM4_ST_ASSERT_LOSER;
}

uint32_t loser_f(pim4dmSGIntT *record, uint32_t event, const assertArgsT *args)
{
    switch (event) {
    case PIM4_EV_RX_JOIN:
    case PIM4_EV_RX_PRUNE:
    case PIM4DM_EV_RX_GRAFT:
        if (record->assertTimer > LOSER_RECHECK_TIME_f)
            record->assertTimer = LOSER_RECHECK_TIME_f;
        pim4SendSGAssert(record);
        return PIM4_ST_ASSERT_LOSER;
    case PIM4_EV_TIMER:
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n  pim4dmStateSGAssert: RPF workaround: prune hold timer expires");
        if (record->couldAssert != 0 && record->assertWinner != nullptr) {
            pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n                       Sending assert");
            return win_f(record);
        }
        record->winnerPruneHold = 0;
        return reset_f(record);
    case PIM4_EV_COULD_ASSERT_FALSE:
    case PIM4_EV_METRIC_BETTER:
    case PIM4_EV_RPF_WORKAROUND:
        return reset_f(record);
    case PIM4_EV_ASSERT_INFERIOR:
    case PIM4DM_EV_SR_INFERIOR:
        if (record->assertWinner != nullptr && args->sender == record->assertWinner)
            return reset_f(record);
        if (record->couldAssert != 0 && record->assertTimer > LOSER_RECHECK_TIME_f)
            record->assertTimer = LOSER_RECHECK_TIME_f;
        return PIM4_ST_ASSERT_LOSER;
    case PIM4_EV_ASSERT_PREFERRED:
        return loserPreferred_f(record, args);
    case PIM4_EV_WINNER_DELETED:
        record->winnerPruneHold = 0;
        return reset_f(record);
    case PIM4DM_EV_SR_PREFERRED:
        return lose_f(record, args, refreshHold_f(args));
    default:
        return PIM4_ST_ASSERT_LOSER;
    }
}

}  // namespace

void pim4dmStateSGAssert(pim4dmSGIntT *record, uint32_t event, pim4NbrT *sender, uint32_t preference,
                         uint32_t metric, uint32_t interval)
{
    pim4dmSGT *sg = record->sg;
    pim4JPTraceEntry("\r\npim4: info: pim4dmStateSGAssert: (S,G) int=%s", pim4IntName(record->pimInterface),
                     sg->source->source, sg->group->group, 0, record->assertState, event);
    const assertArgsT args{sender, preference, metric, interval};
    const pim4NbrT *oldWinner = record->assertWinner;
    const uint32_t oldPreference = record->winnerPreference;
    const uint32_t oldMetric = record->winnerMetric;
    switch (record->assertState) {
    case PIM4_ST_ASSERT_WINNER:
        record->assertState = winner_f(record, event, &args);
        break;
    case PIM4_ST_ASSERT_LOSER:
        record->assertState = loser_f(record, event, &args);
        break;
    default:
        record->assertState = noInfo_f(record, event, &args);
        break;
    }
    pim4JPTraceExit(record->assertState);
    if (record->assertWinner != oldWinner && record->isRpfInterface != 0) {
        const pim4NbrT *oldPrime = sg->rpfPrime;
        pim4dmRPFPrimeUpdate(sg);
        if (record->assertWinner == nullptr && sg->rpfPrime != oldPrime)
            pim4dmStateSGUpstreamJP(sg, PIM4_EV_RPF_ASSERT_CHANGE);
    }
    if (record->assertWinner != oldWinner || record->winnerPreference != oldPreference ||
        record->winnerMetric != oldMetric)
        pim4dmLostAssertUpdate(record);
}

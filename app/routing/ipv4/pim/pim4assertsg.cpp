// The (S,G) assert machine of an interface record: which router of a shared
// LAN forwards the source's data onto it. This router asserts on duplicate
// data or an inferior assert, gives way to a preferred one, and asserts on
// its own two seconds after CouldAssert became true while data flows and
// the LAN has neighbours.
#include "pim4bsr.h"
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"

namespace {

// Becoming (or staying) winner: the assert goes out first, and a send that
// could not be made leaves the record as it was.
uint32_t win_f(pim4SGIntT *sgInt, uint32_t state)
{
    if (pim4SendSGAssert(sgInt) != 0)
        return state;
    const pim4AssertMetricT own = pim4SGAssertMetric(sgInt);
    pim4AssertWinnerSet(sgInt, PIM4_ASSERT_RESEND_TIME, nullptr, pim4AssertPreferenceWord(own), own.metric);
    return PIM4_ST_ASSERT_WINNER;
}

void lose_f(pim4SGIntT *sgInt, pim4NbrT *winner, uint32_t preference, uint32_t metric)
{
    pim4AssertWinnerSet(sgInt, PIM4_ASSERT_TIME, winner, preference, metric);
}

// Back to No info: no winner, and the two seconds of the RPF workaround.
void forget_f(pim4SGIntT *sgInt)
{
    pim4AssertWinnerSet(sgInt, PIM4_ASSERT_WORKAROUND_TIME, nullptr, PIM4_METRIC_INFINITE, PIM4_METRIC_INFINITE);
}

uint32_t noInfo_f(pim4SGIntT *sgInt, uint32_t event, pim4NbrT *winner, uint32_t preference, uint32_t metric)
{
    pim4SGT *sg = sgInt->sg;
    switch (event) {
    case PIM4_EV_ASSERT_INFERIOR:
    case PIM4_EV_DATA_ON_OLIST:
        return sgInt->couldAssert != 0 ? win_f(sgInt, PIM4_ST_NO_INFO) : PIM4_ST_NO_INFO;
    case PIM4_EV_ASSERT_PREFERRED:
        if (sgInt->assertTrackingDesired == 0)
            return PIM4_ST_NO_INFO;
        lose_f(sgInt, winner, preference, metric);
        if (sg->RPFIntToSrc == sgInt)
            pim4SPTbitSet(sg, 1);
        return PIM4_ST_ASSERT_LOSER;
    case PIM4_EV_RPF_WORKAROUND:
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n  pim4StateSGAssert: RPF workaround: couldAssert");
        if (sgInt->assertTimer == 0 || sgInt->assertTimer > PIM4_ASSERT_WORKAROUND_TIME)
            sgInt->assertTimer = PIM4_ASSERT_WORKAROUND_TIME;
        return PIM4_ST_NO_INFO;
    case PIM4_EV_TIMER:
        if (sgInt->couldAssert == 0 || sgInt->pimIntPt->nbrCount == 0 || sg->keepaliveTimer == 0)
            return PIM4_ST_NO_INFO;
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n  pim4StateSGAssert: RPF workaround: timer expires");
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n                       Sending assert");
        return win_f(sgInt, PIM4_ST_NO_INFO);
    default:
        return PIM4_ST_NO_INFO;
    }
}

uint32_t winner_f(pim4SGIntT *sgInt, uint32_t event, pim4NbrT *winner, uint32_t preference, uint32_t metric)
{
    switch (event) {
    case PIM4_EV_TIMER:
    case PIM4_EV_ASSERT_INFERIOR:
    case PIM4_EV_ASSERT_RESEND:
        return win_f(sgInt, PIM4_ST_ASSERT_WINNER);
    case PIM4_EV_COULD_ASSERT_FALSE:
        pim4SendSGAssertCancel(sgInt);
        forget_f(sgInt);
        return PIM4_ST_NO_INFO;
    case PIM4_EV_ASSERT_PREFERRED:
        lose_f(sgInt, winner, preference, metric);
        return PIM4_ST_ASSERT_LOSER;
    default:
        return PIM4_ST_ASSERT_WINNER;
    }
}

uint32_t loser_f(pim4SGIntT *sgInt, uint32_t event, pim4NbrT *winner, uint32_t preference, uint32_t metric)
{
    switch (event) {
    case PIM4_EV_GENID_CHANGED:
    case PIM4_EV_RPF_INT_CHANGED:
    case PIM4_EV_RX_JOIN:
    case PIM4_EV_TIMER:
    case PIM4_EV_TRACKING_FALSE:
    case PIM4_EV_ASSERT_INFERIOR:
    case PIM4_EV_METRIC_BETTER:
    case PIM4_EV_WINNER_DELETED:
        forget_f(sgInt);
        return PIM4_ST_NO_INFO;
    case PIM4_EV_ASSERT_PREFERRED:
        lose_f(sgInt, winner, preference, metric);
        return PIM4_ST_ASSERT_LOSER;
    default:
        return PIM4_ST_ASSERT_LOSER;
    }
}

// What a new winner changes: the flags of the interface, its immediate and
// inherited olists (lost-assert(S,G,rpt) too, on the RP tree) with the
// route's downstream entry, and RPF'(S,G) (with the upstream machine's
// reaction) or RPF'(S,G,rpt) when the interface is upstream.
void winnerChanged_f(pim4SGIntT *sgInt)
{
    pim4SGT *sg = sgInt->sg;
    pim4SGAssertFlagsUpdate(sgInt);
    pim4SGIntOlistUpdate(sgInt);
    pim4EventSGrptInheOut(sgInt);
    if (sg->RPFIntToSrc == sgInt)
        pim4SGRPFPrimeUpdate(sg);
    const pim4StarGIntT *rpf = sg->starGPt->RPFIntToRP;
    if (rpf != nullptr && rpf->pimInterface == sgInt->pimIntPt)
        sg->rptRPFNbr = pim4RPFPrimeSGrpt(sg);
}

}  // namespace

void pim4StateSGAssert(pim4SGIntT *sgInt, uint32_t event, pim4NbrT *winner, uint32_t preference, uint32_t metric)
{
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4StateSGAssert: (S,G) int=%s", pim4IntName(sgInt->pimIntPt));
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n              S=%I, G=%I", sgInt->sg->sourcePt->address, 0,
              sgInt->sg->starGPt->group, 0);
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n              entry state=%u, event=%u, ", sgInt->assertState, event);
    const pim4NbrT *oldWinner = sgInt->assertWinner;
    const uint32_t oldPreference = sgInt->winnerPreference;
    const uint32_t oldMetric = sgInt->winnerMetric;
    switch (sgInt->assertState) {
    case PIM4_ST_ASSERT_WINNER:
        sgInt->assertState = winner_f(sgInt, event, winner, preference, metric);
        break;
    case PIM4_ST_ASSERT_LOSER:
        sgInt->assertState = loser_f(sgInt, event, winner, preference, metric);
        break;
    default:
        sgInt->assertState = noInfo_f(sgInt, event, winner, preference, metric);
        break;
    }
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nexit state=%u\r\n", sgInt->assertState);
    if (sgInt->assertWinner != oldWinner)
        winnerChanged_f(sgInt);
    else if (sgInt->winnerPreference != oldPreference || sgInt->winnerMetric != oldMetric)
        pim4SGAssertFlagsUpdate(sgInt);
}

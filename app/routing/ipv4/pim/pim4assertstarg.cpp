// The (*,G) assert machine of an interface record: the forwarder election of
// a shared LAN for the group's RP-tree data. Unlike the (S,G) machine it
// never asserts on its own.
#include "pim4bsr.h"
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"

namespace {

uint32_t win_f(pim4StarGIntT *starGInt, uint32_t state)
{
    if (pim4SendStarGAssert(starGInt) != 0)
        return state;
    const pim4AssertMetricT own = pim4StarGAssertMetric(starGInt);
    pim4AssertWinnerSet(starGInt, PIM4_ASSERT_RESEND_TIME, nullptr, pim4AssertPreferenceWord(own), own.metric);
    return PIM4_ST_ASSERT_WINNER;
}

void forget_f(pim4StarGIntT *starGInt)
{
    pim4AssertWinnerSet(starGInt, 0, nullptr, PIM4_METRIC_INFINITE, PIM4_METRIC_INFINITE);
}

uint32_t step_f(pim4StarGIntT *starGInt, uint32_t event, pim4NbrT *winner, uint32_t preference, uint32_t metric)
{
    const uint32_t state = starGInt->assertState;
    if (event == PIM4_EV_ASSERT_PREFERRED) {
        pim4AssertWinnerSet(starGInt, PIM4_ASSERT_TIME, winner, preference, metric);
        return PIM4_ST_ASSERT_LOSER;
    }
    switch (state) {
    case PIM4_ST_ASSERT_WINNER:
        if (event == PIM4_EV_TIMER || event == PIM4_EV_ASSERT_INFERIOR)
            return win_f(starGInt, state);
        if (event == PIM4_EV_COULD_ASSERT_FALSE) {
            pim4SendStarGAssertCancel(starGInt);
            forget_f(starGInt);
            return PIM4_ST_NO_INFO;
        }
        return state;
    case PIM4_ST_ASSERT_LOSER:
        switch (event) {
        case PIM4_EV_GENID_CHANGED:
        case PIM4_EV_RPF_INT_CHANGED:
        case PIM4_EV_RX_JOIN:
        case PIM4_EV_TIMER:
        case PIM4_EV_TRACKING_FALSE:
        case PIM4_EV_ASSERT_INFERIOR:
        case PIM4_EV_METRIC_BETTER:
        case PIM4_EV_WINNER_DELETED:
            forget_f(starGInt);
            return PIM4_ST_NO_INFO;
        default:
            return state;
        }
    default:
        if ((event == PIM4_EV_ASSERT_INFERIOR || event == PIM4_EV_DATA_ON_OLIST) && starGInt->couldAssert != 0)
            return win_f(starGInt, PIM4_ST_NO_INFO);
        return PIM4_ST_NO_INFO;
    }
}

// A new winner: lost-assert(*,G) and what hangs on it (the immediate olist
// of the (*,G), the inherited olists and route downstream entries of the
// group's (S,G)s on the interface, JoinDesired(*,G)), and on the RPF
// interface toward the RP RPF'(*,G).
void winnerChanged_f(pim4StarGIntT *starGInt)
{
    pim4StarGT *starG = starGInt->starG;
    pim4StarGAssertFlagsUpdate(starGInt);
    pim4StarGIntDownstreamChanged(starGInt);
    if (starG->RPFIntToRP == starGInt)
        pim4StarGRPFPrimeUpdate(starG);
}

}  // namespace

void pim4StateStarGAssert(pim4StarGIntT *starGInt, uint32_t event, pim4NbrT *winner, uint32_t preference,
                          uint32_t metric)
{
    pim4Trace(PIM4_DEBUG_DEVELOP, "pim4: info: pim4StateStarGAssert: (S,G) int=%s", pim4IntName(starGInt->pimInterface));
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n              S=*, G=%I", starGInt->starG->group, 0);
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\n              entry state=%u, event=%u, ", starGInt->assertState, event);
    const pim4NbrT *oldWinner = starGInt->assertWinner;
    starGInt->assertState = step_f(starGInt, event, winner, preference, metric);
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nexit state=%u\r\n", starGInt->assertState);
    if (starGInt->assertWinner != oldWinner)
        winnerChanged_f(starGInt);
}

// A received Assert: after its checks, classified against this router's
// metric on the interface into an inferior (event 27) or a preferred
// (event 28) assert for the (S,G) or (*,G) assert machine. An assert
// cancel from the recorded winner counts as inferior. On a dense interface
// an (S,G) assert goes to dense mode, which classifies it itself.
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"

namespace {

constexpr pim4AssertMetricT CANNOT_f{1, PIM4_ASSERT_CANCEL_PREFERENCE, PIM4_ASSERT_CANCEL_METRIC, 0};

bool isCancel_f(const pim4AssertT *assert)
{
    return assert->preference == PIM4_ASSERT_CANCEL_PREFERENCE && assert->metric == PIM4_ASSERT_CANCEL_METRIC;
}

uint32_t folded_f(const pim4AssertT *assert)
{
    return (assert->rpt != 0 ? PIM4_ASSERT_R_BIT : 0) | assert->preference;
}

// Event 27 when the sender is the winner cancelling, or this router's metric
// is better; else 28.
uint32_t classify_f(const pim4NbrT *winner, const pim4NbrT *nbr, const pim4AssertT *assert,
                    const pim4AssertMetricT *own)
{
    if (winner == nbr && isCancel_f(assert))
        return PIM4_EV_ASSERT_INFERIOR;
    const pim4AssertMetricT theirs{assert->rpt != 0 ? 1u : 0u, assert->preference, assert->metric, nbr->address};
    return pim4AssertMetricBetter(own, &theirs) != 0 ? PIM4_EV_ASSERT_INFERIOR : PIM4_EV_ASSERT_PREFERRED;
}

void starGAssert_f(pim4StarGT *starG, pim4NbrT *nbr, const pim4AssertT *assert)
{
    pim4StarGIntT *starGInt = pim4StarGIntFind(starG, nbr->pimInterface);
    if (starGInt == nullptr)
        return;
    const pim4AssertMetricT own = starGInt->couldAssert != 0 ? pim4StarGAssertMetric(starGInt) : CANNOT_f;
    const uint32_t event = classify_f(starGInt->assertWinner, nbr, assert, &own);
    pim4StateStarGAssert(starGInt, event, nbr, folded_f(assert), assert->metric);
}

void sgAssert_f(pim4NbrT *nbr, const pim4AssertT *assert)
{
    pim4SGT *sg = pim4SGFindOrAdd(assert->source, assert->group.group);
    pim4SGIntT *sgInt = pim4SGIntFind(sg, nbr->pimInterface);
    if (sgInt == nullptr)
        return;
    const pim4AssertMetricT own = pim4SGAssertMetric(sgInt);
    const uint32_t event = classify_f(sgInt->assertWinner, nbr, assert, &own);
    pim4StateSGAssert(sgInt, event, nbr, folded_f(assert), assert->metric);
}

}  // namespace

void pim4RxAssert(const uint8_t *body, uint32_t length, pim4NbrT *nbr, uint32_t destination)
{
    constexpr uint32_t TYPE = PIM4_TYPE_ASSERT;
    pim4InterfaceT *pimInt = nbr->pimInterface;
    pim4CountIn(pimInt, TYPE);
    pim4Trace(PIM4_DEBUG_ASSERT, "\r\nPIM4 Rx Assert from %I\r\n", nbr->address, 0);
    if (destination != PIM4_ALL_PIM_ROUTERS) {
        pim4RxDropDestination(pimInt, TYPE, destination, "\r\nPIM4 drop Assert dest to %I\r\n");
        return;
    }
    if (length < pim4MsgMinBody(TYPE)) {
        pim4RxDropShort(pimInt, TYPE, "\r\nPIM4 no enough data length (pim4RxAssert 1)\r\n");
        return;
    }
    pim4AssertT assert{};
    if (pim4AssertParse(body, length, &assert) != PIM4_MSG_OK) {
        pim4RxDropEncoding(pimInt, TYPE, body, length, "\r\nPIM4 drop Assert Bad Group address encoding\r\n",
                           "\r\nPIM4 drop Assert Bad Source address encoding\r\n");
        return;
    }
    if (pimInt->mode != PIM4_MODE_SPARSE) {
        // Dense mode keeps no (*,G) asserts, and takes (S,G) asserts only
        // for the (S,G) it knows.
        if (assert.source == 0)
            pim4RxDropWrongMode(pimInt, TYPE, "\r\nPIM4 drop (*,G) Assert on Dense mode interface\r\n");
        else if (pim4dmSGT *sg = pim4dmSGFind(assert.source, assert.group.group); sg != nullptr)
            pim4dmRxSGAssert(sg, nbr, assert.rpt, assert.preference, assert.metric);
        return;
    }
    if (assert.source == 0) {
        pim4StarGT *starG = pim4StarGListFind(assert.group.group, 0xFFFFFFFF, 2);
        if (starG == nullptr)
            starG = pim4StarGListAdd(assert.group.group, 0xFFFFFFFF);
        if (starG != nullptr)
            starGAssert_f(starG, nbr, &assert);
        return;
    }
    sgAssert_f(nbr, &assert);
}

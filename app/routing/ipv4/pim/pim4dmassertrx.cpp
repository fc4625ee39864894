// What feeds the dense-mode assert machine: this router's assert metric on
// an interface record and the comparison of metrics, CouldAssert and the
// lost-assert flag with their reactions, and the received Asserts and State
// Refreshes, each judged against this router's own metric.
#include "pim4bsr.h"
#include "pim4dm.h"
#include "pim4int.h"

namespace {

// An AssertCancel: the winner withdrawing with the infinite metric.
constexpr uint32_t CANCEL_PREFERENCE_f = 0x7FFFFFFF;

bool isCancel_f(const pim4dmSGIntT *record, const pim4NbrT *nbr, uint32_t preference, uint32_t metric)
{
    return nbr == record->assertWinner && preference == CANCEL_PREFERENCE_f && metric == PIM4_METRIC_INFINITE;
}

// 1 when this router's metric on the record beats the sender's.
uint32_t mineBetter_f(const pim4dmSGIntT *record, const pim4NbrT *nbr, uint32_t preference, uint32_t metric)
{
    pim4dmAssertMetricT mine{};
    pim4dmMyAssertMetricGet(record, &mine);
    const pim4dmAssertMetricT theirs{0, preference, metric, nbr->address};
    return pim4dmAssertMetricBetter(&mine, &theirs);
}

}  // namespace

void pim4dmMyAssertMetricGet(const pim4dmSGIntT *record, pim4dmAssertMetricT *metric)
{
    if (record->couldAssert == 0) {
        *metric = {0, PIM4_METRIC_INFINITE, PIM4_METRIC_INFINITE, 0xFFFFFFFF};
        return;
    }
    const pim4dmSourceT *source = record->sg->source;
    *metric = {0, source->routePreference, source->routeMetric, record->pimInterface->address};
}

uint32_t pim4dmAssertMetricBetter(const pim4dmAssertMetricT *a, const pim4dmAssertMetricT *b)
{
    if (a->preference != b->preference)
        return a->preference < b->preference ? 1 : 0;
    if (a->metric != b->metric)
        return a->metric < b->metric ? 1 : 0;
    return a->address > b->address ? 1 : 0;
}

void pim4dmAssertWinnerRecheck(pim4dmSGIntT *record)
{
    if (record->assertWinner != nullptr &&
        mineBetter_f(record, record->assertWinner, record->winnerPreference, record->winnerMetric) != 0)
        pim4dmStateSGAssert(record, PIM4_EV_METRIC_BETTER, nullptr, 0, 0, 0);
}

void pim4dmCouldAssertUpdate(pim4dmSGIntT *record)
{
    const uint32_t could = record->isRpfInterface == 0 ? 1 : 0;
    if (could == record->couldAssert)
        return;
    record->couldAssert = could;
    pim4dmAssertWinnerRecheck(record);
    pim4dmStateSGAssert(record, could != 0 ? PIM4_EV_RPF_WORKAROUND : PIM4_EV_COULD_ASSERT_FALSE, nullptr, 0, 0, 0);
}

void pim4dmLostAssertUpdate(pim4dmSGIntT *record)
{
    const uint32_t lost = record->isRpfInterface == 0 && record->assertWinner != nullptr ? 1 : 0;
    if (lost == record->lostAssert)
        return;
    record->lostAssert = lost;
    pim4dmEventSGImmeOut(record, 1);
}

uint32_t pim4dmRxSGAssert(pim4dmSGT *sg, pim4NbrT *nbr, uint32_t, uint32_t preference, uint32_t metric)
{
    pim4dmSGIntT *record = pim4dmSGIntFind(sg, nbr->pimInterface);
    if (record == nullptr)
        return 0;
    const bool inferior =
        isCancel_f(record, nbr, preference, metric) || mineBetter_f(record, nbr, preference, metric) != 0;
    pim4dmStateSGAssert(record, inferior ? PIM4_EV_ASSERT_INFERIOR : PIM4_EV_ASSERT_PREFERRED, nbr, preference,
                        metric, 0);
    return 1;
}

void pim4dmRxSGStateRefresh(pim4dmSGT *sg, pim4NbrT *nbr, uint32_t fromRpfPrime, uint32_t preference,
                            uint32_t metric, uint32_t pruneIndicator, uint32_t interval)
{
    if (fromRpfPrime != 0) {
        if (sg->refreshHoldoff <= 0)
            sg->refreshHoldoff = static_cast<int32_t>(interval / 2);
        pim4dmStateSGUpstreamJP(sg, pruneIndicator != 0 ? PIM4DM_EV_SR_PRUNE : PIM4DM_EV_SR_NO_PRUNE);
    }
    pim4dmSGIntT *record = pim4dmSGIntFind(sg, nbr->pimInterface);
    if (record == nullptr)
        return;
    const bool inferior =
        isCancel_f(record, nbr, preference, metric) || mineBetter_f(record, nbr, preference, metric) != 0;
    pim4dmStateSGAssert(record, inferior ? PIM4DM_EV_SR_INFERIOR : PIM4DM_EV_SR_PREFERRED, nbr, preference, metric,
                        interval);
}

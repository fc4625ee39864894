// Assert metrics: what this router offers on an (S,G) or (*,G) interface
// record, and the order that elects the forwarder of a shared LAN.
#include "pim4int.h"
#include "pim4msg.h"
#include "pim4sm.h"

namespace {

constexpr pim4AssertMetricT INFINITE_f{1, PIM4_METRIC_INFINITE, PIM4_METRIC_INFINITE, 0};

// The RP entry's route values, rpt bit 1; infinite while the group has no
// RPF interface toward its RP.
pim4AssertMetricT rpMetric_f(const pim4StarGT *starG, uint32_t address)
{
    const pim4RPEntryT *rp = starG->rpEntry;
    if (rp == nullptr || starG->RPFIntToRP == nullptr)
        return INFINITE_f;
    return {1, rp->routePreference, rp->routeMetric, address};
}

}  // namespace

uint32_t pim4AssertMetricBetter(const pim4AssertMetricT *a, const pim4AssertMetricT *b)
{
    if (a->rpt != b->rpt)
        return a->rpt < b->rpt ? 1 : 0;
    if (a->preference != b->preference)
        return a->preference < b->preference ? 1 : 0;
    if (a->metric != b->metric)
        return a->metric < b->metric ? 1 : 0;
    return a->address > b->address ? 1 : 0;
}

pim4AssertMetricT pim4SGAssertMetric(const pim4SGIntT *sgInt)
{
    const pim4SGT *sg = sgInt->sg;
    if (sg->RPFIntToSrc == nullptr)
        return rpMetric_f(sg->starGPt, sgInt->pimIntPt->address);
    return {0, sg->sourcePt->routePreference, sg->sourcePt->routeMetric, sgInt->pimIntPt->address};
}

pim4AssertMetricT pim4StarGAssertMetric(const pim4StarGIntT *starGInt)
{
    return rpMetric_f(starGInt->starG, starGInt->pimInterface->address);
}

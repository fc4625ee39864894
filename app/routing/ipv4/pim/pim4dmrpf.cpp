// PIM dense mode's RPF toward its sources: the lookup over the dense-mode
// interfaces, a source's recalculation when unicast routing or the
// neighbours change (with the retries of a failed lookup through the RPF
// retry timer PIM-SM shares), and the (S,G)s following their source's new
// RPF interface.
#include "ipgroute.h"
#include "pim4dm.h"
#include "pim4int.h"

namespace {

// Route and neighbour failures after which a source is given up.
constexpr uint32_t ROUTE_RETRIES_MAX_f = 5;
constexpr uint32_t NBR_RETRIES_MAX_f = 7;

bool metricDiffers_f(uint32_t oldPreference, uint32_t oldMetric, const pim4dmSourceT *source)
{
    return oldPreference != source->routePreference || oldMetric != source->routeMetric;
}

// A lookup that failed: retried through the timer, or the source (with its
// (S,G)s) given up. True when the source is gone.
bool failed_f(pim4dmSourceT *source, uint32_t code)
{
    if (code == PIM4DM_RPF_NO_ROUTE) {
        if (++source->routeRetries < ROUTE_RETRIES_MAX_f) {
            pim4RPFRetryStart(PIM4_RPF_RETRY_ROUTE_TICKS);
            return false;
        }
        pim4Trace(PIM4_DEBUG_DEVELOP,
                  "\r\npim4: info: pim4dmReCalculateRPFNbrToSrc: search for unicast route to source fail\r\n");
        pim4dmSourceListDelete(source);
        return true;
    }
    if ((code == PIM4DM_RPF_NO_NEIGHBOUR || code == PIM4DM_RPF_NOT_NEXT_HOP) &&
        ++source->nbrRetries < NBR_RETRIES_MAX_f) {
        pim4RPFRetryStart(PIM4_RPF_RETRY_NBR_TICKS);
        return false;
    }
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4dmReCalculateRPFNbrToSrc: search for RPF neighbour fail\r\n");
    pim4dmSourceListDelete(source);
    return true;
}

// The upstream records whose assert winner is not the new RPF neighbour
// forget the winner.
void upstreamWinnersCheck_f(pim4dmSourceT *source)
{
    utlListIterT it{};
    utlListIterInit(&it, source->sgList);
    while (pim4dmSGT *sg = pim4ListNext<pim4dmSGT>(&it)) {
        pim4dmSGIntT *upstream = sg->upstream;
        if (upstream != nullptr && upstream->assertWinner != nullptr && upstream->assertWinner != source->rpfNeighbour)
            pim4dmStateSGAssert(upstream, PIM4_EV_WINNER_DELETED, nullptr, 0, 0, 0);
    }
}

// Every interface record re-checks the assert against the route's new
// preference and metric, then its lost-assert flag.
void assertRecheck_f(pim4dmSourceT *source, bool metricChanged)
{
    utlListIterT it{};
    utlListIterInit(&it, source->sgList);
    while (pim4dmSGT *sg = pim4ListNext<pim4dmSGT>(&it)) {
        utlListIterT records{};
        utlListIterInit(&records, sg->interfaces);
        while (pim4dmSGIntT *record = pim4ListNext<pim4dmSGIntT>(&records)) {
            if (metricChanged && record->couldAssert)
                pim4dmAssertWinnerRecheck(record);
            pim4dmLostAssertUpdate(record);
        }
    }
}

const char *foundText_f(uint32_t code)
{
    if (code == PIM4DM_RPF_NEIGHBOUR)
        return "\r\nPIM4 pim4dmReCalculateRPFNbrToSrc : RPF found\r\n";
    if (code == PIM4DM_RPF_DIRECT)
        return "\r\nPIM4 pim4dmReCalculateRPFNbrToSrc : direct connect\r\n";
    return "\r\nPIM4 pim4dmReCalculateRPFNbrToSrc : RPF not PIM interface\r\n";
}

}  // namespace

void pim4dmRPFLookup(uint32_t source, pim4dmRPFResultT *result)
{
    const ipRouteT *route = nullptr;
    *result = pim4dmRPFResultT{};
    result->neighbour = pim4RPFNeighborOfMode(source, PIM4_MODE_DENSE, &result->pimInterface, &route, &result->code);
    if (route != nullptr) {
        result->routePreference = route->preference;
        result->routeMetric = route->metric1;
    }
}

void pim4dmReCalculateRPFNbrToSrc(pim4dmSourceT *source)
{
    const uint32_t oldVia = source->viaOtherProtocol;
    const pim4NbrT *oldNbr = source->rpfNeighbour;
    const pim4InterfaceT *oldDirect = source->directInterface;
    const uint32_t oldPreference = source->routePreference;
    const uint32_t oldMetric = source->routeMetric;
    pim4dmRPFResultT rpf{};
    pim4dmRPFLookup(source->source, &rpf);
    if (rpf.code != PIM4DM_RPF_NEIGHBOUR && rpf.code != PIM4DM_RPF_DIRECT && rpf.code != PIM4DM_RPF_NOT_PIM) {
        failed_f(source, rpf.code);
        return;
    }
    pim4Trace(PIM4_DEBUG_DEVELOP, foundText_f(rpf.code));
    source->nbrRetries = 0;
    source->routeRetries = 0;
    pim4dmSourceRPFStore(source, &rpf);
    if (rpf.code == PIM4DM_RPF_NEIGHBOUR)
        upstreamWinnersCheck_f(source);
    const bool moved = source->rpfNeighbour != oldNbr || source->directInterface != oldDirect;
    const bool viaChanged = rpf.code == PIM4DM_RPF_NOT_PIM ? oldVia == 0 : oldVia != 0;
    if (moved || viaChanged)
        pim4dmRPFInterfaceUpdate(source);
    assertRecheck_f(source, metricDiffers_f(oldPreference, oldMetric, source));
}

void pim4dmRPFRecalculateAll()
{
    if (!pim4Dm_g.created)
        return;
    utlListIterT it{};
    utlListIterInit(&it, pim4Dm_g.sourceList);
    while (pim4dmSourceT *source = pim4ListNext<pim4dmSourceT>(&it))
        pim4dmReCalculateRPFNbrToSrc(source);
}

void pim4dmRPFInterfaceUpdate(pim4dmSourceT *source)
{
    pim4dmRPFResultT rpf{};
    pim4dmRPFLookup(source->source, &rpf);
    const bool found = rpf.code == PIM4DM_RPF_NEIGHBOUR || rpf.code == PIM4DM_RPF_DIRECT;
    utlListIterT it{};
    utlListIterInit(&it, source->sgList);
    while (pim4dmSGT *sg = pim4ListNext<pim4dmSGT>(&it)) {
        if (sg->upstream != nullptr)
            sg->upstream->isRpfInterface = 0;
        sg->upstream = found ? pim4dmSGIntFind(sg, rpf.pimInterface) : nullptr;
        if (sg->upstream != nullptr)
            sg->upstream->isRpfInterface = 1;
        pim4dmRPFPrimeUpdate(sg);
        if (rpf.code == PIM4DM_RPF_DIRECT) {
            pim4dmStateSGUpstreamJP(sg, PIM4DM_EV_SOURCE_DIRECT);
        } else {
            pim4dmStateSGUpstreamJP(sg, PIM4_EV_RPF_CHANGED);
            pim4dmStateOriginator(sg, PIM4DM_EV_COULD_ORIGINATE_FALSE);
        }
    }
}

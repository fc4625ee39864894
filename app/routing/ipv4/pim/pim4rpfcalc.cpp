// RPF recalculation toward the RPs and the sources when unicast routing
// changes. A burst of route changes is gathered by the retry timer into one
// recalculation about 100 ms after the last change; failed lookups retry
// through the same timer before the entry is given up.
#include "ipgfwd.h"
#include "ipgigmp.h"
#include "ipgmrout.h"
#include "ipgroute.h"
#include "pim4dm.h"
#include "pim4int.h"
#include "pim4sm.h"

void pim4RPFRetryStart(uint32_t ticks)
{
    if (utlTimerIsRunning(&pim4Sm_g.rpfRetryTimer))
        return;
    utlTimerTimeoutSet(&pim4Sm_g.rpfRetryTimer, ticks);
    utlTimerStart(&pim4Sm_g.rpfRetryTimer);
}

void pim4UnicastRouteChanged()
{
    if (!pim4Sm_g.created)
        return;
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4UnicastRouteChanged\r\n");
    if (utlTimerRemainingGet(&pim4Sm_g.rpfRetryTimer) > 1)
        utlTimerStop(&pim4Sm_g.rpfRetryTimer);
    pim4RPFRetryStart(1);
}

// Attached (*,G) records where this router could assert re-check the
// assert against the RP's new metric.
static void pim4RPMetricChanged_f(pim4RPEntryT *rp)
{
    utlListIterT it{};
    utlListIterInit(&it, rp->starGLinks);
    while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it)) {
        utlListIterT intIt{};
        utlListIterInit(&intIt, starG->interfaces);
        while (pim4StarGIntT *starGInt = pim4ListNext<pim4StarGIntT>(&intIt)) {
            if (!starGInt->couldAssert)
                continue;
            if (starGInt->assertState == PIM4_ST_ASSERT_WINNER)
                pim4StateStarGAssert(starGInt, PIM4_EV_COULD_ASSERT_FALSE, nullptr, 0, 0);
            else if (rp->routePreference < starGInt->winnerPreference ||
                     (rp->routePreference == starGInt->winnerPreference && rp->routeMetric < starGInt->winnerMetric))
                pim4StateStarGAssert(starGInt, PIM4_EV_METRIC_BETTER, nullptr, 0, 0);
        }
    }
}

void pim4ReCalculateRPFNbrToRP(pim4RPEntryT *rp)
{
    if (rp->iAmRP)
        return;
    pim4InterfaceT *pimInt = nullptr;
    const ipRouteT *route = nullptr;
    uint32_t code = 0;
    pim4NbrT *nbr = pim4GetRPFNeighbor(rp->rpAddress, &pimInt, &route, &code);
    if (code == PIM4_RPF_FOUND) {
        rp->routeFailures = 0;
        rp->nbrFailures = 0;
        pim4NbrT *old = rp->RPFNbrToRP;
        const bool metricChanged = route->preference != rp->routePreference || route->metric1 != rp->routeMetric;
        rp->iAmRP = 0;
        rp->RPFNbrToRP = nbr;
        rp->RPFIntToRP = pimInt;
        rp->rpPort = static_cast<uint32_t>(ipArpGetSwitchPort(rp->rpAddress));
        rp->routePreference = route->preference;
        rp->routeMetric = route->metric1;
        if (nbr != old) {
            rp->oldRPFNbrToRP = old;
            pim4StateStarStarRPUpstreamJP(rp, PIM4_EV_RPF_CHANGED);
            utlListIterT it{};
            utlListIterInit(&it, rp->starGLinks);
            while (pim4StarGT *starG = pim4ListNext<pim4StarGT>(&it)) {
                pim4StarGRPFIntUpdate(starG);
                pim4StarGRPFPrimeUpdate(starG);
            }
        }
        if (metricChanged)
            pim4RPMetricChanged_f(rp);
        return;
    }
    if (code == PIM4_RPF_NO_ROUTE) {
        if (++rp->routeFailures < PIM4_RPF_ROUTE_FAILURES_MAX) {
            pim4RPFRetryStart(PIM4_RPF_RETRY_ROUTE_TICKS);
            return;
        }
        pim4Trace(PIM4_DEBUG_DEVELOP,
                  "\r\npim4: info: pim4ReCalculateRPFNbrToRP: search for unicast route to source failed\r\n");
    } else {
        if ((code == PIM4_RPF_NO_NEIGHBOUR || code == PIM4_RPF_NEXT_HOP_NOT_NBR) &&
            ++rp->nbrFailures < PIM4_RPF_NBR_FAILURES_MAX) {
            pim4RPFRetryStart(PIM4_RPF_RETRY_NBR_TICKS);
            return;
        }
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4ReCalculateRPFNbrToRP: search for RPF neighbour failed\r\n");
    }
    pim4RPListDelete(rp);
}

// Every (S,G) of the source gets the SPT bit (directly connected, or
// reached through another protocol).
static void pim4SourceSPTSet_f(pim4SourceT *source)
{
    utlListIterT it{};
    utlListIterInit(&it, source->sgList);
    while (pim4SGT *sg = pim4ListNext<pim4SGT>(&it))
        pim4SPTbitSet(sg, 1);
}

// Interface records re-check the assert and lost-assert flags after the
// route's preference or metric changed.
static void pim4SourceAssertRecheck_f(pim4SourceT *source)
{
    utlListIterT it{};
    utlListIterInit(&it, source->sgList);
    while (pim4SGT *sg = pim4ListNext<pim4SGT>(&it)) {
        utlListIterT intIt{};
        utlListIterInit(&intIt, sg->interfaces);
        while (pim4SGIntT *sgInt = pim4ListNext<pim4SGIntT>(&intIt))
            pim4SGAssertFlagsUpdate(sgInt);
    }
}

// A lookup that failed: retried, or the source given up with prunes.
static void pim4SourceRPFFailed_f(pim4SourceT *source, uint32_t code)
{
    if (code == PIM4_RPF_NO_ROUTE) {
        if (++source->routeFailures < PIM4_RPF_ROUTE_FAILURES_MAX) {
            pim4RPFRetryStart(PIM4_RPF_RETRY_ROUTE_TICKS);
            return;
        }
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4ReCalculateRPFNbrToSrc: search for unicast route to source fail %u\r\n",
                  source->routeFailures);
    } else {
        if (++source->nbrFailures < PIM4_RPF_NBR_FAILURES_MAX) {
            pim4RPFRetryStart(PIM4_RPF_RETRY_NBR_TICKS);
            return;
        }
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\npim4: info: pim4ReCalculateRPFNbrToSrc: search for RPF neighbour fail %u\r\n",
                  source->nbrFailures);
    }
    pim4Trace(PIM4_DEBUG_DEVELOP, "  delete Source %I\r\n", source->address, 0u);
    pim4SourceListDelete(source);
}

void pim4ReCalculateRPFNbrToSrc(pim4SourceT *source)
{
    pim4InterfaceT *pimInt = nullptr;
    const ipRouteT *route = nullptr;
    uint32_t code = 0;
    pim4NbrT *nbr = pim4GetRPFNeighbor(source->address, &pimInt, &route, &code);
    if (code != PIM4_RPF_FOUND && code != PIM4_RPF_NOT_SPARSE && code != PIM4_RPF_DIRECT) {
        pim4SourceRPFFailed_f(source, code);
        return;
    }
    const uint32_t preference = route != nullptr ? route->preference : 0;
    const uint32_t metric = route != nullptr ? route->metric1 : 0;
    const bool metricChanged = preference != source->routePreference || metric != source->routeMetric;
    source->routeFailures = 0;
    source->nbrFailures = 0;
    source->routePreference = preference;
    source->routeMetric = metric;
    if (code == PIM4_RPF_FOUND) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4ReCalculateRPFNbrToSrc : RPF FOUND\r\n");
        source->RPFNbr = nbr;
        source->RPFInt = pimInt;
        source->directSrcIntPt = nullptr;
        source->viaOtherProtocol = 0;
        source->sourcePort = static_cast<uint32_t>(ipArpGetSwitchPort(source->address));
        pim4SourceRPFChanged(source);
    } else if (code == PIM4_RPF_NOT_SPARSE) {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4ReCalculateRPFNbrToSrc : RPF not PIM interface\r\n");
        source->viaOtherProtocol = 1;
        source->RPFNbr = nullptr;
        source->RPFInt = nullptr;
        source->directSrcIntPt = nullptr;
        pim4SourceRPFChanged(source);
        pim4SourceSPTSet_f(source);
    } else {
        pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4ReCalculateRPFNbrToSrc : RPF Direct connect\r\n");
        source->directSrcIntPt = pimInt;
        source->RPFInt = pimInt;
        source->RPFNbr = nullptr;
        source->viaOtherProtocol = 0;
        pim4SourceRPFChanged(source);
        pim4SourceSPTSet_f(source);
    }
    if (metricChanged)
        pim4SourceAssertRecheck_f(source);
}

void pim4UnicastRouteUpdate(uintptr_t)
{
    pim4Trace(PIM4_DEBUG_DEVELOP, "\r\nPIM4 pim4UnicastRouteUpdate\r\n");
    ++pim4Sm_g.rpfRecalcCount;
    utlListIterT it{};
    utlListIterInit(&it, pim4Sm_g.rpList);
    while (pim4RPEntryT *rp = pim4ListNext<pim4RPEntryT>(&it))
        pim4ReCalculateRPFNbrToRP(rp);
    pim4Trace(PIM4_DEBUG_DEVELOP, "  recalc RPFNbr to Sources\r\n");
    utlListIterInit(&it, pim4Sm_g.sourceList);
    while (pim4SourceT *source = pim4ListNext<pim4SourceT>(&it))
        pim4ReCalculateRPFNbrToSrc(source);
    pim4dmRPFRecalculateAll();
    ipMRouteDeleteAllWithOwner(IP_MROUTE_OWNER_NONE);
    igmpStaticRefreshNow(1);
}

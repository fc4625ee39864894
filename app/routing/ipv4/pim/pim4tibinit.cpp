// Module start of the sparse-mode tree: the record free lists, the three
// sorted lists and the timers; and the removal of every entry.
#include "pim4int.h"
#include "pim4sm.h"

pim4SmStateT pim4Sm_g{};

void pim4SmDeleteAll()
{
    if (!pim4Sm_g.created)
        return;
    while (auto *rp = reinterpret_cast<pim4RPEntryT *>(utlListGetFirst(pim4Sm_g.rpList)))
        pim4RPListDelete(rp);
    while (auto *starG = reinterpret_cast<pim4StarGT *>(utlListGetFirst(pim4Sm_g.starGList)))
        pim4StarGListDelete(starG);
    while (auto *source = reinterpret_cast<pim4SourceT *>(utlListGetFirst(pim4Sm_g.sourceList)))
        pim4SourceListDelete(source);
}

static void pim4SmTimerInit_f(utlTimerT *timer, uint32_t tickQueue, utlTimerCallbackT callback)
{
    if (timer->tag == UTL_TIMER_TAG)
        utlTimerStop(timer);
    utlTimerInit(timer, tickQueue, callback, 0);
}

void pim4SmInit()
{
    if (pim4Sm_g.created) {
        pim4SmDeleteAll();
        utlListDestroy(pim4Sm_g.rpList);
        utlListDestroy(pim4Sm_g.starGList);
        utlListDestroy(pim4Sm_g.sourceList);
    } else {
        utlFreeListCreateBounded(&pim4Sm_g.rpFree, sizeof(pim4RPEntryT));
        utlFreeListCreateBounded(&pim4Sm_g.rpIntFree, sizeof(pim4RPEntryIntT));
        utlFreeListCreateBounded(&pim4Sm_g.starGFree, sizeof(pim4StarGT));
        utlFreeListCreateBounded(&pim4Sm_g.starGIntFree, sizeof(pim4StarGIntT));
        utlFreeListCreateBounded(&pim4Sm_g.sourceFree, sizeof(pim4SourceT));
        utlFreeListCreateBounded(&pim4Sm_g.sgFree, sizeof(pim4SGT));
        utlFreeListCreateBounded(&pim4Sm_g.sgIntFree, sizeof(pim4SGIntT));
    }
    pim4Sm_g.rpList = utlListCreate(UTL_LIST_SORTED, nullptr, pim4AddressOrder);
    pim4Sm_g.starGList = utlListCreate(UTL_LIST_SORTED, nullptr, pim4GroupOrder);
    pim4Sm_g.sourceList = utlListCreate(UTL_LIST_SORTED, nullptr, pim4AddressOrder);
    pim4Sm_g.rpCount = 0;
    pim4Sm_g.starGCount = 0;
    pim4Sm_g.sourceCount = 0;
    pim4Sm_g.interopActive = 0;
    pim4Sm_g.periodicShortRuns = 0;
    pim4Sm_g.rpfRecalcCount = 0;
    pim4SmTimerInit_f(&pim4Sm_g.rpfRetryTimer, UTL_TIMER_TICK_100MS, pim4UnicastRouteUpdate);
    pim4SmTimerInit_f(&pim4Sm_g.periodicJoinPruneTimer, UTL_TIMER_TICK_1S, pim4PeriodicJoinPruneTick);
    utlTimerTimeoutSet(&pim4Sm_g.periodicJoinPruneTimer, pim4Global_g.joinPruneInterval);
    pim4SmTimerInit_f(&pim4Sm_g.assertPaceTimer, UTL_TIMER_TICK_100MS, pim4SmAssertPaceTick);
    utlTimerTimeoutSet(&pim4Sm_g.assertPaceTimer, 1);
    pim4Sm_g.created = 1;
}

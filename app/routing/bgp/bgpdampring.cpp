// The damping engine's clock: the ring of reuse queues that turns once per
// 10-second tick, placing a history on the queue that falls due when its
// FoM reaches its next threshold, the processing queue of due histories
// that the BGP service works off one per pass, and the re-examination of a
// due route.
#include "bgpdampeng.h"
#include "bgprib.h"

namespace {

// The ring's queue heads: 258 heads of two pointers do not fit one pool
// buffer, and there is one ring for the engine's lifetime.
utlQueueT ringQueues_f[BGP_DAMP_RING_MAX]{};

void workSet_f() { bgpWork_g = bgpWork_g | BGP_WORK_DAMPING; }

bool queueEmpty_f(const utlQueueT *queue) { return queue->next == queue; }

bool engineGood_f() { return bgpDampEngine_g.tag == BGP_DAMP_TAG && bgpDampEngine_g.ring.tag == BGP_DAMP_TAG; }

uint32_t prefixLength_f(const bgpRibRouteT *route) { return route->node->length; }

}  // namespace

uint32_t bgpDampInitArray(bgpDampArrayT *ring, uint32_t length)
{
    if (length > BGP_DAMP_RING_MAX || length == 0) {
        bgpDampError("bgpDampInitArray", "array size too great: %u vs %u max", length, BGP_DAMP_RING_MAX);
        return 0;
    }
    if (ring->timer.tag == UTL_TIMER_TAG)
        utlTimerStop(&ring->timer);
    ring->queues = ringQueues_f;
    ring->length = length;
    ring->next = 0;
    ring->last = length - 1;
    ring->tickCount = 0;
    ring->tag = BGP_DAMP_TAG;
    utlTimerInit(&ring->timer, UTL_TIMER_TICK_1S, bgpDampTickTimerTimeout, reinterpret_cast<uintptr_t>(ring));
    utlTimerTimeoutSet(&ring->timer, BGP_DAMP_TICK_SECONDS);
    for (uint32_t i = 0; i < length; ++i)
        utlQueueInitNoLock(&ring->queues[i]);
    return 1;
}

bool bgpDampOnDecayQueue(const bgpDampDataT *history) { return history->links.next != nullptr; }

void bgpDampDeleteFromDecayQueue(bgpDampDataT *history)
{
    if (bgpDampOnDecayQueue(history))
        utlQueueRemove(&history->links);
}

uint32_t bgpDampIndexLookup(const bgpDampDataT *history, uint32_t state)
{
    const bgpDampParamSetT *set = history->paramSet;
    const uint32_t length = set->indexLookupTableLength;
    if (length == 0)
        return 0;
    // The table gives the ticks to the reuse threshold; scaled, it gives
    // those to the forget threshold.
    uint64_t value = history->fom;
    if (state == BGP_DAMP_STATE_MONITORED && set->forget != 0)
        value = static_cast<uint64_t>(set->reuse) * history->fom / set->forget;
    uint32_t lo = 0;
    uint32_t hi = length - 1;
    while (hi - lo > 1) {
        const uint32_t mid = (lo + hi) / 2;
        if (set->indexLookupTable[mid] == value)
            return mid;
        if (set->indexLookupTable[mid] < value)
            lo = mid;
        else
            hi = mid;
    }
    return hi;
}

uint32_t bgpDampAddRouteToDecayQueue(bgpRibRouteT *route, bgpDampArrayT *ring)
{
    auto *history = static_cast<bgpDampDataT *>(route->dampingDataPt);
    if (bgpDampOnDecayQueue(history)) {
        bgpDampError("bgpDampAddRouteToDecayQueue", "Route %I/%u is already on a decay queue", route->node->address,
                     0u, prefixLength_f(route));
        return 0;
    }
    const uint32_t ticks = bgpDampIndexLookup(history, bgpDampRouteState(route));
    const uint32_t queue = (ring->next + ticks) % ring->length;
    utlQueueAppend(&ring->queues[queue], &history->links);
    bgpDampTrace("bgpDampAddRouteToDecayQueue", "ROUTE ADDED TO ARRAY INDEX %u (NEXT = %u, LENGTH = %u)", queue,
                 ring->next, ring->length);
    return 1;
}

uint32_t bgpDampDecayFoM(bgpDampDataT *history)
{
    if (history->tag != BGP_DAMP_TAG || history->paramSet == nullptr || history->paramSet->tag != BGP_DAMP_TAG) {
        bgpDampError("bgpDampDecayFoM", "Magic number check failed: %x", history->tag);
        return 0;
    }
    const uint32_t halfLife = history->paramSet->halfLife;
    const uint32_t *table = halfLife <= BGP_DAMP_HALF_LIFE_MAX ? bgpDampDecayFactorTable_g[halfLife] : nullptr;
    const uint32_t length = table != nullptr ? bgpDampDecayFactorTableLength_g[halfLife] : 0;
    if (length < 2)
        return 0;
    const uint32_t now = bgpDampEngine_g.ring.tickCount;
    uint32_t elapsed = now - history->lastDecayTick;
    history->lastDecayTick = now;
    // A wait longer than the table is taken in steps of its last entry.
    while (elapsed >= length) {
        history->fom = bgpDampRoundedBitShift(static_cast<uint64_t>(history->fom) * table[length - 1], 10);
        elapsed -= length - 1;
    }
    history->fom = bgpDampRoundedBitShift(static_cast<uint64_t>(history->fom) * table[elapsed], 10);
    return 1;
}

// Re-examines the route: decays its FoM, releases a suppressed route that
// may be reused, forgets a history low enough (handing a withdrawn or
// unreachable route back to the RIB, which may free it), and with requeue
// places the history on the ring again.
void bgpDampUpdateRoute(bgpRibRouteT *route, bool requeue)
{
    auto *history = static_cast<bgpDampDataT *>(route->dampingDataPt);
    if (history == nullptr) {
        bgpDampError("bgpDampUpdateRoute", "dampingDataPt pointer == NULL");
        return;
    }
    if (history->tag != BGP_DAMP_TAG || !engineGood_f()) {
        bgpDampError("bgpDampUpdateRoute", "Magic number check failed: %x %x", history->tag, bgpDampEngine_g.tag);
        return;
    }
    // A history whose set is gone or switched off goes now, its route
    // released: no route stays damped by a set that no longer applies.
    if (!bgpDampHistorySetUsable(history)) {
        bgpDampHistoryDrop(route);
        return;
    }
    if (bgpDampDecayFoM(history) == 0) {
        bgpDampError("bgpDampUpdateRoute", "Decay of route %I/%u failed", route->node->address, 0u,
                     prefixLength_f(route));
        return;
    }
    // Reuse is decided before forgetting: a suppressed route whose FoM fell
    // past both thresholds is released, never left flagged without a history.
    if (bgpDampRouteState(route) == BGP_DAMP_STATE_SUPPRESSED) {
        bgpDampTrace("bgpDampUpdateRoute", "Route %I/%u is usable, considering unsuppressing it",
                     route->node->address, 0u, prefixLength_f(route));
        bgpDampConsiderSuppressionStatus(history, BGP_DAMP_STATE_SUPPRESSED);
    }
    if (bgpDampRouteState(route) == BGP_DAMP_STATE_MONITORED && bgpDampCanDropRouteHistory(history)) {
        bgpDampTrace("bgpDampUpdateRoute", "FoM %u now trivial (at %u we forgive the route)", history->fom,
                     history->paramSet->forget);
        bgpDampRouteStateChanged(route, BGP_DAMP_STATE_MONITORED, BGP_DAMP_STATE_IGNORED);
        bgpDampHistoryFree(history);
        if ((route->flags & (BGP_RIB_ROUTE_WITHDRAWN | BGP_RIB_ROUTE_UNREACHABLE)) != 0) {
            bgpDampTrace("bgpDampUpdateRoute", "Marking route %I/%u for possible deletion from RIB",
                         route->node->address, 0u, prefixLength_f(route));
            bgpDampRouteChanged(route);
        }
        return;
    }
    if (requeue) {
        bgpDampDeleteFromDecayQueue(history);
        bgpDampAddRouteToDecayQueue(route, &bgpDampEngine_g.ring);
    }
}

void bgpDampTickTimerTimeout(uintptr_t argument)
{
    auto *ring = reinterpret_cast<bgpDampArrayT *>(argument);
    ++ring->tickCount;
    bgpDampProcessTick(ring);
    utlTimerStart(&ring->timer);
}

void bgpDampProcessTick(bgpDampArrayT *ring)
{
    bgpDampTrace("bgpDampProcessTick", "Tick %u, emptying queue next=%u (last=%u)", ring->tickCount, ring->next,
                 ring->last);
    utlQueueT *due = &ring->queues[ring->next];
    ring->next = (ring->next + 1) % ring->length;
    ring->last = (ring->last + 1) % ring->length;
    uint32_t moved = 0;
    while (!queueEmpty_f(due)) {
        utlQueueT *first = due->next;
        utlQueueRemove(first);
        utlQueueAppend(&bgpDampEngine_g.processing, first);
        ++moved;
    }
    bgpDampTrace("bgpDampProcessTick", "%u routes to be processed", moved);
    if (moved != 0)
        workSet_f();
}

void bgpDampProcessRoutes()
{
    utlQueueT *processing = &bgpDampEngine_g.processing;
    if (bgpDampEngine_g.tag != BGP_DAMP_TAG || processing->next == nullptr || queueEmpty_f(processing))
        return;
    auto *history = reinterpret_cast<bgpDampDataT *>(processing->next);
    utlQueueRemove(&history->links);
    if (history->routePt == nullptr) {
        // Nothing can reach it again: it goes back rather than being lost.
        bgpDampError("bgpDampProcessRoutes", "entry %x had no route", bgpTracePointer(history));
        bgpDampHistoryFree(history);
    } else {
        bgpDampUpdateRoute(history->routePt, true);
    }
    if (!queueEmpty_f(processing)) {
        bgpDampTrace("bgpDampProcessRoutes", "Process more routes next time");
        workSet_f();
    }
}

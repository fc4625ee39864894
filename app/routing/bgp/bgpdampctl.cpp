// Damping's start-up, its global and per-set switches, reset and purge, the
// purge of the ring's histories and the state counters the displays print.
#include "bgpcmd.h"
#include "bgpdamp.h"
#include "bgpdampeng.h"
#include "bgprib.h"
#include "utlmsg.h"

namespace {

// 1 once start-up has built the engine and the default set: a failed
// start-up leaves damping off for good, every route usable.
uint32_t started_f;

bool engineGood_f(const char *function, uint32_t handle, uint32_t number)
{
    if (started_f != 0 && bgpDampEngine_g.tag == BGP_DAMP_TAG && bgpDampEngine_g.ring.tag == BGP_DAMP_TAG)
        return true;
    if (started_f == 0) {
        bgpCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, BGP_MSG_DAMP_NOT_STARTED);
        return false;
    }
    bgpDampError(function, "Magic number check failed: %x %x", bgpDampEngine_g.tag, bgpDampEngine_g.ring.tag);
    bgpCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, number, 0u);
    return false;
}

void timerStart_f()
{
    if (utlTimerIsRunning(&bgpDampEngine_g.ring.timer) == 0)
        utlTimerStart(&bgpDampEngine_g.ring.timer);
}

// Damping off as a whole: every history on the ring dropped, the clock stopped.
uint32_t switchOff_f()
{
    if (bgpDampPurgeArray(&bgpDampEngine_g.ring, 1, 0) == 0)
        return 0;
    utlTimerStop(&bgpDampEngine_g.ring.timer);
    bgpDampEngine_g.enabled = 0;
    return 1;
}

// Drops the queue's histories of the set (or all): each route unsuppressed,
// its history forgotten, and a withdrawn one handed back to the RIB, which
// kept it for its history alone.
void purgeQueue_f(utlQueueT *queue, uint32_t all, uint32_t index)
{
    utlQueueT *element = queue->next;
    while (element != nullptr && element != queue) {
        utlQueueT *following = element->next;
        auto *history = reinterpret_cast<bgpDampDataT *>(element);
        if (all == 0 && (history->paramSet == nullptr || history->paramSet->index != index)) {
            element = following;
            continue;
        }
        bgpRibRouteT *route = history->routePt;
        if (history->tag != BGP_DAMP_TAG || route == nullptr) {
            bgpDampError("bgpDampPurgeArray", "entryPt %x or routePt %x invalid", bgpTracePointer(history),
                         bgpTracePointer(route));
            utlQueueRemove(element);
        } else {
            bgpDampUnsuppressRoute(route);
            bgpDampRouteStateChanged(route, BGP_DAMP_STATE_MONITORED, BGP_DAMP_STATE_IGNORED);
            bgpDampHistoryFree(history);
            if ((route->flags & (BGP_RIB_ROUTE_WITHDRAWN | BGP_RIB_ROUTE_UNREACHABLE)) != 0)
                bgpDampRouteChanged(route);
        }
        element = following;
    }
}

bool anyEnabled_f()
{
    for (uint32_t i = 0; i <= BGP_DAMP_SET_MAX; ++i)
        if (bgpDampParamSetEnabled(i) != 0)
            return true;
    return false;
}

}  // namespace

uint32_t bgpDampInitialise()
{
    started_f = 0;
    bgpDampDebugOff();
    bgpDampDebugFilterSet("");
    if (bgpDampEngineInit() == 0) {
        bgpDampError(__func__, "array initialisation failed");
        return 0;
    }
    if (bgpDampParamSetsInit() == 0 ||
        bgpDampCreateParamSet(bgpGlobal_g.debugOutput, 0, BGP_DAMP_DEFAULT_NAME, BGP_DAMP_SUPPRESSION_DEFAULT,
                              BGP_DAMP_REUSE_DEFAULT, BGP_DAMP_HALF_LIFE_DEFAULT, BGP_DAMP_MAX_HOLD_DEFAULT) == 0) {
        bgpDampError(__func__, "default parameter set creation failed");
        return 0;
    }
    // The RIB places a route whose damping state changed again and runs
    // selection on its node.
    bgpDampSetRouteChangeRoutine(bgpRibRouteMarkUnsorted);
    started_f = 1;
    return 1;
}

uint32_t bgpDampIsEnabled() { return started_f != 0 ? bgpDampEngine_g.enabled : 0; }

uint32_t bgpDampEnabledGet() { return bgpDampIsEnabled(); }

uint32_t bgpDampEnable(uint32_t handle)
{
    if (!engineGood_f(__func__, handle, BGP_MSG_DAMP_ENABLE_ERROR))
        return 0;
    timerStart_f();
    bgpDampEngine_g.enabled = 1;
    bgpDampParamSetEnabledSetAll(1);
    return 1;
}

uint32_t bgpDampDisable(uint32_t handle)
{
    if (!engineGood_f(__func__, handle, BGP_MSG_DAMP_DISABLE_ERROR))
        return 0;
    if (switchOff_f() == 0) {
        bgpCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, BGP_MSG_DAMP_DISABLE_ERROR);
        return 0;
    }
    bgpDampParamSetEnabledSetAll(0);
    return 1;
}

uint32_t bgpDampEnableOne(uint32_t index, uint32_t handle)
{
    if (!engineGood_f(__func__, handle, BGP_MSG_DAMP_ENABLE_ERROR))
        return 0;
    if (bgpDampParamSetGet(index) == nullptr) {
        bgpCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, BGP_MSG_DAMP_SET_MISSING);
        return 0;
    }
    bgpDampParamSetEnabledSet(index, 1);
    if (bgpDampEngine_g.enabled == 0) {
        timerStart_f();
        bgpDampEngine_g.enabled = 1;
    }
    return 1;
}

uint32_t bgpDampDisableOne(uint32_t index, uint32_t handle)
{
    if (!engineGood_f(__func__, handle, BGP_MSG_DAMP_DISABLE_ERROR))
        return 0;
    if (bgpDampParamSetGet(index) == nullptr) {
        bgpCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, BGP_MSG_DAMP_SET_MISSING);
        return 0;
    }
    if (bgpDampPurgeArray(&bgpDampEngine_g.ring, 0, index) == 0) {
        bgpCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, BGP_MSG_DAMP_DISABLE_ERROR);
        return 0;
    }
    bgpDampParamSetEnabledSet(index, 0);
    if (anyEnabled_f())
        return 1;
    if (switchOff_f() == 0) {
        bgpCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, BGP_MSG_DAMP_DISABLE_ERROR);
        return 0;
    }
    return 1;
}

uint32_t bgpDampResetOne(uint32_t index, uint32_t handle)
{
    if (bgpDampDisableOne(index, handle) == 0)
        return 0;
    return bgpDampEnableOne(index, handle);
}

uint32_t bgpDampReset(uint32_t handle)
{
    if (!engineGood_f(__func__, handle, BGP_CMSG_INTERNAL))
        return 0;
    // Resetting one set may switch damping off and on again: take the sets
    // to reset first, then reset each.
    bool reset[BGP_DAMP_SET_MAX + 1] = {};
    for (uint32_t i = 0; i <= BGP_DAMP_SET_MAX; ++i)
        reset[i] = bgpDampParamSetEnabled(i) != 0;
    for (uint32_t i = 0; i <= BGP_DAMP_SET_MAX; ++i)
        if (reset[i] && bgpDampResetOne(i, handle) == 0)
            return 0;
    return 1;
}

uint32_t bgpDampPurge(uint32_t handle)
{
    if (bgpDampDisable(handle) == 0) {
        bgpCmdMsg(handle, UTL_MSG_SEVERITY_ERROR, BGP_MSG_DAMP_DISABLE_ERROR);
        return 0;
    }
    bgpDampDestroyParamSet(handle, BGP_DAMP_SET_ALL);
    return bgpDampModifyParamSet(handle, 0, BGP_DAMP_DEFAULT_NAME, BGP_DAMP_SUPPRESSION_DEFAULT,
                                 BGP_DAMP_REUSE_DEFAULT, BGP_DAMP_HALF_LIFE_DEFAULT, BGP_DAMP_MAX_HOLD_DEFAULT);
}

uint32_t bgpDampPurgeArray(bgpDampArrayT *ring, uint32_t all, uint32_t index)
{
    if (ring->tag != BGP_DAMP_TAG) {
        bgpDampError(__func__, "Magic number check failed: %x", ring->tag);
        return 0;
    }
    bgpDampTrace(__func__, "purging array's %u queues", ring->length);
    // The service's queue too: a history waiting there keeps its set, which
    // may be destroyed as soon as it is disabled.
    for (uint32_t q = 0; q <= ring->length; ++q)
        purgeQueue_f(q < ring->length ? &ring->queues[q] : &bgpDampEngine_g.processing, all, index);
    if (all != 0)
        bgpDampEngine_g.counters[BGP_DAMP_STATE_IGNORED] = 0;
    return 1;
}

uint32_t bgpDampGetSuppressedRoutes() { return bgpDampEngine_g.counters[BGP_DAMP_STATE_SUPPRESSED]; }

uint32_t bgpDampGetMonitoredRoutes() { return bgpDampEngine_g.counters[BGP_DAMP_STATE_MONITORED]; }

uint32_t bgpDampGetRoutesInEngine() { return bgpDampGetMonitoredRoutes() + bgpDampGetSuppressedRoutes(); }

uint32_t bgpDampGetForgottenRoutes() { return bgpDampEngine_g.counters[BGP_DAMP_STATE_IGNORED]; }

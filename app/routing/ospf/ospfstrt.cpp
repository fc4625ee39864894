// Bringing OSPF up and down as a whole: areas (the backbone last), summary
// addresses, the event list and the timers.
#include "ipgroute.h"
#include "mono.h"
#include "ospfarea.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfrange.h"
#include "ospfredist.h"
#include "ospfstart.h"

namespace {

struct pendingDebugT {
    bool found;
    uint32_t ticks;
    uintptr_t argument;
    ospfEventFnT callback;
};

void findDebugTimeout_f(uint32_t code, uint32_t ticks, uintptr_t argument, ospfEventFnT callback, uintptr_t context)
{
    auto *pending = reinterpret_cast<pendingDebugT *>(context);
    if (code != OSPF_EV_DEBUGTIMEOUT || pending->found)
        return;
    *pending = {true, ticks, argument, callback};
}

// Empties the event list; a pending debug timeout goes on with its remaining time.
void eventsClear_f()
{
    pendingDebugT debug{};
    ospfEventWalk(findDebugTimeout_f, reinterpret_cast<uintptr_t>(&debug));
    utlEvListEventT *event = ospfTask_g.events;
    ospfTask_g.events = nullptr;
    while (event != nullptr) {
        utlEvListEventT *next = event->next;
        utlPoolFree(&ospfTask_g.eventPool, event);
        event = next;
    }
    if (debug.found)
        ospfEventAdd(OSPF_EV_DEBUGTIMEOUT, debug.ticks, debug.argument, debug.callback);
}

uint32_t activeAreas_f()
{
    uint32_t active = 0;
    for (const ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next)
        active += area->active != 0 ? 1 : 0;
    return active;
}

void areasStart_f(bool enabled)
{
    ospfAreaT *backbone = nullptr;
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        if (area->cfg.areaId == OSPF_AREA_BACKBONE)
            backbone = area;
        else
            ospfAreaStart(area, enabled);
    }
    if (backbone != nullptr)
        ospfAreaStart(backbone, enabled);
}

}  // namespace

uint32_t ospfStart()
{
    if (activeAreas_f() != 0)
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, "ospfstrt", __LINE__);
    ospfRouterIdChoose();
    const bool enabled = ospfIsEnabled() != 0;
    // Configuration stays as it is while OSPF is disabled: nothing is started.
    if (!enabled)
        return 0;
    ospf_g.runState = OSPF_RUN_STARTING;
    areasStart_f(enabled);
    for (ospfSummaryAddrT *summary = ospfSummaryAddrList_g; summary != nullptr; summary = summary->next)
        ospfSummaryAddrStart(summary, 1);
    ospf_g.runState = OSPF_RUN_RUNNING;
    ipRouteCallbacksSet(OSPF_ROUTE_SLOT, &ospfRouteCallbacks_g, 1);
    ospfRouteImportStart();
    utlTimerStart(&ospfTask_g.tickTimer);
    if (ospf_g.cfg.autoCost == 1) {
        if (ospfDebugOn(OSPF_DEBUG_AUTOCOST))
            ospfDebugPrint("\r\nOSPF AUTOCOST: auto bandwidth cost calculation ENABLED");
        utlTimerStart(&ospfAutoCostTimer_g);
    }
    return 1;
}

uint32_t ospfStop()
{
    if (ospf_g.runState != OSPF_RUN_STOPPED || activeAreas_f() != 0) {
        ospf_g.runState = OSPF_RUN_STOPPING;
        ospfRouteImportStop();
        ipRouteCallbacksSet(OSPF_ROUTE_SLOT, &ospfRouteCallbacks_g, 0);
        for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
            if (area->active != 0)
                ospfAreaStop(area);
        }
        for (ospfSummaryAddrT *summary = ospfSummaryAddrList_g; summary != nullptr; summary = summary->next)
            ospfSummaryAddrStop(summary);
    }
    eventsClear_f();
    utlTimerStop(&ospfTask_g.tickTimer);
    utlTimerStop(&ospfAutoCostTimer_g);
    ospfFloodPendCancelAll();
    ospfLsdbClear();
    if (activeAreas_f() != 0)
        return 0;
    ospf_g.runState = OSPF_RUN_STOPPED;
    return 1;
}

uint32_t ospfAreaStart(ospfAreaT *area, bool enabled)
{
    if (area == nullptr)
        return 0;
    ospfAreaCheck(area);
    for (ospfRangeT *range = ospfRangeList_g; range != nullptr; range = range->next) {
        if (range->cfg.areaId == area->cfg.areaId)
            ospfRangeStart(range, area->cfg.areaId, enabled ? 1 : 0);
    }
    area->nssaTranslatorState = ospfAreaNssaTranslatorStateGet(area);
    area->active = 1;
    ospfAreaBdrRtrStateCheck();
    return 1;
}

uint32_t ospfAreaStop(ospfAreaT *area)
{
    if (area == nullptr)
        return 0;
    ospfAreaCheck(area);
    while (area->rangeList != nullptr)
        ospfRangeStop(area->rangeList);
    // Virtual links hang on the backbone without a range.
    while (area->ifList != nullptr)
        ospfIfDeactivate(area->ifList);
    while (area->hostList != nullptr)
        ospfHostShutdown(area->hostList);
    ospfAreaClear(area);
    area->active = 0;
    ospfAreaBdrRtrStateCheck();
    return 1;
}

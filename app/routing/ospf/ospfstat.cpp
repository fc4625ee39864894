// Area activity: how many areas have an active interface or host, whether
// the backbone is one of them, and what that makes the router: an area
// border router, an NSSA border router, and the NSSAs' translator states.
#include "ospfarea.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfrange.h"

ospfAreaActivityT ospfAreaActivity_g{0, OSPF_ACTIVITY_NO, OSPF_ACTIVITY_NO, OSPF_ACTIVITY_NO,
                                     0, OSPF_ACTIVITY_NO, OSPF_ACTIVITY_NO, OSPF_ACTIVITY_NO};

namespace {

uint32_t yesNo_f(bool value) { return value ? OSPF_ACTIVITY_YES : OSPF_ACTIVITY_NO; }

bool anyNssa_f()
{
    for (const ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        if (ospfAreaIsNssa(area) != 0)
            return true;
    }
    return false;
}

void translatorEnable_f(ospfAreaT *area)
{
    const uint32_t state = area->nssaTranslatorState;
    if (state == OSPF_NSSA_ENABLED || state == OSPF_NSSA_ELECTED)
        return;
    if (area->cfg.translatorRole == OSPF_NSSA_ROLE_ALWAYS) {
        area->nssaTranslatorState = OSPF_NSSA_ENABLED;
        if (ospfDebugOn(OSPF_DEBUG_NSSA))
            ospfDebugPrint("\r\nNSSA DEBUG: ospfAreaBdrRtrStateCheck: state disabled->enable");
    } else if (ospfAreaNssaTranslatorElect(area) == OSPF_NSSA_ELECTED) {
        area->nssaTranslatorState = OSPF_NSSA_ELECTED;
        if (ospfDebugOn(OSPF_DEBUG_NSSA))
            ospfDebugPrint("\r\nNSSA DEBUG: ospfAreaBdrRtrStateCheck: state disabled->elected");
    } else {
        return;
    }
    ospfMakeRouterLsa(area, OSPF_EV_LSAUPDATE);
}

void translatorDisable_f(ospfAreaT *area)
{
    const uint32_t state = area->nssaTranslatorState;
    if (state != OSPF_NSSA_ENABLED && state != OSPF_NSSA_ELECTED)
        return;
    area->nssaTranslatorState = OSPF_NSSA_DISABLED;
    if (ospfDebugOn(OSPF_DEBUG_NSSA))
        ospfDebugPrint("\r\nNSSA DEBUG: ospfAreaBdrRtrStateCheck: state enabled/elected->disable");
    ospfMakeRouterLsa(area, OSPF_EV_LSAUPDATE);
}

}  // namespace

void ospfIfCountUpdate(ospfRangeT *range, uint32_t up, uint32_t notify)
{
    ospfAreaT *area = range != nullptr ? range->area : nullptr;
    if (area == nullptr)
        return;
    const uint32_t before = area->activeRanges;
    if (up != 0) {
        ++area->activeRanges;
        ++area->activeRangesCopy;
    } else if (area->activeRanges > 0) {
        --area->activeRanges;
        if (area->activeRangesCopy > 0)
            --area->activeRangesCopy;
    }
    const uint32_t after = area->activeRanges;
    const bool becameActive = before == 0 && after == 1;
    const bool becameInactive = before == 1 && after == 0;
    if (notify == 0 || (!becameActive && !becameInactive))
        return;
    ospfAreaActivityT &activity = ospfAreaActivity_g;
    const uint32_t areasBefore = activity.activeAreas;
    activity.prevActiveAreas = areasBefore;
    if (becameActive)
        ++activity.activeAreas;
    else if (activity.activeAreas > 0)
        --activity.activeAreas;
    if ((areasBefore == 0) != (activity.activeAreas == 0))
        ospfLsdbAgingUpdate(activity.activeAreas);
    ospfAreaBdrRtrStateCheck();
    if (becameInactive)
        ospfAreaClear(area);
}

void ospfAreaBdrRtrStateCheck()
{
    ospfAreaActivityT &activity = ospfAreaActivity_g;
    const ospfAreaT *backbone = ospfAreaFind(0);
    const bool backboneActive = backbone != nullptr && backbone->activeRanges > 0;
    const uint32_t nowBackbone = yesNo_f(backboneActive);
    const uint32_t nowBorder = yesNo_f(backboneActive && activity.activeAreas > 1);
    const uint32_t nowNssaBorder = yesNo_f(backboneActive && anyNssa_f());
    if (nowBackbone == activity.backboneActive && nowBorder == activity.areaBorder &&
        nowNssaBorder == activity.nssaBorder)
        return;
    activity.prevBackboneActive = activity.backboneActive;
    activity.prevAreaBorder = activity.areaBorder;
    activity.prevNssaBorder = activity.nssaBorder;
    activity.backboneActive = nowBackbone;
    activity.areaBorder = nowBorder;
    activity.nssaBorder = nowNssaBorder;
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        if (ospfAreaIsNssa(area) == 0)
            continue;
        if (nowNssaBorder == OSPF_ACTIVITY_YES)
            translatorEnable_f(area);
        else
            translatorDisable_f(area);
    }
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        if ((ospfAreaOptionsGet(area) & OSPF_OPT_E) == 0)
            ospfDefaultSummaryUpdate(area);
    }
    // The B bit of every router-LSA follows the area-border state.
    if (activity.areaBorder != activity.prevAreaBorder) {
        for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
            if (area->activeRanges > 0)
                ospfMakeRouterLsa(area, OSPF_EV_LSAUPDATE);
        }
    }
}

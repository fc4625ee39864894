// The NSSA translator role: which border router of a not-so-stubby area
// translates its type-7 LSAs, elected among the candidates, with the
// stability interval that a router that lost the role keeps translating for.
#include "ospfarea.h"
#include "ospfareaint.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospfmain.h"
#include "ospfrange.h"

namespace {

void nssaDebug_f(const char *text)
{
    if (ospfDebugOn(OSPF_DEBUG_NSSA)) {
        ospfDebugPrint(text);
    }
}

uint32_t lsaMask_f(const ospfLsaT *lsa)
{
    return ospfLsaLengthGet(lsa) >= OSPF_SUM_OFF_MASK + 4 ? ipGet32(ospfLsaData(lsa) + OSPF_SUM_OFF_MASK) : 0;
}

}  // namespace

uint32_t ospfAreaNssaTranslatorElect(ospfAreaT *area)
{
    if (ospfAreaIsNssa(area) == 0 || ospfAreaActivity_g.nssaBorder == OSPF_ACTIVITY_NO ||
        area->cfg.translatorRole == OSPF_NSSA_ROLE_ALWAYS) {
        return OSPF_NSSA_DISABLED;
    }
    uint32_t self = ospf_g.cfg.routerId;
    uint32_t highest = 0;
    utlListIterT walk;
    utlListIterInit(&walk, area->bdrRoutes);
    while (uintptr_t item = utlListIterNext(&walk)) {
        const auto *entry = reinterpret_cast<const ospfAreaBdrRouteT *>(item);
        if (entry->routerId == self || entry->valid == 0) {
            continue;
        }
        const ospfLsaT *lsa = ospfLsaLookup(area, OSPF_LSA_ROUTER, entry->routerId, entry->routerId);
        if (lsa == nullptr || ospfLsaLengthGet(lsa) < OSPF_RTR_OFF_LINKS) {
            continue;
        }
        // A border router that already translates keeps the role.
        if ((ospfLsaData(lsa)[OSPF_RTR_OFF_FLAGS] & OSPF_RTR_FLAG_NT) != 0) {
            return OSPF_NSSA_DISABLED;
        }
        if (entry->routerId > highest) {
            highest = entry->routerId;
        }
    }
    if (highest > self) {
        return OSPF_NSSA_DISABLED;
    }
    nssaDebug_f("\r\nNSSA DEBUG: ospfCmdAreaChange: elected due to highest rtr ID");
    return OSPF_NSSA_ELECTED;
}

uint32_t ospfAreaNssaTranslatorStateGet(ospfAreaT *area)
{
    if (area == nullptr || ospfAreaIsNssa(area) == 0) {
        return OSPF_NSSA_DISABLED;
    }
    if (area->cfg.translatorRole == OSPF_NSSA_ROLE_ALWAYS) {
        return OSPF_NSSA_ENABLED;
    }
    return ospfAreaNssaTranslatorElect(area);
}

void ospfAreaNssaStabIntTimerHandler(uintptr_t argument)
{
    auto *area = ospfAreaCheck(reinterpret_cast<ospfAreaT *>(argument));
    nssaDebug_f("\r\nNSSA DEBUG: ospfAreaNssaStabIntTimerHandler");
    if (area->nssaTranslatorState == OSPF_NSSA_PENDING) {
        nssaDebug_f("\r\nNSSA DEBUG: ospfAreaNssaStabIntTimerHandler: state pending->disabled");
        area->nssaTranslatorState = OSPF_NSSA_DISABLED;
    }
}

void ospfAreaNssaRoleChange(ospfAreaT *area)
{
    uint32_t before = area->nssaTranslatorState;
    if (area->cfg.translatorRole == OSPF_NSSA_ROLE_CANDIDATE) {
        if (ospfAreaNssaTranslatorElect(area) == OSPF_NSSA_ELECTED) {
            nssaDebug_f("\r\nNSSA DEBUG: ospfCmdAreaChange: state enabled->elected");
            area->nssaTranslatorState = OSPF_NSSA_ELECTED;
            return;
        }
        nssaDebug_f("\r\nNSSA DEBUG: ospfCmdAreaChange: state enabled->pending");
        area->nssaTranslatorState = OSPF_NSSA_PENDING;
        ospfMakeRouterLsa(area, OSPF_EV_LSAUPDATE);
        utlTimerStart(&area->stabilityTimer);
        return;
    }
    area->nssaTranslatorState = OSPF_NSSA_ENABLED;
    if (before == OSPF_NSSA_DISABLED || before == OSPF_NSSA_PENDING) {
        ospfMakeRouterLsa(area, OSPF_EV_LSAUPDATE);
    }
    if (before == OSPF_NSSA_DISABLED) {
        nssaDebug_f("\r\nNSSA DEBUG: ospfCmdAreaChange: state disabled->enabled");
    } else if (before == OSPF_NSSA_PENDING) {
        nssaDebug_f("\r\nNSSA DEBUG: ospfCmdAreaChange: state pending->enabled");
        utlTimerStop(&area->stabilityTimer);
    }
}

ospfRangeT *ospfAreaFindMostSpecificRange(ospfAreaT *area, const ospfLsaT *lsa)
{
    utlListT list = area->rangesByMask;
    while (utlListRemoveFirst(list) != 0) {
    }
    uint32_t mask = lsaMask_f(lsa);
    uint32_t network = ospfLsaIdGet(lsa) & mask;
    for (ospfRangeT *range = area->rangeList; range != nullptr; range = range->areaNext) {
        uint32_t rangeMask = range->cfg.mask;
        if (rangeMask <= mask && (range->cfg.address & rangeMask) == (network & rangeMask)) {
            utlListAdd(list, reinterpret_cast<uintptr_t>(range));
            if (ospfDebugOn(OSPF_DEBUG_NSSA)) {
                ospfDebugPrint("\r\nNSSA DEBUG: ospfAreaFindMostSpecificRange lsa:%I found range:%I", network, 0u,
                               range->cfg.address, 0u);
            }
        }
    }
    return reinterpret_cast<ospfRangeT *>(utlListGetLast(list));
}

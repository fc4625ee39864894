// The aging pass: once a second every LSA grows one second older; an LSA
// reaching MaxAge is flooded, and one at MaxAge leaves the database once no
// neighbour still needs it.
#include "ospfarea.h"
#include "ospfextcalc.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfspf.h"
#include "sys.h"

namespace {

constexpr uint32_t AGING_PERIOD_TICKS = 10;
// The pass checks its run time after every so many records and yields
// after each millisecond of work.
constexpr uint32_t CHECK_EVERY = 16;
constexpr uint32_t SLICE_MICROSECONDS = 1000;

bool externalDcClearExists_f() { return ospfLsdb_g.externalCounts.dcClearCount != 0; }

// A DoNotAge LSA must age again (and is flushed) as soon as some router of
// its flooding scope cannot handle DoNotAge.
bool doNotAgeRefused_f(const ospfLsaT *lsa)
{
    if (externalDcClearExists_f()) {
        return true;
    }
    const ospfAreaT *area = lsa->area;
    return area != nullptr && (area->lsdbCounts.dcClearCount != 0 || area->lsdbCounts.indicationCount != 0);
}

bool externalKind_f(uint32_t type) { return type == OSPF_LSA_AS_EXTERNAL || type == OSPF_LSA_NSSA; }

void flood_f(ospfLsaT *lsa, ospfNbrT *from)
{
    uint32_t floodedBack = 0;
    ospfFloodLsa(lsa->area, from, lsa, &floodedBack, nullptr);
}

// An LSA reached MaxAge in this pass: the calculation runs at its end.
bool maxAgeReached_f = false;

// One LSA's second; the record may be removed.
void ageOne_f(ospfLsaT *lsa)
{
    lsa->secondsInstalled++;
    uint16_t ageField = ospfLsaAgeGet(lsa);
    uint32_t type = ospfLsaTypeGet(lsa);
    if ((ageField & OSPF_LSA_DO_NOT_AGE) != 0) {
        if (doNotAgeRefused_f(lsa)) {
            ospfLsaFlush(lsa, lsa->area);
            return;
        }
        if (ospfLsaAgeOf(ageField) < OSPF_LSA_MAX_AGE) {
            return;
        }
    }
    if (externalKind_f(type) && lsa->withdrawn != 0) {
        flood_f(lsa, lsa->neighbour);
    }
    uint32_t age = ospfLsaAgeOf(ageField);
    if (age < OSPF_LSA_MAX_AGE) {
        age++;
        ospfLsaAgeSet(lsa, static_cast<uint16_t>(age));
        if (age == OSPF_LSA_MAX_AGE) {
            ospfLog(OSPF_LOG_LSA_MAXAGE, 4, "Max age %s LSA %I: router ID: %I", ospfLsaTypeName(type), ospfLsaIdGet(lsa),
                    0u, ospfLsaAdvRtrGet(lsa), 0u);
            lsa->unchanged = 0;
            maxAgeReached_f = true;
            flood_f(lsa, nullptr);
        }
        return;
    }
    if (ospfNrlHoldsLsa(lsa) != 0 || ospfExchangeInProgress() != 0) {
        return;
    }
    if (externalKind_f(type) && lsa->route != nullptr && ospfLsaLengthGet(lsa) >= OSPF_EXT_OFF_MASK + 4) {
        const uint32_t mask = ipGet32(ospfLsaData(lsa) + OSPF_EXT_OFF_MASK);
        ospfExternalRoutes(ospfLsaIdGet(lsa) & mask, mask, lsa, 0, 1);
    }
    ospfLsaRemove(lsa);
}

// 1 when a normal area holds a router-LSA of ours with at least one link:
// only then do AS-external LSAs have a use.
bool ownRouterLinksExist_f()
{
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        if ((ospfAreaOptionsGet(area) & OSPF_OPT_E) == 0) {
            continue;
        }
        const ospfLsaT *own = ospfLsaLookup(area, OSPF_LSA_ROUTER, ospf_g.cfg.routerId, ospf_g.cfg.routerId);
        if (own != nullptr && ospfLsaLengthGet(own) >= OSPF_RTR_OFF_LINKS &&
            ipGet16(ospfLsaData(own) + OSPF_RTR_OFF_LINK_COUNT) != 0) {
            return true;
        }
    }
    return false;
}

// The next pass one second from now, unless one is already due; area
// activity may have changed while the pass was yielded.
void schedule_f()
{
    if (ospfEventTimeGet(OSPF_EV_LSDBTIMER, 0, ospfTimerLSA) == 0) {
        ospfEventAdd(OSPF_EV_LSDBTIMER, AGING_PERIOD_TICKS, 0, ospfTimerLSA);
    }
}

}  // namespace

void ospfTimerLSA(uintptr_t, uintptr_t eventCode)
{
    if (eventCode != OSPF_EV_LSDBTIMER) {
        return;
    }
    uint32_t started = sysMicrosecondsGet();
    uint32_t count = 0;
    // The next record is kept where freeing a record can move it on, so that
    // the walk survives records removed here or while the task is yielded.
    ospfLsdb_g.walkNext = ospfLsdb_g.allHead;
    while (ospfLsdb_g.walkNext != nullptr) {
        ospfLsaT *lsa = ospfLsdb_g.walkNext;
        ospfLsdb_g.walkNext = lsa->allNext;
        ageOne_f(lsa);
        if (++count % CHECK_EVERY == 0 && sysMicrosecondsGet() - started > SLICE_MICROSECONDS) {
            if (ospfDebugOn(OSPF_DEBUG_LSA_TIMER)) {
                ospfDebugPrint("\r\nospfTimerLSA: more than 1ms in for loop (loopCount=%u)\r\n", count);
            }
            ospfTaskYield();
            started = sysMicrosecondsGet();
        }
    }
    ospfIndicationLsaCheck();
    if (maxAgeReached_f) {
        maxAgeReached_f = false;
        ospfRouteCalculate();
    }
    if (ospfAreaActivity_g.activeAreas != 0) {
        schedule_f();
    }
}

void ospfLsdbAgingUpdate(uint32_t activeAreas)
{
    if (activeAreas == 0) {
        ospfEventCancel(OSPF_EV_LSDBTIMER, 0, ospfTimerLSA);
    } else {
        schedule_f();
    }
    if (!ownRouterLinksExist_f()) {
        ospfLsdbClear();
    }
}

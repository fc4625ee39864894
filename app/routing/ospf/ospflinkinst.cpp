// Installing a new LSA instance, removing an LSA for good, premature aging,
// and the database counters that go with them.
#include "ipgroute.h"
#include "ospfarea.h"
#include "ospfextcalc.h"
#include "ospfflood.h"
#include "ospfinter.h"
#include "ospflsdbint.h"
#include "ospfmain.h"
#include "ospfnbr.h"
#include "ospfredist.h"
#include "ospfspf.h"

namespace {

ospfLsdbCountsT *countsOf_f(ospfAreaT *area, uint32_t type)
{
    if (type == OSPF_LSA_AS_EXTERNAL) {
        return &ospfLsdb_g.externalCounts;
    }
    return area != nullptr ? &area->lsdbCounts : nullptr;
}

void countAdd_f(ospfLsdbCountsT *counts, const ospfLsaT *lsa)
{
    if (counts != nullptr) {
        counts->lsaCount++;
        counts->checksumSum += ospfLsaChecksumGet(lsa);
    }
}

void countSubtract_f(ospfLsdbCountsT *counts, const ospfLsaT *lsa)
{
    if (counts != nullptr) {
        counts->lsaCount--;
        counts->checksumSum -= ospfLsaChecksumGet(lsa);
    }
}

bool dcClear_f(const ospfLsaT *lsa) { return (ospfLsaOptionsGet(lsa) & OSPF_OPT_DC) == 0; }

bool maxAge_f(const ospfLsaT *lsa) { return ospfLsaAgeOf(ospfLsaAgeGet(lsa)) == OSPF_LSA_MAX_AGE; }

// The present instance counts as unchanged when its Options, MaxAge state,
// length and body are those of the new one.
bool unchanged_f(const ospfLsaT *newLsa, const ospfLsaT *present)
{
    return ospfLsaOptionsGet(newLsa) == ospfLsaOptionsGet(present) && maxAge_f(newLsa) == maxAge_f(present) &&
           ospfLsaBodiesEqual(newLsa, present) != 0;
}

void sourceListDestroy_f(ospfLsaT *lsa)
{
    if (lsa->sourceList != nullptr) {
        while (utlListRemoveFirst(lsa->sourceList) != 0) {
        }
        utlListDestroy(lsa->sourceList);
        lsa->sourceList = nullptr;
    }
}

// The routes still on the source list of an LSA that goes no longer count
// against their protocol's redistribution limit.
void sourceCountsDrop_f(const ospfLsaT *lsa)
{
    if (lsa->sourceList == nullptr)
        return;
    utlListIterT iter{};
    if (utlListIterInit(&iter, lsa->sourceList) != 0)
        return;
    while (utlListIterValid(&iter)) {
        const auto *route = reinterpret_cast<const ipRouteT *>(utlListIterNext(&iter));
        if (route != nullptr)
            ospfRedistributeCountDecrement(route->protocol);
    }
}

// Events and queued transmissions that refer to the record.
void dropReferences_f(ospfLsaT *lsa)
{
    ospfEventCancel(OSPF_EV_REFRESHLSA, reinterpret_cast<uintptr_t>(lsa), ospfLsaRefreshEvent);
    ospfEventCancel(OSPF_EV_LSAUPDATE, reinterpret_cast<uintptr_t>(lsa), ospfLsaRefreshEvent);
    ospfFloodPendCancelLsa(lsa);
}

// Replaces the present instance by the new record: everything the present
// one held moves over or is let go, then it is freed.
void replace_f(ospfLsdbTableT *table, ospfAreaT *area, ospfLsaT *present, ospfLsaT *lsa)
{
    ospfNrlRemoveLsa(area, present);
    countSubtract_f(countsOf_f(area, ospfLsaTypeGet(present)), present);
    if (lsa->sourceList == nullptr) {
        lsa->sourceList = present->sourceList;
        present->sourceList = nullptr;
    }
    sourceListDestroy_f(present);
    lsa->withdrawn = present->withdrawn;
    if (dcClear_f(present)) {
        ospfLsaDcCount(area, present, 0);
    }
    dropReferences_f(present);
    ospfLsdbSwap(table, present, lsa);
    ospfLsaFree(present);
}

// A changed instance drives the part of the route calculation it feeds.
void changedTrigger_f(ospfAreaT *area, ospfLsaT *lsa)
{
    switch (ospfLsaTypeGet(lsa)) {
    case OSPF_LSA_ROUTER:
    case OSPF_LSA_NETWORK:
        ospfSpfSchedule();
        break;
    case OSPF_LSA_SUMMARY:
    case OSPF_LSA_AS_SUMMARY:
        ospfSummaryLsaChanged(area, lsa);
        break;
    case OSPF_LSA_AS_EXTERNAL:
    case OSPF_LSA_NSSA:
        if (ospfLsaLengthGet(lsa) >= OSPF_EXT_OFF_MASK + 4) {
            const uint32_t mask = ipGet32(ospfLsaData(lsa) + OSPF_EXT_OFF_MASK);
            ospfExternalRoutes(ospfLsaIdGet(lsa) & mask, mask, lsa, 0, 1);
        }
        break;
    default:
        break;
    }
}

}  // namespace

uint32_t ospfLsaLookupOwn(ospfAreaT *area, uint32_t type, uint32_t lsId, uint32_t mask, ospfLsaT **found)
{
    return ospfLsaLookupOwnFor(area, type, lsId, mask, ospf_g.cfg.routerId, found);
}

uint32_t ospfLsaInstall(ospfAreaT *area, ospfLsaT *lsa)
{
    uint32_t type = ospfLsaTypeGet(lsa);
    if (type == OSPF_LSA_AS_EXTERNAL) {
        area = nullptr;
    }
    ospfLsdbTableT *table = ospfLsdbTableOf(area, type);
    if (table == nullptr || type != lsa->kind) {
        return 1;
    }
    uint32_t lsId = ospfLsaIdGet(lsa);
    uint32_t advRtr = ospfLsaAdvRtrGet(lsa);
    ospfLsaT *present = ospfLsdbFind(table, lsId, advRtr);
    if (present == lsa) {
        return 0;  // installed already: replacing it by itself would free it
    }
    bool own = advRtr == ospf_g.cfg.routerId;
    if (own) {
        ospfLog(OSPF_LOG_LSA_NEW_INSTANCE, 2, "New instance %s LSA %I: router ID: %I", ospfLsaTypeName(type), lsId, 0u,
                advRtr, 0u);
    }
    // A new key takes its index entry first: without memory nothing has changed yet.
    if (present == nullptr && ospfLsdbLink(table, lsa) != 0) {
        return 1;
    }
    lsa->area = area;
    const bool changed = present == nullptr || !unchanged_f(lsa, present);
    if (present != nullptr) {
        if (unchanged_f(lsa, present) && (type != OSPF_LSA_AS_EXTERNAL || present->route != nullptr)) {
            lsa->route = present->route;
        }
        replace_f(table, area, present, lsa);
    } else {
        lsa->withdrawn = 0;
    }
    if (dcClear_f(lsa)) {
        ospfLsaDcCount(area, lsa, 1);
    }
    countAdd_f(countsOf_f(area, type), lsa);
    if (own) {
        ospfLsdb_g.originatedCount++;
    } else {
        ospfLsdb_g.receivedCount++;
    }
    if (changed) {
        changedTrigger_f(area, lsa);
    }
    return 0;
}

void ospfLsaRemove(ospfLsaT *lsa)
{
    uint32_t type = ospfLsaTypeGet(lsa);
    ospfAreaT *area = type == OSPF_LSA_AS_EXTERNAL ? nullptr : lsa->area;
    ospfLsdbTableT *table = ospfLsdbTableOf(area, type);
    countSubtract_f(countsOf_f(area, type), lsa);
    ospfLog(OSPF_LOG_LSA_MAXAGE_FLUSHED, 4, "Max age %s LSA %I flushed: router ID: %I", ospfLsaTypeName(type),
            ospfLsaIdGet(lsa), 0u, ospfLsaAdvRtrGet(lsa), 0u);
    dropReferences_f(lsa);
    ospfNrlRemoveLsa(area, lsa);
    sourceCountsDrop_f(lsa);
    sourceListDestroy_f(lsa);
    if (dcClear_f(lsa)) {
        ospfLsaDcCount(area, lsa, 0);
    }
    if (table != nullptr) {
        ospfLsdbUnlink(table, lsa);
    }
    ospfLsaFree(lsa);
    // Routes refused while it stood (a redistribution limit, an equal
    // route) may take its place now.
    if (type == OSPF_LSA_SUMMARY || type == OSPF_LSA_AS_SUMMARY || type == OSPF_LSA_AS_EXTERNAL ||
        type == OSPF_LSA_NSSA)
        ospfRouteTableTraverseSchedule(type);
}

void ospfLsaFlush(ospfLsaT *lsa, ospfAreaT *area)
{
    uint32_t floodedBack = 0;
    lsa->route = nullptr;
    // The instance being flushed replaces the one the neighbours still have
    // to acknowledge: one entry per neighbour, cleared by the acknowledgement
    // of the MaxAge copy.
    ospfNrlRemoveLsa(area, lsa);
    ospfLsaAgeSet(lsa, OSPF_LSA_MAX_AGE);
    lsa->unchanged = 0;
    ospfFloodLsa(area, nullptr, lsa, &floodedBack, nullptr);
    ospfEventCancel(OSPF_EV_REFRESHLSA, reinterpret_cast<uintptr_t>(lsa), ospfLsaRefreshEvent);
}

void ospfLsaDcCount(ospfAreaT *area, const ospfLsaT *lsa, uint32_t add)
{
    if (!dcClear_f(lsa)) {
        return;
    }
    uint32_t *counter = nullptr;
    if (area == nullptr) {
        counter = &ospfLsdb_g.externalCounts.dcClearCount;
    } else if (ospfLsaTypeGet(lsa) == OSPF_LSA_AS_SUMMARY && ospfLsaLengthGet(lsa) >= OSPF_SUM_LEN &&
               (ipGet32(ospfLsaData(lsa) + OSPF_SUM_OFF_METRIC) & OSPF_LS_INFINITY) == OSPF_LS_INFINITY) {
        counter = &area->lsdbCounts.indicationCount;
        if (ospfLsaIdGet(lsa) == ospf_g.cfg.routerId) {
            area->lsdbCounts.ownIndication = add;
        }
    } else {
        counter = &area->lsdbCounts.dcClearCount;
    }
    if (add != 0) {
        (*counter)++;
    } else if (*counter != 0) {
        (*counter)--;
    }
}

void ospfLsdbClear()
{
    for (ospfLsaT *&head : ospfLsdb_g.external.buckets) {
        while (head != nullptr) {
            ospfLsaRemove(head);
        }
    }
    ospfLsdb_g.externalCounts = {};
}

void ospfLsdbCountersClear()
{
    ospfLsdb_g.originatedCount = 0;
    ospfLsdb_g.receivedCount = 0;
}

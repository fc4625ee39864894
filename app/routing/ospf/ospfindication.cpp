// Demand-circuit indication-LSAs: a border router tells areas whose routers
// all support demand circuits that another area holds routers that do not.
#include "ospfflood.h"

#include "ospfarea.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospforigint.h"

namespace {

constexpr uint32_t METRIC_MASK = 0xFFFFFF;

bool isIndication(const ospfLsaT *lsa)
{
    return (ospfLsaOptionsGet(lsa) & OSPF_OPT_DC) == 0 &&
           (ipGet32(ospfLsaData(lsa) + OSPF_SUM_OFF_METRIC) & METRIC_MASK) == OSPF_LS_INFINITY;
}

// Whether an indication-LSA of a router ID at least this router's is in the area.
bool higherIndicationPresent(ospfAreaT *area)
{
    ospfLsdbTableT *table = ospfLsdbTableOf(area, OSPF_LSA_AS_SUMMARY);
    if (table == nullptr)
        return false;
    for (const ospfLsaT *bucket : table->buckets)
        for (const ospfLsaT *lsa = bucket; lsa != nullptr; lsa = lsa->bucketNext)
            if (isIndication(lsa) && ospfLsaIdGet(lsa) >= ospf_g.cfg.routerId)
                return true;
    return false;
}

bool needsIndication(ospfAreaT *area)
{
    if (ospfAreaIsStub(area) != 0 || area->lsdbCounts.dcClearCount != 0)
        return false;
    return area->lsdbCounts.indicationCount == 0 || !higherIndicationPresent(area);
}

// Whether a non-backbone area holds routers without demand-circuit support.
bool holdsNonDemandRouters(const ospfAreaT *area)
{
    const uint32_t others = area->lsdbCounts.indicationCount - (area->lsdbCounts.ownIndication != 0 ? 1 : 0);
    return area->cfg.areaId != OSPF_AREA_BACKBONE && (area->lsdbCounts.dcClearCount != 0 || others != 0);
}

void originate(ospfAreaT *area)
{
    const uint32_t routerId = ospf_g.cfg.routerId;
    uint8_t body[OSPF_SUM_LEN - OSPF_LSA_HDR_LEN];
    ipPut32(body, 0);
    ipPut32(body + 4, OSPF_LS_INFINITY);
    const ospfOrigT orig{area,
                         ospfLsaLookup(area, OSPF_LSA_AS_SUMMARY, routerId, routerId),
                         OSPF_LSA_AS_SUMMARY,
                         routerId,
                         static_cast<uint8_t>(ospfAreaOptionsGet(area) & ~OSPF_OPT_DC),
                         body,
                         sizeof(body),
                         nullptr,
                         nullptr,
                         1};
    uint32_t flooded = 0;
    ospfLsaOriginate(orig, &flooded);
}

}  // namespace

void ospfIndicationLsaCheck()
{
    if (ospfLsdb_g.externalCounts.dcClearCount != 0 || ospfAreaActivity_g.areaBorder != OSPF_ACTIVITY_YES)
        return;
    for (const ospfAreaT *source = ospfAreaList_g; source != nullptr; source = source->next) {
        if (source->active != 1 || !holdsNonDemandRouters(source))
            continue;
        for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next)
            if (area != source && area->active == 1 && (ospfAreaOptionsGet(area) & OSPF_OPT_E) != 0 &&
                needsIndication(area))
                originate(area);
    }
}

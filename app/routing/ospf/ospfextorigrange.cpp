// The flush of what an area range originated: its summary-LSA in every area
// and its NSSA LSA in every NSSA.
#include "ospfext.h"

#include "ospfarea.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfrange.h"
#include "ospfredist.h"
#include "utllist.h"

namespace {

// Flushes this router's LSA of the range in the area, its sources let go;
// 1 when there was a live one.
uint32_t flushOne(ospfAreaT *area, uint32_t type, const ospfRangeT *range)
{
    ospfLsaT *lsa = nullptr;
    ospfLsaLookupOwn(area, type, range->cfg.address, range->cfg.mask, &lsa);
    if (lsa == nullptr || ospfLsaAgeOf(ospfLsaAgeGet(lsa)) >= OSPF_LSA_MAX_AGE)
        return 0;
    if (ospfDebugOn(OSPF_DEBUG_NSSA))
        ospfDebugPrint("\r\nNSSA DEBUG: ospfLsaRangeFlush maxage LSA:%I Area:%I range:%I", ospfLsaIdGet(lsa), 0,
                       area->cfg.areaId, 0, range->cfg.address, 0);
    if (type == OSPF_LSA_NSSA) {
        while (ipRouteT *source = ospfLsaExternalSrcFirst(lsa))
            ospfLsaExternalSrcDel(lsa, source);
    } else if (lsa->sourceList != nullptr) {
        while (utlListRemoveFirst(lsa->sourceList) != 0) {
        }
    }
    ospfLsaFlush(lsa, area);
    return 1;
}

}  // namespace

uint32_t ospfLsaRangeFlush(ospfRangeT *range)
{
    if (range == nullptr)
        return 0;
    uint32_t flushed = 0;
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr; area = area->next) {
        flushed += flushOne(area, OSPF_LSA_SUMMARY, range);
        if (ospfAreaIsNssa(area) != 0)
            flushed += flushOne(area, OSPF_LSA_NSSA, range);
    }
    // The routes the range summarised are summarised again, now without it.
    ospfRouteTableTraverseSchedule(OSPF_LSA_SUMMARY);
    return flushed;
}

// Area records: defaults, creation, deletion, clearing, configuration merge
// and check, and the small questions other OSPF code asks of an area.
#include <cstring>

#include "mono.h"
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospfflood.h"
#include "ospfmain.h"
#include "ospfrange.h"
#include "ospfroute.h"
#include "ospfspf.h"
#include "utlfree.h"
#include "utlmsg.h"

ospfAreaT *ospfAreaList_g = nullptr;
uint32_t ospfAreaCount_g = 0;

namespace {

constexpr const char *ASSERT_FILE = "ospfarea";
constexpr uint32_t DEFAULT_STUB_METRIC = 1;

// The LS types an area keeps tables for.
constexpr uint32_t AREA_TYPES[] = {OSPF_LSA_ROUTER, OSPF_LSA_NETWORK, OSPF_LSA_SUMMARY, OSPF_LSA_AS_SUMMARY,
                                   OSPF_LSA_NSSA};

uint32_t rangeMaskOrder_f(uintptr_t key, uintptr_t item)
{
    uint32_t a = reinterpret_cast<const ospfRangeT *>(key)->cfg.mask;
    uint32_t b = reinterpret_cast<const ospfRangeT *>(item)->cfg.mask;
    return a > b ? UTL_LIST_ORDER_AFTER : a == b ? UTL_LIST_ORDER_EQUAL : UTL_LIST_ORDER_BEFORE;
}

void listDestroy_f(utlListT *list)
{
    if (*list != nullptr) {
        while (utlListRemoveFirst(*list) != 0) {
        }
        utlListDestroy(*list);
        *list = nullptr;
    }
}

void areaRelease_f(ospfAreaT *area)
{
    utlTimerStop(&area->stabilityTimer);
    listDestroy_f(&area->bdrRoutes);
    listDestroy_f(&area->workFifo);
    listDestroy_f(&area->workFifoEq);
    listDestroy_f(&area->rangesByMask);
    for (ospfLsdbTableT *&table : area->lsdb) {
        ospfLsdbTableFree(table);
        table = nullptr;
    }
    area->tag = 0;
    utlPoolFree(&ospf_g.pools[OSPF_POOL_AREA], area);
}

// Lists, tables and the stability timer of a new record; false when memory ran out.
bool areaInit_f(ospfAreaT *area)
{
    area->tag = OSPF_AREA_TAG;
    utlTimerInit(&area->stabilityTimer, UTL_TIMER_TICK_1S, ospfAreaNssaStabIntTimerHandler,
                 reinterpret_cast<uintptr_t>(area));
    utlTimerTimeoutSet(&area->stabilityTimer, OSPF_NSSA_STABILITY_DEFAULT);
    area->workFifo = utlListCreate(UTL_LIST_FRONT, nullptr, nullptr);
    area->workFifoEq = utlListCreate(UTL_LIST_FRONT, utlListMatchDefault, nullptr);
    area->rangesByMask = utlListCreate(UTL_LIST_SORTED, nullptr, rangeMaskOrder_f);
    area->bdrRoutes = ospfBorderRouteListCreate();
    if (area->workFifo == nullptr || area->workFifoEq == nullptr || area->rangesByMask == nullptr ||
        area->bdrRoutes == nullptr) {
        return false;
    }
    for (uint32_t type : AREA_TYPES) {
        area->lsdb[type] = ospfLsdbTableAlloc();
        if (area->lsdb[type] == nullptr) {
            return false;
        }
    }
    ospfAreaCountersClear(area);
    return true;
}

void listInsert_f(ospfAreaT *area)
{
    ospfAreaT **link = &ospfAreaList_g;
    while (*link != nullptr && (*link)->cfg.areaId < area->cfg.areaId) {
        link = &(*link)->next;
    }
    area->next = *link;
    *link = area;
}

template <typename T>
bool copyIfChanged_f(T *field, T value)
{
    if (*field == value) {
        return false;
    }
    *field = value;
    return true;
}

}  // namespace

ospfAreaT *ospfAreaCheck(ospfAreaT *area)
{
    if (area == nullptr || area->tag != OSPF_AREA_TAG) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, ASSERT_FILE, __LINE__);
    }
    return area;
}

uint32_t ospfAreaIsNssa(const ospfAreaT *area) { return area->cfg.nssa == 1 ? 1 : 0; }

uint32_t ospfAreaIsStub(const ospfAreaT *area)
{
    return area->cfg.importExternal != OSPF_AREA_IMPORT_EXTERNAL && ospfAreaIsNssa(area) == 0 ? 1 : 0;
}

uint8_t ospfAreaOptionsGet(const ospfAreaT *area)
{
    if (ospfAreaIsNssa(area) != 0) {
        return OSPF_OPT_NP;
    }
    return area->cfg.importExternal == OSPF_AREA_IMPORT_EXTERNAL ? OSPF_OPT_E : 0;
}

ospfAreaT *ospfAreaFind(uint32_t areaId)
{
    for (ospfAreaT *area = ospfAreaList_g; area != nullptr && area->cfg.areaId <= areaId; area = area->next) {
        if (area->cfg.areaId == areaId) {
            return area;
        }
    }
    return nullptr;
}

void ospfAreaCfgDefaults(ospfAreaCfgT *cfg, uint32_t mode)
{
    if (mode != OSPF_AREA_MODE_CMD && mode != OSPF_AREA_MODE_AGENT) {
        monoAppAssertFail(MONO_APP_ASSERT_FATAL, ASSERT_FILE, __LINE__);
    }
    *cfg = {};
    cfg->rowStatus = mode == OSPF_AREA_MODE_CMD ? OSPF_ROW_ACTIVE : OSPF_ROW_NOT_READY;
    cfg->stubMetric = DEFAULT_STUB_METRIC;
    cfg->authType = OSPF_AUTH_NONE;
    cfg->importExternal = OSPF_AREA_IMPORT_NO_EXTERNAL;
    cfg->summary = OSPF_AREA_SUMMARY_NONE;
    cfg->translatorRole = OSPF_NSSA_ROLE_CANDIDATE;
    cfg->stabilityInterval = OSPF_NSSA_STABILITY_DEFAULT;
}

uint32_t ospfAreaAdd(ospfAreaT **result, const ospfAreaCfgT *cfg, uint32_t mode)
{
    *result = nullptr;
    if (ospfAreaFind(cfg->areaId) != nullptr) {
        return OSPF_AREA_ADD_EXISTS;
    }
    if (ospfAreaCount_g >= OSPF_AREA_MAX) {
        return OSPF_AREA_ADD_FULL;
    }
    auto *area = static_cast<ospfAreaT *>(utlPoolAlloc(&ospf_g.pools[OSPF_POOL_AREA], sizeof(ospfAreaT)));
    if (area == nullptr) {
        return OSPF_AREA_ADD_NO_MEMORY;
    }
    utlLinkT links = area->poolLinks;
    std::memset(static_cast<void *>(area), 0, sizeof(ospfAreaT));
    area->poolLinks = links;
    if (!areaInit_f(area)) {
        areaRelease_f(area);
        return OSPF_AREA_ADD_NO_MEMORY;
    }
    ospfAreaCfgDefaults(&area->cfg, mode);
    area->cfg = *cfg;
    // The timer runs for the interval the area was given, not the default.
    utlTimerTimeoutSet(&area->stabilityTimer, area->cfg.stabilityInterval);
    ospf_g.bytesInUse += OSPF_AREA_BYTES;
    listInsert_f(area);
    ospfAreaCount_g++;
    *result = area;
    return OSPF_AREA_ADD_OK;
}

uint32_t ospfAreaDelete(ospfAreaT *area)
{
    ospfAreaCheck(area);
    ospfDefaultSummaryWithdraw(area);
    // A database left behind would keep records pointing at the freed area.
    ospfAreaClear(area);
    for (ospfAreaT **link = &ospfAreaList_g; *link != nullptr; link = &(*link)->next) {
        if (*link == area) {
            *link = area->next;
            break;
        }
    }
    areaRelease_f(area);
    ospf_g.bytesInUse -= OSPF_AREA_BYTES;
    ospfAreaCount_g--;
    return 0;
}

void ospfAreaClear(ospfAreaT *area)
{
    ospfAreaCheck(area);
    ospfBorderRoutesAreaClear(area);
    ospfSpfAreaRelease(area);
    for (uint32_t type : AREA_TYPES) {
        ospfLsdbTableT *table = area->lsdb[type];
        for (ospfLsaT *&head : table->buckets) {
            while (head != nullptr) {
                ospfLsaRemove(head);
            }
        }
    }
}

int32_t ospfAreaCfgMerge(ospfAreaCfgT *cfg, const ospfAreaCfgT *tmpl, uint32_t mask)
{
    int32_t result = 0;
    if ((mask & OSPF_AREA_CHG_STUBMETRIC) != 0 && copyIfChanged_f(&cfg->stubMetric, tmpl->stubMetric)) {
        result = 2;
    }
    if ((mask & OSPF_AREA_CHG_AUTHENTICATION) != 0) {
        cfg->authType = tmpl->authType;
    }
    if ((mask & OSPF_AREA_CHG_STUBAREA) != 0 &&
        (cfg->importExternal != tmpl->importExternal || cfg->nssa != tmpl->nssa)) {
        cfg->importExternal = tmpl->importExternal;
        cfg->nssa = tmpl->nssa;
        result = OSPF_AREA_MERGE_RESTART;
    }
    if ((mask & OSPF_AREA_CHG_SUMMARY) != 0 && copyIfChanged_f(&cfg->summary, tmpl->summary)) {
        result = OSPF_AREA_MERGE_RESTART;
    }
    if ((mask & OSPF_AREA_CHG_NSSATRANSLATOR) != 0 && copyIfChanged_f(&cfg->translatorRole, tmpl->translatorRole)) {
        result |= OSPF_AREA_CHG_NSSATRANSLATOR;
    }
    if ((mask & OSPF_AREA_CHG_NSSASTABILITY) != 0 &&
        copyIfChanged_f(&cfg->stabilityInterval, tmpl->stabilityInterval)) {
        result |= OSPF_AREA_CHG_NSSASTABILITY;
    }
    return result;
}

uint32_t ospfAreaCfgCheck(utlPrintHandleT output, const ospfAreaCfgT *cfg)
{
    if (cfg->areaId != OSPF_AREA_BACKBONE) {
        return 0;
    }
    if (cfg->importExternal == OSPF_AREA_IMPORT_EXTERNAL && cfg->nssa != 1 && cfg->summary == OSPF_AREA_SUMMARY_SEND) {
        return 0;
    }
    ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_BACKBONE_NOT_STUB);
    return OSPF_AREA_CHECK_FAILED;
}

void ospfAreaCountersClear(ospfAreaT *area) { area->spfRunCount = 0; }

uint32_t ospfAreaHasRoom(uint32_t areaId)
{
    const ospfAreaT *area = ospfAreaFind(areaId);
    if (area == nullptr) {
        return 1;
    }
    uint32_t members = area->ifCount + area->hostCount;
    return members < OSPF_AREA_MEMBERS_MAX ? 1 : 0;
}

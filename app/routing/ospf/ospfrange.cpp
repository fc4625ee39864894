// Area ranges: lookups, defaults, creation, deletion, the check and the
// change of a range.
#include "ospfrange.h"

#include "ipgutl.h"
#include "ospfarea.h"
#include "ospfcmd.h"
#include "ospfflood.h"
#include "ospfinter.h"
#include "ospfmain.h"
#include "ospfrangeint.h"
#include "ospfstart.h"
#include "utlmsg.h"

ospfRangeT *ospfRangeList_g = nullptr;
utlPoolT ospfRangePool_g{};

namespace {

ospfRangeT *firstInPool()
{
    return reinterpret_cast<ospfRangeT *>(ospfRangePool_g.inUse);
}

ospfRangeT *nextInPool(ospfRangeT *range)
{
    return reinterpret_cast<ospfRangeT *>(range->poolLinks.next);
}

// Two networks overlap when their address intervals intersect.
bool overlaps(const ospfRangeCfgT &a, const ospfRangeCfgT &b)
{
    return ipRangesOverlap(&a.address, &a.mask, &b.address, &b.mask) != 0;
}

}  // namespace

uint32_t ospfRangesRunning() { return ospf_g.runState == OSPF_RUN_RUNNING ? 1 : 0; }

uint32_t ospfRangeDetach(ospfRangeT *range)
{
    return range->area == nullptr || ospfRangeStop(range) != 0 ? 1 : 0;
}

void ospfRangeInit()
{
    ospfHostList_g = nullptr;
    ospfRangeList_g = nullptr;
    ospfSummaryAddrList_g = nullptr;
    utlPoolInit(&ospfHostPool_g);
    utlPoolInit(&ospfRangePool_g);
    utlPoolInit(&ospfSummaryAddrPool_g);
}

ospfRangeT *ospfRangeFindCovering(uint32_t address)
{
    for (ospfRangeT *range = firstInPool(); range != nullptr; range = nextInPool(range))
        if (ospfNetContains(range->cfg.address, range->cfg.mask, address))
            return range;
    return nullptr;
}

ospfRangeT *ospfRangeFindByTemplate(const ospfRangeCfgT *tmpl)
{
    return ospfRangeFindCovering(tmpl->address);
}

ospfRangeT *ospfRangeFind(uint32_t areaId, uint32_t address)
{
    for (ospfRangeT *range = firstInPool(); range != nullptr; range = nextInPool(range))
        if (range->cfg.areaId == areaId && range->cfg.address == address)
            return range;
    return nullptr;
}

void ospfRangeCfgDefaults(ospfRangeCfgT *cfg, uint32_t mode)
{
    *cfg = ospfRangeCfgT{};
    cfg->rowStatus = mode == 0 ? OSPF_ROW_ACTIVE : OSPF_ROW_NOT_READY;
    cfg->effect = OSPF_RANGE_ADVERTISE;
}

uint32_t ospfRangeAdd(ospfRangeT **result, const ospfRangeCfgT *tmpl, uint32_t mode)
{
    (void)mode;
    if (ospfRangeT *existing = ospfRangeFindByTemplate(tmpl); existing != nullptr) {
        *result = existing;
        return OSPF_ADD_EXISTS;
    }
    auto *range = static_cast<ospfRangeT *>(utlPoolAlloc(&ospfRangePool_g, sizeof(ospfRangeT)));
    if (range == nullptr)
        return OSPF_ADD_NO_MEMORY;
    utlLinkT links = range->poolLinks;
    *range = ospfRangeT{};
    range->poolLinks = links;
    range->cfg = *tmpl;
    ospfSortedInsert(&ospfRangeList_g, range,
                     [](const ospfRangeT *a, const ospfRangeT *b) { return a->cfg.address < b->cfg.address; });
    ospf_g.bytesInUse += OSPF_RANGE_BYTES;
    *result = range;
    return OSPF_ADD_OK;
}

uint32_t ospfRangeDelete(ospfRangeT *range)
{
    ospfListRemove(reinterpret_cast<void **>(&ospfRangeList_g), range);
    utlPoolFree(&ospfRangePool_g, range);
    ospf_g.bytesInUse -= OSPF_RANGE_BYTES;
    return 0;
}

uint32_t ospfRangePurgeAll() { return ospfPurgeAll(&ospfRangeList_g, ospfRangeDelete); }

uint32_t ospfRangeAddressCheck(uint32_t output, uint32_t address, uint32_t mask)
{
    uint32_t number = 0;
    if (address == 0 || address == 0xFFFFFFFF)
        number = OSPF_MSG_RANGE_BAD_ADDRESS;
    else if (ipMaskIsValid(mask) == 0)
        number = OSPF_MSG_RANGE_BAD_MASK;
    else if ((address & ~mask) != 0)
        number = OSPF_MSG_RANGE_BASE_MASK;
    if (number == 0)
        return 0;
    ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, number);
    return OSPF_CHECK_FAILED;
}

uint32_t ospfRangeCfgCheck(uint32_t output, const ospfRangeCfgT *tmpl, const ospfRangeT *skip)
{
    if (ospfRangeAddressCheck(output, tmpl->address, tmpl->mask) != 0)
        return OSPF_CHECK_FAILED;
    if (ospfAreaFind(tmpl->areaId) == nullptr) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_RANGE_NO_AREA);
        return OSPF_CHECK_FAILED;
    }
    for (const ospfRangeT *range = ospfRangeList_g; range != nullptr; range = range->next) {
        if (range != skip && overlaps(range->cfg, *tmpl)) {
            ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_RANGE_OVERLAP);
            return OSPF_CHECK_FAILED;
        }
    }
    return 0;
}

int32_t ospfRangeCfgMerge(ospfRangeCfgT *cfg, const ospfRangeCfgT *tmpl, uint32_t mask)
{
    int32_t result = 0;
    if ((mask & OSPF_RANGE_CHANGE_AREA) != 0 && cfg->areaId != tmpl->areaId) {
        cfg->areaId = tmpl->areaId;
        result = -1;
    }
    if ((mask & OSPF_RANGE_CHANGE_MASK) != 0 && cfg->mask != tmpl->mask) {
        cfg->mask = tmpl->mask;
        result = -1;
    }
    if ((mask & OSPF_RANGE_CHANGE_EFFECT) != 0 && cfg->effect != tmpl->effect) {
        cfg->effect = tmpl->effect;
        if (result != -1)
            result |= static_cast<int32_t>(OSPF_RANGE_CHANGE_EFFECT);
    }
    return result;
}

uint32_t ospfRangeChange(uint32_t output, const ospfRangeCfgT *tmpl, uint32_t mask)
{
    ospfRangeT *range = ospfRangeFindByTemplate(tmpl);
    if (range == nullptr || range->cfg.address != tmpl->address) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_DOES_NOT_EXIST, "RANGE");
        return 0;
    }
    ospfRangeCfgT copy = range->cfg;
    const int32_t merged = ospfRangeCfgMerge(&copy, tmpl, mask);
    if (ospfRangeCfgCheck(output, &copy, range) != 0)
        return 0;
    if (merged == -1 && ospfRangeDetach(range) == 0) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_CANNOT_SHUTDOWN, "RANGE");
        return 0;
    }
    range->cfg = copy;
    if (merged == -1) {
        if (ospfRangesRunning() != 0 && ospfRangeStart(range, range->cfg.areaId, ospfIsEnabled()) == 0) {
            ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_DID_NOT_START, "RANGE");
            return 0;
        }
    } else if ((merged & static_cast<int32_t>(OSPF_RANGE_CHANGE_EFFECT)) != 0) {
        ospfSummariesRemakeAll();
    }
    return 1;
}

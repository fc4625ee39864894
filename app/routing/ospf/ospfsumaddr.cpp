// Summary addresses: lookups, defaults, creation, deletion, the check, the
// change, and start and stop.
#include "ospfrange.h"

#include "ipgutl.h"
#include "ospfcmd.h"
#include "ospfmain.h"
#include "ospfrangeint.h"
#include "ospfstart.h"
#include "utlmsg.h"

ospfSummaryAddrT *ospfSummaryAddrList_g = nullptr;
utlPoolT ospfSummaryAddrPool_g{};

ospfSummaryAddrT *ospfSummaryAddrFindCovering(uint32_t address)
{
    for (auto *link = ospfSummaryAddrPool_g.inUse; link != nullptr; link = link->next) {
        auto *summary = reinterpret_cast<ospfSummaryAddrT *>(link);
        if (ospfNetContains(summary->cfg.address, summary->cfg.mask, address))
            return summary;
    }
    return nullptr;
}

ospfSummaryAddrT *ospfSummaryAddrFindByTemplate(const ospfSummaryAddrCfgT *tmpl)
{
    return ospfSummaryAddrFindCovering(tmpl->address);
}

void ospfSummaryAddrCfgDefaults(ospfSummaryAddrCfgT *cfg, uint32_t mode)
{
    (void)mode;
    *cfg = ospfSummaryAddrCfgT{};
    cfg->advertise = 1;
}

uint32_t ospfSummaryAddrAdd(ospfSummaryAddrT **result, const ospfSummaryAddrCfgT *tmpl, uint32_t mode)
{
    (void)mode;
    if (ospfSummaryAddrT *existing = ospfSummaryAddrFindByTemplate(tmpl); existing != nullptr) {
        *result = existing;
        return OSPF_ADD_EXISTS;
    }
    auto *summary =
        static_cast<ospfSummaryAddrT *>(utlPoolAlloc(&ospfSummaryAddrPool_g, sizeof(ospfSummaryAddrT)));
    if (summary == nullptr)
        return OSPF_ADD_NO_MEMORY;
    utlLinkT links = summary->poolLinks;
    *summary = ospfSummaryAddrT{};
    summary->poolLinks = links;
    summary->cfg = *tmpl;
    summary->activeState = OSPF_SUMMARY_ADDR_INACTIVE;
    ospfSortedInsert(&ospfSummaryAddrList_g, summary, [](const ospfSummaryAddrT *a, const ospfSummaryAddrT *b) {
        return a->cfg.address < b->cfg.address;
    });
    ospf_g.bytesInUse += OSPF_SUMMARY_ADDR_BYTES;
    *result = summary;
    return OSPF_ADD_OK;
}

uint32_t ospfSummaryAddrDelete(ospfSummaryAddrT *summary)
{
    ospfListRemove(reinterpret_cast<void **>(&ospfSummaryAddrList_g), summary);
    utlPoolFree(&ospfSummaryAddrPool_g, summary);
    ospf_g.bytesInUse -= OSPF_SUMMARY_ADDR_BYTES;
    return 0;
}

uint32_t ospfSummaryAddrPurgeAll() { return ospfPurgeAll(&ospfSummaryAddrList_g, ospfSummaryAddrDelete); }

// The range check's address, mask and overlap steps against the other
// summary addresses; the texts name RANGE.
uint32_t ospfSummaryAddrCfgCheck(uint32_t output, const ospfSummaryAddrCfgT *tmpl, const ospfSummaryAddrT *skip)
{
    if (ospfRangeAddressCheck(output, tmpl->address, tmpl->mask) != 0)
        return OSPF_CHECK_FAILED;
    for (const ospfSummaryAddrT *other = ospfSummaryAddrList_g; other != nullptr; other = other->next) {
        if (other != skip &&
            ipRangesOverlap(&other->cfg.address, &other->cfg.mask, &tmpl->address, &tmpl->mask) != 0) {
            ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_RANGE_OVERLAP);
            return OSPF_CHECK_FAILED;
        }
    }
    return 0;
}

int32_t ospfSummaryAddrCfgMerge(ospfSummaryAddrCfgT *cfg, const ospfSummaryAddrCfgT *tmpl, uint32_t mask)
{
    if ((mask & OSPF_SUMADDR_CHANGE_MASK) != 0)
        cfg->mask = tmpl->mask;
    if ((mask & OSPF_SUMADDR_CHANGE_ADVERTISE) != 0)
        cfg->advertise = tmpl->advertise;
    if ((mask & OSPF_SUMADDR_CHANGE_TAG) != 0)
        cfg->tag = tmpl->tag;
    return 0;
}

uint32_t ospfSummaryAddrChange(uint32_t output, const ospfSummaryAddrCfgT *tmpl, uint32_t mask)
{
    ospfSummaryAddrT *summary = ospfSummaryAddrFindByTemplate(tmpl);
    if (summary == nullptr || summary->cfg.address != tmpl->address) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_DOES_NOT_EXIST, "SUMMARYADDRESS");
        return 0;
    }
    ospfSummaryAddrCfgT copy = summary->cfg;
    ospfSummaryAddrCfgMerge(&copy, tmpl, mask);
    if (ospfSummaryAddrCfgCheck(output, &copy, summary) != 0)
        return 0;
    if (ospfSummaryAddrStop(summary) == 0) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_CANNOT_SHUTDOWN, "SUMMARYADDRESS");
        return 0;
    }
    summary->cfg = copy;
    if (ospfSummaryAddrStart(summary, ospfIsEnabled()) == 0) {
        ospfCmdMsg(output, UTL_MSG_SEVERITY_ERROR, OSPF_MSG_DID_NOT_START, "SUMMARYADDRESS");
        return 0;
    }
    return 1;
}

// The routes a summary address covers become sources of external LSAs only
// through redistribution; until OSPF redistributes, starting and stopping a
// summary address changes its state alone.
uint32_t ospfSummaryAddrStart(ospfSummaryAddrT *summary, uint32_t enabled)
{
    if (enabled == 0)
        return 1;
    summary->activeState = OSPF_SUMMARY_ADDR_ACTIVE;
    return 1;
}

uint32_t ospfSummaryAddrStop(ospfSummaryAddrT *summary)
{
    summary->activeState = OSPF_SUMMARY_ADDR_INACTIVE;
    return 1;
}

// A rule-block delete's work records and usage counts: each chain's PCL,
// each rule counted out of its profile, a field whose last rule goes leaving
// the profile's match information (the fields behind it moving down), and
// a profile whose last rule goes marked as emptied. A count never falls
// below zero: a rule the database did not count frees nothing.
#include "switrace.h"
#include "swmxpclmdelint.h"
#include "swmxpclmint.h"

namespace {

// Lowers a counter; true when this rule was the last one it counted.
bool countDown_f(uint16_t *count)
{
    if (*count == 0)
        return false;
    return --*count == 0;
}

// Takes slot s out of packet type t of profile p: the slots behind it move
// down with their counters and the last slot becomes free.
void slotRemove_f(swmxPclBlockDeleteT &del, uint32_t p, uint32_t t, uint32_t s)
{
    pclMatchFieldT *slots = del.inUse[p][t];
    uint16_t *counts = del.usage[p].numRulesPerField[t];
    for (; s + 1 < SWMX_PCL_MAX_MATCH_FIELDS; ++s) {
        slots[s] = slots[s + 1];
        counts[s] = counts[s + 1];
    }
    slots[s] = pclMatchFieldT{};
    counts[s] = 0;
}

int32_t fieldRelease_f(swmxPclBlockDeleteT &del, uint32_t p, uint32_t t, const pclMatchFieldT &field)
{
    const pclMatchFieldT *slots = del.inUse[p][t];
    for (uint32_t s = 0; s < SWMX_PCL_MAX_MATCH_FIELDS && slots[s].valid != 0; ++s) {
        if (slots[s].fieldType != field.fieldType)
            continue;
        if (countDown_f(&del.usage[p].numRulesPerField[t][s]))
            slotRemove_f(del, p, t, s);
        return SWMX_PCL_OK;
    }
    switchTraceError("swmxPclAllocatorRuleBlockDelete: (%u) Profile %u, type %u, field not found\r\n", __LINE__, p, t);
    return SWMX_PCL_MISSING;
}

int32_t ruleRelease_f(swmxPclBlockDeleteT &del, const pclRuleInfoT &rule)
{
    const uint32_t p = rule.mgmtProfileIndex;
    if (p >= SWMX_PCL_PROFILES || rule.packetType >= SWMX_PCL_PACKET_TYPES)
        return SWMX_PCL_MISSING;
    swmxPclProfileUsageT &usage = del.usage[p];
    const int32_t status = swmxPclRuleFieldsEach(
        rule, [&](uint32_t t, const pclMatchFieldT &field) { return fieldRelease_f(del, p, t, field); },
        [&](uint32_t t) { countDown_f(&usage.numRulesPerPacketType[t]); });
    if (status != SWMX_PCL_OK)
        return status;
    if (countDown_f(&usage.numRules))
        del.profileEmptied[p] = true;
    return SWMX_PCL_OK;
}

void append_f(swmxPclBlockDeleteT &del, pclAllocInfo *info)
{
    if (del.last == nullptr)
        del.first = info;
    else
        del.last->ptrNext = info;
    del.last = info;
}

}  // namespace

int32_t swmxPclBlockDeleteRecords(swmxPclBlockDeleteT &del)
{
    utlListCursorSet(del.chainList, UTL_LIST_CURSOR_FIRST);
    for (auto *first = reinterpret_cast<pclRuleInfoT *>(utlListGetNext(del.chainList)); first != nullptr;
         first = reinterpret_cast<pclRuleInfoT *>(utlListGetNext(del.chainList))) {
        auto *info = swmxPclAllocZeroed<pclAllocInfo>(1);
        if (info == nullptr)
            return SWMX_PCL_UNSUPPORTED;
        append_f(del, info);
        swmxPclMgmtPclRecT pcl{};
        if (swmxPclMgmtDbPclRecordRead(del.mgmtInst, first->mgmtPclIndex, &pcl) != 0)
            return SWMX_PCL_MISSING;
        swmxPclAllocInfoFromPcl(pcl, info);
        info->userId = first->userId;
        info->mgmtPclRuleIndex = first->mgmtPclRuleIndex;
        info->ruleChain = first;
        for (const pclRuleInfoT *rule = first; rule != nullptr; rule = rule->next) {
            ++info->blockNumEntries;
            const int32_t status = ruleRelease_f(del, *rule);
            if (status != SWMX_PCL_OK)
                return status;
        }
    }
    return SWMX_PCL_OK;
}

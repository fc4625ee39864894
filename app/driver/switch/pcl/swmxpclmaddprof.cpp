// A rule-block add's profile snapshot and its work records: each chain's
// PCL, the rules counted into their profile's usage, each rule's fields
// placed in the profile's match information (kept in ascending field code
// order, at most 16 fields and 16 key bytes per packet type), a profile
// flagged to be made again when a field is not in its kit profile, and the
// PCEs the PCLs that must grow will take.
#include "switrace.h"
#include "swmxpclmaddint.h"
#include "swmxpclmint.h"

namespace {

constexpr uint32_t LAST_SLOT = SWMX_PCL_MAX_MATCH_FIELDS - 1;
constexpr uint8_t ALLOCATED_VALID = 1;

uint32_t width_f(uint32_t fieldType)
{
    return fieldType < SWMX_PCL_FIELD_CODES ? pclFieldTypeMap[fieldType].width : 0;
}

// Looks the field up in the kit profile's match information; not found (or
// found with a valid byte other than 1) flags the profile.
void allocatedCheck_f(swmxPclBlockAddT &add, uint32_t p, uint32_t t, const pclMatchFieldT &field)
{
    for (const pclMatchFieldT &slot : add.allocated[p][t]) {
        if (slot.valid == ALLOCATED_VALID && slot.fieldType == field.fieldType) {
            switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) Profile %u, type %u, field %u allocated\r\n",
                            __LINE__, p, t, field.fieldType);
            return;
        }
    }
    switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) Profile %u requires reallocation\r\n", __LINE__, p);
    add.profileRealloc[p] = true;
}

// Inserts the field keeping the used slots in ascending code order.
void insert_f(swmxPclBlockAddT &add, uint32_t p, uint32_t t, const pclMatchFieldT &field)
{
    pclMatchFieldT *slots = add.inUse[p][t];
    uint16_t *counts = add.usage[p].numRulesPerField[t];
    uint32_t s = LAST_SLOT;
    for (; s >= 1; --s) {
        if (slots[s - 1].valid == 0)
            continue;
        if (slots[s - 1].fieldType < field.fieldType)
            break;
        slots[s] = slots[s - 1];
        counts[s] = counts[s - 1];
    }
    slots[s] = field;
    counts[s] = 1;
}

// Places one field of a rule in packet type t of profile p.
int32_t place_f(swmxPclBlockAddT &add, uint32_t p, uint32_t t, const pclMatchFieldT &field)
{
    pclMatchFieldT *slots = add.inUse[p][t];
    for (uint32_t s = 0; s < SWMX_PCL_MAX_MATCH_FIELDS && slots[s].valid != 0; ++s) {
        if (slots[s].fieldType == field.fieldType) {
            switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) Profile %u, type %u, field %u found\r\n",
                            __LINE__, p, t, field.fieldType);
            ++add.usage[p].numRulesPerField[t][s];
            return SWMX_PCL_OK;
        }
    }
    switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) Profile %u, type %u, adding field %u\r\n",
                    __LINE__, p, t, field.fieldType);
    const uint32_t width = width_f(field.fieldType);
    if (field.fieldType >= SWMX_PCL_FIELD_CODES || add.profileMatchBytes[p][t] + width > SWMX_PCL_MAX_KEY_BYTES)
        return SWMX_PCL_MISSING;
    if (slots[LAST_SLOT].valid != 0) {
        switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) Profile %u, type %u, match field array overflow\r\n",
                         __LINE__, p, t);
        return SWMX_PCL_MISSING;
    }
    insert_f(add, p, t, field);
    add.profileMatchBytes[p][t] += width;
    switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) Profile %u, type %u, searching allocated fields\r\n",
                    __LINE__, p, t);
    allocatedCheck_f(add, p, t, field);
    return SWMX_PCL_OK;
}

// Counts one rule into profile p and places its fields.
int32_t ruleCount_f(swmxPclBlockAddT &add, uint32_t p, const pclRuleInfoT &rule)
{
    swmxPclProfileUsageT &usage = add.usage[p];
    if (rule.packetType == SWMX_PCL_PACKET_DEFAULT) {
        ++usage.numRulesPerPacketType[SWMX_PCL_PACKET_DEFAULT];
        ++usage.numRules;
        return SWMX_PCL_OK;
    }
    if (rule.packetType >= SWMX_PCL_PACKET_TYPES)
        return SWMX_PCL_MISSING;
    const int32_t status = swmxPclRuleFieldsEach(
        rule, [&](uint32_t t, const pclMatchFieldT &field) { return place_f(add, p, t, field); },
        [&](uint32_t t) { ++usage.numRulesPerPacketType[t]; });
    if (status != SWMX_PCL_OK)
        return status;
    ++usage.numRules;
    return SWMX_PCL_OK;
}

// The chain's rules into the work record and their profile.
int32_t chainCount_f(swmxPclBlockAddT &add, pclAllocInfo &info)
{
    const uint32_t p = info.mgmtProfileIndex;
    if (p >= SWMX_PCL_PROFILES)
        return SWMX_PCL_MISSING;
    for (pclRuleInfoT *rule = info.ruleChain; rule != nullptr; rule = rule->next) {
        rule->pssProfileId = info.pssProfileId;
        rule->pssPclId = info.pssPclId;
        ++info.blockNumEntries;
        switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) PCL#%u, %u new rules\r\n", __LINE__,
                        info.mgmtDbPclIndex, info.blockNumEntries);
        uint32_t id = SWMX_PCL_NO_ID;
        if (!swmxPclBlockAddProfileId(add.mgmtInst, p, &id))
            return SWMX_PCL_UNSUPPORTED;
        if (id == SWMX_PCL_NO_ID)
            add.profileRealloc[p] = true;
        const int32_t status = ruleCount_f(add, p, *rule);
        if (status != SWMX_PCL_OK)
            return status;
    }
    return SWMX_PCL_OK;
}

// A PCL that must be made (again) larger takes its new size from the pool
// and gives back its present one.
void sizeCount_f(swmxPclBlockAddT &add, const pclAllocInfo &info)
{
    const uint32_t needed = info.numEntries + info.blockNumEntries;
    if (needed <= info.allocatedSize)
        return;
    add.newPcesRequired += needed;
    switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) newPcesRequired %u\r\n", __LINE__,
                    add.newPcesRequired);
    if (info.allocatedSize != 0) {
        add.oldPcesToFree += info.allocatedSize;
        switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) oldPcesToFree %u\r\n", __LINE__,
                        add.oldPcesToFree);
    }
}

}  // namespace

int32_t swmxPclBlockAddSnapshot(swmxPclBlockAddT &add)
{
    for (uint32_t p = 0; p < SWMX_PCL_PROFILES; ++p) {
        add.profileRealloc[p] = false;
        for (uint32_t &bytes : add.profileMatchBytes[p])
            bytes = 0;
        if (swmxPclMgmtDbInstRecordGetInUseProfile(add.mgmtInst, p, add.inUse[p]) < 0) {
            switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) swmxPclMgmtDbInstRecordGetInUseProfile failed\r\n",
                             __LINE__);
            return SWMX_PCL_MISSING;
        }
        if (swmxPclMgmtDbInstRecordGetAllocatedProfile(add.mgmtInst, p, add.allocated[p]) < 0) {
            switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) swmxPclMgmtDbInstRecordGetAllocatedProfile failed\r\n",
                             __LINE__);
            return SWMX_PCL_MISSING;
        }
        if (swmxPclMgmtDbInstRecordGetProfileUsageInfo(add.mgmtInst, p, &add.usage[p]) < 0) {
            switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) swmxPclMgmtDbInstRecordGetProfileUsageInfo failed\r\n",
                             __LINE__);
            return SWMX_PCL_MISSING;
        }
        switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) profile %u read\r\n", __LINE__, p);
    }
    for (uint32_t p = 0; p < SWMX_PCL_PROFILES; ++p) {
        for (uint32_t t = 0; t < SWMX_PCL_PACKET_TYPES; ++t) {
            for (const pclMatchFieldT &slot : add.inUse[p][t]) {
                if (slot.valid != 0)
                    add.profileMatchBytes[p][t] += width_f(slot.fieldType);
            }
        }
    }
    return SWMX_PCL_OK;
}

int32_t swmxPclBlockAddRecords(swmxPclBlockAddT &add)
{
    utlListCursorSet(add.chainList, UTL_LIST_CURSOR_FIRST);
    for (auto *first = reinterpret_cast<pclRuleInfoT *>(utlListGetNext(add.chainList)); first != nullptr;
         first = reinterpret_cast<pclRuleInfoT *>(utlListGetNext(add.chainList))) {
        auto *info = swmxPclAllocZeroed<pclAllocInfo>(1);
        if (info == nullptr)
            return SWMX_PCL_UNSUPPORTED;
        swmxPclBlockAddAppend(add, info);
        info->mgmtProfileIndex = 0xFF;
        info->mgmtDbPclIndex = SWMX_PCL_NO_PCL;
        info->userId = first->userId;
        info->mgmtPclRuleIndex = first->mgmtPclRuleIndex;
        info->ruleChain = first;
        info->pssProfileId = SWMX_PCL_NO_ID;
        info->pssPclId = SWMX_PCL_NO_ID;
        swmxPclMgmtPclRecT pcl{};
        if (swmxPclMgmtDbPclRecordRead(add.mgmtInst, first->mgmtPclIndex, &pcl) != 0)
            return SWMX_PCL_MISSING;
        swmxPclAllocInfoFromPcl(pcl, info);
        switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) PCL#%u, profile %u\r\n", __LINE__,
                        info->mgmtDbPclIndex, info->mgmtProfileIndex);
        const int32_t status = chainCount_f(add, *info);
        if (status != SWMX_PCL_OK)
            return status;
        sizeCount_f(add, *info);
    }
    return SWMX_PCL_OK;
}

// The PCL records of a management instance: made empty with the lowest
// free index, read and written as copies, their kit ids, size and profile,
// and removed once they hold no rule and no PCE.
#include <new>

#include "swmxpclmdbint.h"
#include "utlprint.h"

int32_t swmxPclMgmtDbPclRecordCreate(uint32_t mgmtInst, uint16_t *mgmtDbPclIndex)
{
    swmxPclMgmtInstT *instance = swmxPclDbInst(mgmtInst);
    if (instance == nullptr)
        return SWMX_PCL_MISSING;
    auto *record = new (std::nothrow) swmxPclMgmtPclRecT{};
    if (record == nullptr) {
        utlPrintDirect("swmxPclMgmtDbPclRecordCreate: malloc failed");
        return SWMX_PCL_NO_MEMORY;
    }
    // The list is sorted: the first index not taken before a larger one.
    uint32_t candidate = 0;
    bool placed = false;
    swmxPclDbEachPcl(*instance, [&](const swmxPclMgmtPclRecT &pcl) {
        if (!placed && pcl.mgmtDbPclIndex <= candidate)
            candidate = pcl.mgmtDbPclIndex + 1U;
        else
            placed = true;
    });
    record->mgmtDbPclIndex = uint16_t(candidate);
    record->mgmtProfileIndex = SWMX_PCL_NO_PROFILE;
    record->pssPclId = SWMX_PCL_NO_ID;
    record->pssProfileId = SWMX_PCL_NO_ID;
    record->ruleList = swmxPclDbRuleListCreate();
    swmxPclDbTrace("swmxPclMgmtDbPclRecordCreate: created PCL %u.\r\n", candidate);
    utlListAdd(instance->pclList, reinterpret_cast<uintptr_t>(record));
    ++instance->numPcls;
    ++swmxPclMgmtDb_g->numPcls;
    *mgmtDbPclIndex = record->mgmtDbPclIndex;
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbPclRecordRead(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, swmxPclMgmtPclRecT *record)
{
    const swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, mgmtDbPclIndex);
    if (pcl == nullptr) {
        switchTraceError("swmxPclMgmtDbPclRecordRead: mgmtDbPclIndex %u, Record not found\r\n", mgmtDbPclIndex);
        return SWMX_PCL_NOT_FOUND;
    }
    *record = *pcl;
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbPclRecordReadOrFirst(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, swmxPclMgmtPclRecT *record)
{
    const swmxPclMgmtInstT *instance = swmxPclDbInst(mgmtInst);
    const swmxPclMgmtPclRecT *found = nullptr;
    if (instance == nullptr)
        return SWMX_PCL_NOT_FOUND;
    swmxPclDbEachPcl(*instance, [&](const swmxPclMgmtPclRecT &pcl) {
        if (found == nullptr && (mgmtDbPclIndex == SWMX_PCL_NO_PCL || pcl.mgmtDbPclIndex > mgmtDbPclIndex))
            found = &pcl;
    });
    if (found == nullptr)
        return SWMX_PCL_NOT_FOUND;
    *record = *found;
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbPclRecordWrite(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, const swmxPclMgmtPclRecT *record)
{
    swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, mgmtDbPclIndex);
    if (pcl == nullptr) {
        switchTraceError("swmxPclMgmtDbPclRecordWrite: mgmtDbPclIndex %u, Record not found\r\n", mgmtDbPclIndex);
        return SWMX_PCL_NOT_FOUND;
    }
    *pcl = *record;
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbPclRecordExists(uint32_t mgmtInst, uint16_t mgmtDbPclIndex)
{
    if (swmxPclDbPclFind(mgmtInst, mgmtDbPclIndex) != nullptr)
        return 1;
    swmxPclDbTrace("swmxPclMgmtDbPclRecordExists: mgmtDbPclIndex %u not found.", mgmtDbPclIndex);
    return 0;
}

int32_t swmxPclMgmtDbPclRecordGetNumRules(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t *numRules)
{
    const swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, mgmtDbPclIndex);
    if (pcl == nullptr) {
        swmxPclDbTrace("swmxPclMgmtDbPclRecordGetNumRules: mgmtDbPclIndex %u not found.", mgmtDbPclIndex);
        return SWMX_PCL_NOT_FOUND;
    }
    *numRules = pcl->numEntries;
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbPclRecordReadAllocInfo(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t *pssPclId,
                                            uint32_t *pssProfileId, uint32_t *allocatedSize)
{
    const swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, mgmtDbPclIndex);
    if (pcl == nullptr)
        return SWMX_PCL_NOT_FOUND;
    *pssPclId = pcl->pssPclId;
    *pssProfileId = pcl->pssProfileId;
    *allocatedSize = pcl->allocatedSize;
    return SWMX_PCL_OK;
}

// The rules keep the PCL's kit id.
int32_t swmxPclMgmtDbPclRecordWriteAllocInfo(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t pssPclId,
                                             uint32_t pssProfileId, uint32_t allocatedSize)
{
    swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, mgmtDbPclIndex);
    if (pcl == nullptr)
        return SWMX_PCL_NOT_FOUND;
    pcl->pssPclId = pssPclId;
    pcl->pssProfileId = pssProfileId;
    pcl->allocatedSize = allocatedSize;
    swmxPclDbEachRule(*pcl, [&](swmxPclMgmtRuleRecT &rule) { rule.pssPclId = pssPclId; });
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbPclRecordSetPssProfileId(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint32_t pssProfileId)
{
    swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, mgmtDbPclIndex);
    if (pcl == nullptr)
        return SWMX_PCL_NOT_FOUND;
    pcl->pssProfileId = pssProfileId;
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbPclRecordSetMgmtProfileIndex(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint8_t profileIndex)
{
    swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, mgmtDbPclIndex);
    if (pcl == nullptr)
        return SWMX_PCL_NOT_FOUND;
    pcl->mgmtProfileIndex = profileIndex;
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbPclRecordGetMgmtProfileIndex(uint32_t mgmtInst, uint16_t mgmtDbPclIndex, uint8_t *profileIndex)
{
    const swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, mgmtDbPclIndex);
    if (pcl == nullptr)
        return SWMX_PCL_NOT_FOUND;
    *profileIndex = pcl->mgmtProfileIndex;
    return SWMX_PCL_OK;
}

int32_t swmxPclMgmtDbPclRecordDestroy(uint32_t mgmtInst, uint16_t mgmtDbPclIndex)
{
    swmxPclMgmtPclRecT *pcl = swmxPclDbPclFind(mgmtInst, mgmtDbPclIndex);
    if (pcl == nullptr)
        return SWMX_PCL_OK;
    const uint32_t listLength = utlListCountGet(pcl->ruleList);
    if (pcl->numEntries != 0 || pcl->allocatedSize != 0 || listLength != 0) {
        switchTraceError("swmxPclMgmtDbPclRecordDestroy:\r\n  Cannot Destroy PCL record, %u entries, allocatedSize "
                         "%u, ruleList length %u.\r\n",
                         pcl->numEntries, pcl->allocatedSize, listLength);
        return SWMX_PCL_MISSING;
    }
    swmxPclMgmtInstT &instance = *swmxPclDbInst(mgmtInst);
    utlListDestroy(pcl->ruleList);
    swmxPclDbTrace("swmxPclMgmtDbPclRecordDestroy: removing PCL %u.", mgmtDbPclIndex);
    utlListFindRemove(instance.pclList, reinterpret_cast<uintptr_t>(pcl));
    delete pcl;
    --instance.numPcls;
    --swmxPclMgmtDb_g->numPcls;
    return SWMX_PCL_OK;
}

// Kit PCLs of the database's PCL records: created on the PCL's profile
// with room for its rules and a new block, rounded up to whole blocks of
// the device's search memory, and removed; the record keeps the kit id
// and size while the PCL is loaded.
#include "swmxpclmallocint.h"

namespace {

// A size rounded up to a multiple of the granularity (none without one).
uint32_t sizeRound_f(uint32_t size, uint32_t granularity)
{
    if (granularity == 0)
        return size;
    return (size + granularity - 1) / granularity * granularity;
}

}  // namespace

int32_t swmxPclAllocatorPclCreate(uint32_t mgmtInst, uint32_t devNum, pclAllocInfo *allocInfo)
{
    if (swmxPclMgmtDb_g == nullptr || mgmtInst >= SWMX_PCL_MAX_MGMT_INST || allocInfo == nullptr)
        return SWMX_PCL_MISSING;
    const swmxPclMgmtInstT &instance = swmxPclMgmtDb_g->instances[mgmtInst];
    const uint32_t allocatedSize =
        sizeRound_f(allocInfo->numEntries + allocInfo->blockNumEntries, instance.pclSizeGranularity);
    uint32_t pclId = SWMX_PCL_NO_ID;
    const GT_STATUS status =
        gtPclCreatePcl(static_cast<uint8_t>(instance.devNum), allocInfo->pssProfileId, allocatedSize, &pclId);
    if (status != GT_OK) {
        switchTraceError("swmxPclAllocatorPclCreate: (%u) gtPclCreatePcl failed, returned %u\r\n", __LINE__, status);
        return SWMX_PCL_UNSUPPORTED;
    }
    if (swmxPclMgmtDbPclRecordWriteAllocInfo(mgmtInst, allocInfo->mgmtDbPclIndex, pclId, allocInfo->pssProfileId,
                                             allocatedSize) != SWMX_PCL_OK)
        switchTraceError("swmxPclAllocatorPclCreate: (%u) swmxPclMgmtDbPclRecordWriteAllocInfo failed\r\n", __LINE__);
    allocInfo->pssPclId = pclId;
    allocInfo->allocatedSize = allocatedSize;
    return SWMX_PCL_OK;
}

int32_t swmxPclAllocatorPclRemove(uint32_t mgmtInst, uint32_t devNum, pclAllocInfo *allocInfo)
{
    if (allocInfo == nullptr)
        return SWMX_PCL_MISSING;
    uint32_t pclId = SWMX_PCL_NO_ID;
    uint32_t profileId = SWMX_PCL_NO_ID;
    uint32_t allocatedSize = 0;
    if (swmxPclMgmtDbPclRecordReadAllocInfo(mgmtInst, allocInfo->mgmtDbPclIndex, &pclId, &profileId,
                                            &allocatedSize) != SWMX_PCL_OK) {
        switchTraceError("swmxPclAllocatorPclRemove: (%u) PCL#%u not loaded, can't be removed\r\n", __LINE__,
                         uint32_t{allocInfo->mgmtDbPclIndex});
        return SWMX_PCL_MISSING;
    }
    const GT_STATUS status = gtPclRemovePcl(pclId);
    if (status != GT_OK) {
        switchTraceError("swmxPclAllocatorPclRemove: (%u) gtPclRemovePcl failed, returned %u, pclId %u\r\n", __LINE__,
                         status, pclId);
        return SWMX_PCL_UNSUPPORTED;
    }
    if (swmxPclMgmtDbPclRecordWriteAllocInfo(mgmtInst, allocInfo->mgmtDbPclIndex, SWMX_PCL_NO_ID, profileId, 0) !=
        SWMX_PCL_OK) {
        switchTraceError("swmxPclAllocatorPclRemove: (%u) swmxPclMgmtDbPclRecordWriteAllocInfo failed\r\n", __LINE__);
        return SWMX_PCL_MISSING;
    }
    allocInfo->pssPclId = SWMX_PCL_NO_ID;
    allocInfo->allocatedSize = 0;
    return SWMX_PCL_OK;
}

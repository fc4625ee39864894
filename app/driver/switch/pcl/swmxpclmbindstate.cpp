// The bind points of an instance as the rule-block add and delete see them
// at the start of a call: present ports, the global followers and the kit
// ids bound at each; and the work records of PCLs.
#include "swmxpclmbindstate.h"

#include "switrace.h"
#include "swmxpclmint.h"

namespace {

constexpr uint8_t PRESENT = 1;

}  // namespace

swmxPclMgmtInstT *swmxPclInstanceGet(uint32_t mgmtInst)
{
    if (swmxPclMgmtDb_g == nullptr || mgmtInst >= swmxPclMgmtDb_g->numMgmtInstances ||
        mgmtInst >= SWMX_PCL_MAX_MGMT_INST)
        return nullptr;
    return &swmxPclMgmtDb_g->instances[mgmtInst];
}

uint32_t swmxPclInstanceCount()
{
    if (swmxPclMgmtDb_g == nullptr)
        return 0;
    return swmxPclMgmtDb_g->numMgmtInstances < SWMX_PCL_MAX_MGMT_INST ? swmxPclMgmtDb_g->numMgmtInstances
                                                                      : SWMX_PCL_MAX_MGMT_INST;
}

bool swmxPclInstanceHasPcls(uint32_t mgmtInst)
{
    swmxPclMgmtPclRecT pcl{};
    return swmxPclNextPcl(mgmtInst, SWMX_PCL_NO_PCL, &pcl);
}

bool swmxPclPortPresent(uint32_t mgmtInst, uint32_t bindIndex)
{
    const swmxPclMgmtInstT *instance = swmxPclInstanceGet(mgmtInst);
    return instance != nullptr && bindIndex >= SWMX_PCL_BIND_PORT_FIRST && bindIndex < SWMX_PCL_BIND_INDEXES &&
           instance->bindIndexValid[bindIndex] == PRESENT;
}

bool swmxPclFollowsGlobal(const swmxPclBindMapEntryT *map, uint32_t bindIndex)
{
    return swmxPclBindMapEffectivePcl(map, bindIndex) == SWMX_PCL_NO_PCL &&
           swmxPclBindMapEffectivePcl(map, SWMX_PCL_BIND_GLOBAL) != SWMX_PCL_NO_PCL;
}

int32_t swmxPclBoundIdsRead(uint32_t mgmtInst, const swmxPclBindMapEntryT *map, const char *name,
                            swmxPclBoundIdsT *bound)
{
    for (uint32_t b = 0; b < SWMX_PCL_BIND_INDEXES; ++b) {
        bound->profile[b] = SWMX_PCL_NO_ID;
        bound->pcl[b] = SWMX_PCL_NO_ID;
    }
    for (uint32_t b = SWMX_PCL_BIND_GLOBAL; b < SWMX_PCL_BIND_INDEXES; ++b) {
        if (b != SWMX_PCL_BIND_GLOBAL && !swmxPclPortPresent(mgmtInst, b))
            continue;
        const uint16_t pcl = swmxPclBindMapEffectivePcl(map, b);
        if (pcl == SWMX_PCL_NO_PCL) {
            bound->profile[b] = bound->profile[SWMX_PCL_BIND_GLOBAL];
            bound->pcl[b] = bound->pcl[SWMX_PCL_BIND_GLOBAL];
            continue;
        }
        swmxPclMgmtPclRecT record{};
        if (swmxPclMgmtDbPclRecordRead(mgmtInst, pcl, &record) != 0) {
            switchTraceError("%s: (%u)\r\n", name, __LINE__);
            return SWMX_PCL_MISSING;
        }
        bound->profile[b] = record.pssProfileId;
        bound->pcl[b] = record.pssPclId;
    }
    return SWMX_PCL_OK;
}

void swmxPclAllocInfoFromPcl(const swmxPclMgmtPclRecT &pcl, pclAllocInfo *info)
{
    info->mgmtProfileIndex = pcl.mgmtProfileIndex;
    info->mgmtDbPclIndex = pcl.mgmtDbPclIndex;
    info->ruleList = pcl.ruleList;
    info->numEntries = pcl.numEntries;
    info->pssProfileId = pcl.pssProfileId;
    info->pssPclId = pcl.pssPclId;
    info->allocatedSize = pcl.allocatedSize;
}

pclAllocInfo *swmxPclAllocInfoForPcl(const swmxPclMgmtPclRecT &pcl)
{
    auto *info = swmxPclAllocZeroed<pclAllocInfo>(1);
    if (info == nullptr)
        return nullptr;
    swmxPclAllocInfoFromPcl(pcl, info);
    info->userId = SWMX_PCL_ANY_USER;
    return info;
}

bool swmxPclNextPcl(uint32_t mgmtInst, uint16_t index, swmxPclMgmtPclRecT *pcl)
{
    return swmxPclMgmtDbPclRecordReadOrFirst(mgmtInst, index, pcl) == 0;
}

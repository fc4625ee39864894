// A rule-block add's room in the kit: the space decision from the search
// memory's status, the kit ids bound at every bind point, the PCLs and kit
// profiles undone where a profile must be made again (on every instance
// when profiles are shared), the PCLs removed to be made again larger or
// after compaction, and the defragmentation of the search memory.
#include <cstdlib>

#include "switrace.h"
#include "swmxpclmaddint.h"
#include "swmxpclmint.h"

namespace {

constexpr uint32_t STATUS_FREE = 0;
constexpr uint32_t STATUS_LARGEST_RUN = 2;
constexpr uint32_t STATUS_DEFRAG_HELPS = 3;
constexpr uint32_t STATUS_CALLER_WORD = 5;
constexpr uint32_t GLOBAL_PCLS_CREATED = 3;
constexpr uint32_t STATUS_DIGITS = 8;

// Removal goes on past a failed clear or removal when compacting.
enum class onFailT { stop, goOn };

// Unbinds a loaded PCL from every present port of instance i that matches
// with it, directly or through the global binding.
int32_t unbindPcl_f(swmxPclBlockAddT &add, uint32_t i, uint32_t devNum, const pclAllocInfo &pcl)
{
    const swmxPclBindMapEntryT *map = add.curBindingMap[i];
    swmxPclBoundIdsT &bound = add.bound[i];
    const bool globalIsPcl = swmxPclBindMapEffectivePcl(map, SWMX_PCL_BIND_GLOBAL) == pcl.mgmtDbPclIndex;
    for (uint32_t b = SWMX_PCL_BIND_PORT_FIRST; b < SWMX_PCL_BIND_INDEXES; ++b) {
        if (!swmxPclPortPresent(i, b))
            continue;
        const bool own = swmxPclBindMapEffectivePcl(map, b) == pcl.mgmtDbPclIndex;
        if (!own && !(globalIsPcl && swmxPclFollowsGlobal(map, b)))
            continue;
        if (bound.pcl[b] == SWMX_PCL_NO_ID)
            continue;
        uint16_t iface = 0;
        swmxPclPortLogicalIf(devNum, b, &iface);
        if (i != add.mgmtInst)
            switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) unbinding PCL %u from bind index %u\r\n",
                            __LINE__, pcl.pssPclId, b);
        if (gtPclUnBind2LogicalIf(bound.pcl[b], iface, 0, 0) != GT_OK) {
            if (i == add.mgmtInst)
                switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) gtPclUnBind2LogicalIf failed\r\n", __LINE__);
            else
                switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) gtPclUnBind2LogicalIf failed, dev %u port %u\r\n",
                                 __LINE__, devNum, b - SWMX_PCL_BIND_PORT_FIRST);
            return SWMX_PCL_UNSUPPORTED;
        }
        bound.pcl[b] = SWMX_PCL_NO_ID;
    }
    if (globalIsPcl)
        bound.pcl[SWMX_PCL_BIND_GLOBAL] = SWMX_PCL_NO_ID;
    return SWMX_PCL_OK;
}

// Removes loaded PCL `pcl` of instance i from its ports and the kit.
int32_t removePcl_f(swmxPclBlockAddT &add, uint32_t i, uint32_t devNum, pclAllocInfo &pcl, onFailT onFail)
{
    const int32_t status = unbindPcl_f(add, i, devNum, pcl);
    if (status != SWMX_PCL_OK)
        return status;
    if (swmxPclAllocatorRuleBlockRemoveFromPcl(i, devNum, pcl.mgmtDbPclIndex, SWMX_PCL_ANY_USER, 0, pcl.numEntries, 0) <
        0) {
        switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) PCL#%u, failed to clear rules\r\n", __LINE__,
                         pcl.mgmtDbPclIndex);
        if (onFail == onFailT::stop)
            return SWMX_PCL_UNSUPPORTED;
    }
    if (swmxPclAllocatorPclRemove(i, devNum, &pcl) < 0) {
        switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) Failed to remove PCL#%u\r\n", __LINE__, pcl.mgmtDbPclIndex);
        if (onFail == onFailT::stop)
            return SWMX_PCL_UNSUPPORTED;
    }
    return SWMX_PCL_OK;
}

// Removes every loaded PCL of the instance that `wanted` picks, each with
// its work record (found, or appended for removal).
template <typename wantedT> int32_t removeLoaded_f(swmxPclBlockAddT &add, wantedT wanted, onFailT onFail)
{
    swmxPclMgmtPclRecT pcl{};
    for (uint16_t index = SWMX_PCL_NO_PCL; swmxPclNextPcl(add.mgmtInst, index, &pcl); index = pcl.mgmtDbPclIndex) {
        if (pcl.pssPclId == SWMX_PCL_NO_ID || !wanted(pcl))
            continue;
        pclAllocInfo *info = swmxPclBlockAddRecordFor(add, pcl);
        if (info == nullptr)
            return SWMX_PCL_UNSUPPORTED;
        const int32_t status = removePcl_f(add, add.mgmtInst, add.devNum, *info, onFail);
        if (status != SWMX_PCL_OK)
            return status;
    }
    return SWMX_PCL_OK;
}

// Unbinds the kit profile from the ports of instance i bound to it.
int32_t unbindProfile_f(swmxPclBlockAddT &add, uint32_t i, uint32_t devNum, uint32_t profileId)
{
    swmxPclBoundIdsT &bound = add.bound[i];
    for (uint32_t b = SWMX_PCL_BIND_PORT_FIRST; b < SWMX_PCL_BIND_INDEXES; ++b) {
        if (!swmxPclPortPresent(i, b) || bound.profile[b] != profileId)
            continue;
        if (i != add.mgmtInst)
            switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) unbinding profile %u from bind index %u\r\n",
                            __LINE__, profileId, b);
        uint16_t iface = 0;
        swmxPclPortLogicalIf(devNum, b, &iface);
        if (gtPclUnBindInterface2Profile(profileId, iface, 0) != GT_OK) {
            switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u)\r\n    gtPclUnBindInterface2Profile failed\r\n", __LINE__);
            return SWMX_PCL_UNSUPPORTED;
        }
        bound.profile[b] = SWMX_PCL_NO_ID;
    }
    if (bound.profile[SWMX_PCL_BIND_GLOBAL] == profileId)
        bound.profile[SWMX_PCL_BIND_GLOBAL] = SWMX_PCL_NO_ID;
    return SWMX_PCL_OK;
}

bool loadedOnProfile_f(const swmxPclMgmtPclRecT &pcl, uint32_t p)
{
    return pcl.pssPclId != SWMX_PCL_NO_ID && pcl.mgmtProfileIndex == p;
}

// Profile p undone on another instance: its loaded PCLs removed, then the
// profile unbound from the instance's ports.
int32_t otherInstanceUndo_f(swmxPclBlockAddT &add, uint32_t i, uint32_t p)
{
    uint32_t devNum = 0;
    int32_t status = SWMX_PCL_OK;
    if (!swmxPclBlockAddOtherDevice(i, &devNum, &status))
        return status;
    switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) instance %u, profile %u\r\n", __LINE__, i, p);
    swmxPclMgmtPclRecT pcl{};
    for (uint16_t index = SWMX_PCL_NO_PCL; swmxPclNextPcl(i, index, &pcl); index = pcl.mgmtDbPclIndex) {
        if (!loadedOnProfile_f(pcl, p))
            continue;
        pclAllocInfo *temporary = swmxPclAllocInfoForPcl(pcl);
        if (temporary == nullptr)
            return SWMX_PCL_UNSUPPORTED;
        status = removePcl_f(add, i, devNum, *temporary, onFailT::stop);
        std::free(temporary);
        if (status != SWMX_PCL_OK)
            return status;
    }
    uint32_t id = SWMX_PCL_NO_ID;
    if (!swmxPclBlockAddProfileId(i, p, &id))
        return SWMX_PCL_UNSUPPORTED;
    return unbindProfile_f(add, i, devNum, id);
}

// Profile p undone in the kit before it is made again.
int32_t profileUndo_f(swmxPclBlockAddT &add, uint32_t p)
{
    uint32_t id = SWMX_PCL_NO_ID;
    if (!swmxPclBlockAddProfileId(add.mgmtInst, p, &id))
        return SWMX_PCL_UNSUPPORTED;
    if (id == SWMX_PCL_NO_ID)
        return SWMX_PCL_OK;
    const int32_t removed =
        removeLoaded_f(add, [p](const swmxPclMgmtPclRecT &pcl) { return pcl.mgmtProfileIndex == p; }, onFailT::stop);
    if (removed != SWMX_PCL_OK)
        return removed;
    if (!swmxPclBlockAddProfileId(add.mgmtInst, p, &id))
        return SWMX_PCL_UNSUPPORTED;
    int32_t status = unbindProfile_f(add, add.mgmtInst, add.devNum, id);
    if (status != SWMX_PCL_OK || swmxPclMgmtDb_g->sharedProfiles == 0)
        return status;
    for (uint32_t i = 0; i < swmxPclInstanceCount() && status == SWMX_PCL_OK; ++i) {
        if (i != add.mgmtInst)
            status = otherInstanceUndo_f(add, i, p);
    }
    return status;
}

bool profileFlagged_f(const swmxPclBlockAddT &add, uint32_t p)
{
    return p < SWMX_PCL_PROFILES && add.profileRealloc[p];
}

}  // namespace

int32_t swmxPclBlockAddSpaceCheck(swmxPclBlockAddT &add)
{
    if (add.newPcesRequired == 0)
        return SWMX_PCL_OK;
    kitPclSearchMemStatusT status{};
    status.words[STATUS_CALLER_WORD] = 0;
    if (gtPclGetSearchMemoryStatus(static_cast<uint8_t>(add.devNum), &status) != GT_OK) {
        switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) Failed to retrieve PCL status\r\n", __LINE__);
        return SWMX_PCL_MISSING;
    }
    switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) device %u, largest free run %u\r\n", __LINE__,
                    add.devNum, status.words[STATUS_LARGEST_RUN]);
    if (add.newPcesRequired <= status.words[STATUS_LARGEST_RUN])
        return SWMX_PCL_OK;
    add.poolCompaction = true;
    switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) poolCompaction\r\n", __LINE__);
    const uint32_t stillNeeded = add.newPcesRequired - add.oldPcesToFree;
    if (status.words[STATUS_FREE] < stillNeeded) {
        add.compactWithinPcls = true;
        switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) compactWithinPcls\r\n", __LINE__);
    }
    return SWMX_PCL_OK;
}

int32_t swmxPclBlockAddBindings(swmxPclBlockAddT &add)
{
    for (uint32_t i = 0; i < swmxPclInstanceCount(); ++i) {
        if (i != add.mgmtInst && swmxPclMgmtDb_g->sharedProfiles == 0)
            continue;
        if (swmxPclMgmtDbInstRecordGetPclBindingMap(i, add.curBindingMap[i]) < 0) {
            switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u)\r\n    swmxPclMgmtDbInstRecordGetPclBindingMap failed, mgmtInst %u\r\n",
                             __LINE__, i);
            return SWMX_PCL_MISSING;
        }
        const int32_t status = swmxPclBoundIdsRead(i, add.curBindingMap[i], SWMX_PCL_ADD_NAME, &add.bound[i]);
        if (status != SWMX_PCL_OK)
            return status;
    }
    return SWMX_PCL_OK;
}

int32_t swmxPclBlockAddProfileRealloc(swmxPclBlockAddT &add)
{
    for (uint32_t p = 0; p < SWMX_PCL_PROFILES; ++p) {
        if (!add.profileRealloc[p])
            continue;
        const int32_t status = profileUndo_f(add, p);
        if (status != SWMX_PCL_OK)
            return status;
    }
    return SWMX_PCL_OK;
}

int32_t swmxPclBlockAddMakeRoom(swmxPclBlockAddT &add)
{
    if (add.compactWithinPcls) {
        add.poolCompaction = false;
        return removeLoaded_f(
            add, [&add](const swmxPclMgmtPclRecT &pcl) { return !profileFlagged_f(add, pcl.mgmtProfileIndex); },
            onFailT::goOn);
    }
    for (pclAllocInfo *info = add.first; info != nullptr; info = info->ptrNext) {
        const bool grows = info->numEntries + info->blockNumEntries > info->allocatedSize;
        if (info->pssPclId == SWMX_PCL_NO_ID || !grows || profileFlagged_f(add, info->mgmtProfileIndex))
            continue;
        const int32_t status = removePcl_f(add, add.mgmtInst, add.devNum, *info, onFailT::goOn);
        if (status != SWMX_PCL_OK)
            return status;
    }
    return SWMX_PCL_OK;
}

void swmxPclBlockAddDefrag(swmxPclBlockAddT &add)
{
    if (!add.poolCompaction)
        return;
    kitPclGlobalStatusT global{};
    if (gtPclGetGlobalStatus(&global) != GT_OK || global.words[GLOBAL_PCLS_CREATED] == 0)
        return;
    kitPclSearchMemStatusT status{};
    status.words[STATUS_CALLER_WORD] = 0;
    const uint8_t device = static_cast<uint8_t>(add.devNum);
    if (gtPclGetSearchMemoryStatus(device, &status) == GT_OK && status.words[STATUS_DEFRAG_HELPS] == 0)
        return;
    const GT_STATUS kit = gtPclDefragDeviceSearchMemory(device, 0, 0);
    if (kit != GT_OK)
        switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) gtPclDefragDeviceSearchMemory Failed, returned %x\r\n",
                         __LINE__, kit, STATUS_DIGITS);
}

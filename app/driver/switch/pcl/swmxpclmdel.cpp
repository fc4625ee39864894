// Taking rule blocks out of the PCLs of one management instance: each
// block's PCEs and actions go; a PCL that loses all its rules is unbound
// from the ports that match with it (a port of its own falling back to the
// global PCL, if there is one) and removed; a profile that loses its last
// rule is removed; the profiles' match information and usage are stored
// narrowed. The instance's binding map is the caller's to write.
#include <memory>
#include <new>

#include "switrace.h"
#include "swmxpclmdelint.h"
#include "swmxpclmint.h"

namespace {

constexpr uint32_t AGGREGATE_LAST = SWMX_PCL_BIND_PORT_FIRST - 1;

bool emptied_f(const pclAllocInfo &info)
{
    return info.blockNumEntries >= info.numEntries;
}

int32_t snapshot_f(swmxPclBlockDeleteT &del)
{
    for (uint32_t p = 0; p < SWMX_PCL_PROFILES; ++p) {
        del.profileEmptied[p] = false;
        if (swmxPclMgmtDbInstRecordGetInUseProfile(del.mgmtInst, p, del.inUse[p]) < 0 ||
            swmxPclMgmtDbInstRecordGetProfileUsageInfo(del.mgmtInst, p, &del.usage[p]) < 0)
            return SWMX_PCL_MISSING;
    }
    return SWMX_PCL_OK;
}

// Unbinds the port's PCL and then its profile, as far as it has them.
int32_t portUnbind_f(swmxPclBlockDeleteT &del, uint32_t b)
{
    uint16_t iface = 0;
    swmxPclPortLogicalIf(del.devNum, b, &iface);
    if (del.bound.pcl[b] != SWMX_PCL_NO_ID) {
        if (gtPclUnBind2LogicalIf(del.bound.pcl[b], iface, 0, 0) != GT_OK) {
            switchTraceError("swmxPclAllocatorRuleBlockDelete: (%u) gtPclUnBind2LogicalIf failed\r\n", __LINE__);
            return SWMX_PCL_UNSUPPORTED;
        }
        del.bound.pcl[b] = SWMX_PCL_NO_ID;
    }
    if (del.bound.profile[b] != SWMX_PCL_NO_ID) {
        if (gtPclUnBindInterface2Profile(del.bound.profile[b], iface, 0) != GT_OK) {
            switchTraceError("swmxPclAllocatorRuleBlockDelete: (%u)\r\n    gtPclUnBindInterface2Profile failed\r\n",
                             __LINE__);
            return SWMX_PCL_UNSUPPORTED;
        }
        del.bound.profile[b] = SWMX_PCL_NO_ID;
    }
    return SWMX_PCL_OK;
}

// A port whose own PCL goes takes the global one, when the global bind
// point has a loaded PCL of its own.
int32_t portToGlobal_f(swmxPclBlockDeleteT &del, uint32_t b)
{
    const swmxPclBindMapEntryT &global = del.bindingMap[SWMX_PCL_BIND_GLOBAL];
    if (global.attached != 0 || swmxPclBindMapPclIndex(global) == SWMX_PCL_NO_PCL ||
        del.bound.profile[SWMX_PCL_BIND_GLOBAL] == SWMX_PCL_NO_ID || del.bound.pcl[SWMX_PCL_BIND_GLOBAL] == SWMX_PCL_NO_ID)
        return SWMX_PCL_OK;
    uint16_t iface = 0;
    swmxPclPortLogicalIf(del.devNum, b, &iface);
    if (gtPclBindInterface2Profile(del.bound.profile[SWMX_PCL_BIND_GLOBAL], iface, 0) != GT_OK) {
        switchTraceError("swmxPclAllocatorRuleBlockDelete: (%u)\r\n    gtPclBindInterface2Profile failed\r\n", __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    del.bound.profile[b] = del.bound.profile[SWMX_PCL_BIND_GLOBAL];
    if (gtPclBind2LogicalIf(del.bound.pcl[SWMX_PCL_BIND_GLOBAL], iface, 0, 0) != GT_OK) {
        switchTraceError("swmxPclAllocatorRuleBlockDelete: (%u)\r\n    gtPclBind2LogicalIf failed\r\n", __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    del.bound.pcl[b] = del.bound.pcl[SWMX_PCL_BIND_GLOBAL];
    return SWMX_PCL_OK;
}

// The global PCL goes: every port that follows it is unbound.
int32_t globalUnbind_f(swmxPclBlockDeleteT &del)
{
    for (uint32_t b = SWMX_PCL_BIND_PORT_FIRST; b < SWMX_PCL_BIND_INDEXES; ++b) {
        if (!swmxPclPortPresent(del.mgmtInst, b) || !swmxPclFollowsGlobal(del.bindingMap, b))
            continue;
        const int32_t status = portUnbind_f(del, b);
        if (status != SWMX_PCL_OK)
            return status;
    }
    del.bound.profile[SWMX_PCL_BIND_GLOBAL] = SWMX_PCL_NO_ID;
    del.bound.pcl[SWMX_PCL_BIND_GLOBAL] = SWMX_PCL_NO_ID;
    swmxPclBindMapEntryT &global = del.bindingMap[SWMX_PCL_BIND_GLOBAL];
    swmxPclBindMapEntryT &owner =
        global.attached != 0 && global.binding < SWMX_PCL_BIND_INDEXES ? del.bindingMap[global.binding] : global;
    owner.binding = SWMX_PCL_NO_PCL;
    return SWMX_PCL_OK;
}

// Every bind point that matches with the emptied PCL loses it.
int32_t pclUnbind_f(swmxPclBlockDeleteT &del, const pclAllocInfo &info)
{
    for (uint32_t b = SWMX_PCL_BIND_GLOBAL; b < SWMX_PCL_BIND_INDEXES; ++b) {
        if (b != SWMX_PCL_BIND_GLOBAL && !swmxPclPortPresent(del.mgmtInst, b))
            continue;
        if (swmxPclBindMapEffectivePcl(del.bindingMap, b) != info.mgmtDbPclIndex)
            continue;
        switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockDelete: (%u) bind index %u loses PCL#%u\r\n", __LINE__,
                        b, info.mgmtDbPclIndex);
        int32_t status = SWMX_PCL_OK;
        if (b == SWMX_PCL_BIND_GLOBAL) {
            status = globalUnbind_f(del);
        } else {
            status = portUnbind_f(del, b);
            if (status == SWMX_PCL_OK)
                status = portToGlobal_f(del, b);
            if (del.bindingMap[b].attached == 0)
                del.bindingMap[b].binding = SWMX_PCL_NO_PCL;
        }
        if (status != SWMX_PCL_OK)
            return status;
    }
    // An aggregate's entry is cleared whether or not the instance counts it
    // present: its member ports follow the global binding from now on.
    for (uint32_t b = SWMX_PCL_BIND_TRUNK_FIRST; b <= AGGREGATE_LAST; ++b) {
        swmxPclBindMapEntryT &entry = del.bindingMap[b];
        if (entry.attached != 0 || swmxPclBindMapPclIndex(entry) != info.mgmtDbPclIndex)
            continue;
        switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockDelete: (%u) aggregate %u loses PCL#%u\r\n", __LINE__, b,
                        info.mgmtDbPclIndex);
        entry.binding = SWMX_PCL_NO_PCL;
    }
    return SWMX_PCL_OK;
}

int32_t blocksRemove_f(swmxPclBlockDeleteT &del)
{
    for (pclAllocInfo *info = del.first; info != nullptr; info = info->ptrNext) {
        if (swmxPclAllocatorRuleBlockRemoveFromPcl(del.mgmtInst, del.devNum, info->mgmtDbPclIndex, info->userId,
                                                   info->mgmtPclRuleIndex, info->blockNumEntries, 1) < 0) {
            switchTraceError("swmxPclAllocatorRuleBlockDelete: (%u)\r\nPCL#%u, failed to delete rule block\r\n", __LINE__,
                             info->mgmtDbPclIndex);
            return SWMX_PCL_UNSUPPORTED;
        }
        if (emptied_f(*info) && swmxPclAllocatorPclRemove(del.mgmtInst, del.devNum, info) < 0) {
            switchTraceError("swmxPclAllocatorRuleBlockDelete: (%u) Failed to remove PCL#%u\r\n", __LINE__,
                             info->mgmtDbPclIndex);
            return SWMX_PCL_UNSUPPORTED;
        }
    }
    return SWMX_PCL_OK;
}

void chainsProfileClear_f(swmxPclBlockDeleteT &del, uint32_t p)
{
    for (pclAllocInfo *info = del.first; info != nullptr; info = info->ptrNext) {
        for (pclRuleInfoT *rule = info->ruleChain; rule != nullptr; rule = rule->next) {
            if (rule->mgmtProfileIndex == p)
                rule->pssProfileId = SWMX_PCL_NO_ID;
        }
    }
}

int32_t profilesStore_f(swmxPclBlockDeleteT &del)
{
    for (uint32_t p = 0; p < SWMX_PCL_PROFILES; ++p) {
        if (del.profileEmptied[p]) {
            uint32_t id = SWMX_PCL_NO_ID;
            if (swmxPclMgmtDbInstRecordGetPssProfileId(del.mgmtInst, p, &id) < 0 || id == SWMX_PCL_NO_ID ||
                swmxPclAllocatorProfileRemove(del.mgmtInst, p, id) < 0) {
                switchTraceError("swmxPclAllocatorRuleBlockDelete: (%u)\r\n", __LINE__);
                return SWMX_PCL_UNSUPPORTED;
            }
            chainsProfileClear_f(del, p);
        }
        if (swmxPclMgmtDbInstRecordSetProfileMatchInfo(del.mgmtInst, p, del.inUse[p], &del.usage[p]) < 0)
            return SWMX_PCL_MISSING;
    }
    return SWMX_PCL_OK;
}

int32_t steps_f(swmxPclBlockDeleteT &del)
{
    int32_t status = snapshot_f(del);
    if (status == SWMX_PCL_OK)
        status = swmxPclBlockDeleteRecords(del);
    if (status != SWMX_PCL_OK)
        return status;
    if (swmxPclMgmtDbInstRecordGetPclBindingMap(del.mgmtInst, del.bindingMap) < 0)
        return SWMX_PCL_MISSING;
    status = swmxPclBoundIdsRead(del.mgmtInst, del.bindingMap, SWMX_PCL_DEL_NAME, &del.bound);
    for (const pclAllocInfo *info = del.first; info != nullptr && status == SWMX_PCL_OK; info = info->ptrNext) {
        if (emptied_f(*info))
            status = pclUnbind_f(del, *info);
    }
    if (status == SWMX_PCL_OK)
        status = blocksRemove_f(del);
    if (status == SWMX_PCL_OK)
        status = profilesStore_f(del);
    return status;
}

}  // namespace

int32_t swmxPclAllocatorRuleBlockDelete(uint32_t mgmtInst, uint32_t devNum, utlListT chainList)
{
    if (!swmxPclKitHasDevice(devNum) || chainList == nullptr || swmxPclInstanceGet(mgmtInst) == nullptr)
        return SWMX_PCL_MISSING;
    std::unique_ptr<swmxPclBlockDeleteT> del(new (std::nothrow) swmxPclBlockDeleteT{});
    if (del == nullptr)
        return SWMX_PCL_UNSUPPORTED;
    del->mgmtInst = mgmtInst;
    del->devNum = devNum;
    del->chainList = chainList;
    const int32_t status = steps_f(*del);
    swmxPclRecordChainFree(del->first);
    return status;
}

// Placing new rule blocks in the PCLs of one management instance: the
// profiles are widened where a rule needs a field they lack, a PCL without
// room (or on a profile made again) is unbound, removed, made again larger,
// reloaded from the database with a gap and bound again, the search memory
// is compacted when no run is long enough, the ports are bound as the new
// binding map asks and the blocks' PCEs are written last. Whatever was done
// in the kit before a failure stays; only the work records are freed.
#include <memory>
#include <new>

#include "switrace.h"
#include "swmxpclmaddint.h"
#include "swmxpclmint.h"

namespace {

// The steps after the entry checks, in their order.
int32_t steps_f(swmxPclBlockAddT &add)
{
    int32_t status = swmxPclBlockAddSnapshot(add);
    if (status == SWMX_PCL_OK)
        status = swmxPclBlockAddRecords(add);
    if (status == SWMX_PCL_OK)
        status = swmxPclBlockAddSpaceCheck(add);
    if (status == SWMX_PCL_OK)
        status = swmxPclBlockAddBindings(add);
    if (status == SWMX_PCL_OK)
        status = swmxPclBlockAddProfileRealloc(add);
    if (status == SWMX_PCL_OK)
        status = swmxPclBlockAddMakeRoom(add);
    if (status != SWMX_PCL_OK)
        return status;
    swmxPclBlockAddDefrag(add);
    status = swmxPclBlockAddProfiles(add);
    if (status == SWMX_PCL_OK)
        status = swmxPclBlockAddPcls(add);
    if (status == SWMX_PCL_OK)
        status = swmxPclBlockAddRuleIndexes(add);
    if (status == SWMX_PCL_OK)
        status = swmxPclBlockAddBind(add);
    if (status == SWMX_PCL_OK)
        status = swmxPclBlockAddOtherInstances(add);
    if (status == SWMX_PCL_OK)
        status = swmxPclBlockAddPces(add);
    return status;
}

}  // namespace

void swmxPclBlockAddAppend(swmxPclBlockAddT &add, pclAllocInfo *info)
{
    info->ptrNext = nullptr;
    if (add.last == nullptr)
        add.first = info;
    else
        add.last->ptrNext = info;
    add.last = info;
}

pclAllocInfo *swmxPclBlockAddRecordFor(swmxPclBlockAddT &add, const swmxPclMgmtPclRecT &pcl)
{
    for (pclAllocInfo *info = add.first; info != nullptr; info = info->ptrNext) {
        if (info->mgmtDbPclIndex == pcl.mgmtDbPclIndex)
            return info;
    }
    pclAllocInfo *info = swmxPclAllocInfoForPcl(pcl);
    if (info != nullptr)
        swmxPclBlockAddAppend(add, info);
    return info;
}

bool swmxPclBlockAddProfileId(uint32_t mgmtInst, uint32_t profile, uint32_t *id)
{
    if (swmxPclMgmtDbInstRecordGetPssProfileId(mgmtInst, profile, id) < 0) {
        switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u)\r\n", __LINE__);
        return false;
    }
    return true;
}

bool swmxPclBlockAddOtherDevice(uint32_t mgmtInst, uint32_t *devNum, int32_t *status)
{
    *status = SWMX_PCL_OK;
    if (!swmxPclInstanceHasPcls(mgmtInst))
        return false;
    *devNum = swmxPclMgmtDb_g->instances[mgmtInst].devNum;
    if (swmxPclKitHasDevice(*devNum))
        return true;
    switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u)\r\n", __LINE__);
    *status = SWMX_PCL_MISSING;
    return false;
}

int32_t swmxPclAllocatorRuleBlockAdd(uint32_t mgmtInst, uint32_t devNum, utlListT chainList,
                                     const swmxPclBindMapEntryT *newBindingMap)
{
    if (!swmxPclKitHasDevice(devNum)) {
        switchTraceError("swmxPclAllocatorRuleBlockAdd, device %u not found in table\r\n", devNum);
        return SWMX_PCL_MISSING;
    }
    if (chainList == nullptr || newBindingMap == nullptr || swmxPclInstanceGet(mgmtInst) == nullptr)
        return SWMX_PCL_MISSING;
    // The working copies are some 20 KB: kept off the caller's stack.
    std::unique_ptr<swmxPclBlockAddT> add(new (std::nothrow) swmxPclBlockAddT{});
    if (add == nullptr)
        return SWMX_PCL_UNSUPPORTED;
    add->mgmtInst = mgmtInst;
    add->devNum = devNum;
    add->chainList = chainList;
    add->newBindingMap = newBindingMap;
    const int32_t status = steps_f(*add);
    swmxPclRecordChainFree(add->first);
    return status;
}

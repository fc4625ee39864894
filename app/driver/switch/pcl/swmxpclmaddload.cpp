// A rule-block add's loading: the widened profiles made (again) in the kit
// and stored, every PCL without a kit PCL created and reloaded from the
// database with a gap where its block goes (a loaded one opened up at that
// place instead), the blocks' kit rule indexes, and the ports bound as the
// new binding map asks, on the instance and, with shared profiles, on the
// other instances whose PCLs were removed.
#include <cstdlib>

#include "switrace.h"
#include "swmxpclmaddint.h"
#include "swmxpclmint.h"

namespace {

int32_t profileStore_f(swmxPclBlockAddT &add, uint32_t p)
{
    if (swmxPclMgmtDbInstRecordSetProfileMatchInfo(add.mgmtInst, p, add.inUse[p], &add.usage[p]) < 0) {
        switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) swmxPclMgmtDbInstRecordSetProfileMatchInfo failed\r\n",
                         __LINE__);
        return SWMX_PCL_MISSING;
    }
    return SWMX_PCL_OK;
}

// The new kit id of profile p into its work records and its rules.
void profileIdSpread_f(swmxPclBlockAddT &add, uint32_t p, uint32_t id)
{
    for (pclAllocInfo *info = add.first; info != nullptr; info = info->ptrNext) {
        if (info->mgmtProfileIndex != p)
            continue;
        info->pssProfileId = id;
        for (pclRuleInfoT *rule = info->ruleChain; rule != nullptr; rule = rule->next) {
            if (rule->mgmtProfileIndex == p)
                rule->pssProfileId = id;
        }
    }
}

int32_t profileMake_f(swmxPclBlockAddT &add, uint32_t p)
{
    switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) reallocating profile %u\r\n", __LINE__, p);
    uint32_t id = SWMX_PCL_NO_ID;
    if (!swmxPclBlockAddProfileId(add.mgmtInst, p, &id))
        return SWMX_PCL_UNSUPPORTED;
    const uint32_t old = id;
    int32_t status = SWMX_PCL_OK;
    if (id == SWMX_PCL_NO_ID) {
        status = swmxPclAllocatorProfileCreate(add.mgmtInst, p, add.inUse[p], &id);
        if (status >= 0)
            switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) profile %u created, kit id %u\r\n",
                            __LINE__, p, id);
    } else {
        status = swmxPclAllocatorProfileUpdate(add.mgmtInst, p, add.inUse[p], &id);
        if (status >= 0)
            switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) profile %u updated, kit id %u\r\n",
                            __LINE__, p, id);
    }
    if (status < 0) {
        switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u)\r\n", __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    if (id != old)
        profileIdSpread_f(add, p, id);
    return SWMX_PCL_OK;
}

void chainPclSet_f(pclRuleInfoT *rule, uint32_t pssPclId)
{
    for (; rule != nullptr; rule = rule->next)
        rule->pssPclId = pssPclId;
}

int32_t pclCreate_f(swmxPclBlockAddT &add, pclAllocInfo &info)
{
    switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) creating PCL#%u, %u new and %u present rules\r\n",
                    __LINE__, info.mgmtDbPclIndex, info.blockNumEntries, info.numEntries);
    if (swmxPclAllocatorPclCreate(add.mgmtInst, add.devNum, &info) < 0) {
        switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) swmxPclAllocatorPclCreate failed\r\n", __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    chainPclSet_f(info.ruleChain, info.pssPclId);
    if (info.numEntries == 0)
        return SWMX_PCL_OK;
    const bool gap = info.blockNumEntries != 0;
    if (swmxPclAllocatorRefreshPclFromDatabase(add.mgmtInst, add.devNum, info.mgmtDbPclIndex,
                                               gap ? info.userId : SWMX_PCL_ANY_USER,
                                               gap ? info.mgmtPclRuleIndex : uint16_t{0}, info.blockNumEntries) < 0) {
        switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) swmxPclAllocatorRefreshPclFromDatabase failed\r\n", __LINE__);
        return SWMX_PCL_UNSUPPORTED;
    }
    return SWMX_PCL_OK;
}

// Port b is a target of the work record's PCL in the new binding map, and
// the PCL there is its own (not the global one).
bool target_f(const swmxPclBlockAddT &add, const pclAllocInfo &info, uint32_t b, bool *own)
{
    const swmxPclBindMapEntryT *map = add.newBindingMap;
    const uint16_t pcl = swmxPclBindMapEffectivePcl(map, b);
    *own = pcl != SWMX_PCL_NO_PCL;
    if (*own)
        return pcl == info.mgmtDbPclIndex;
    return swmxPclBindMapEffectivePcl(map, SWMX_PCL_BIND_GLOBAL) == info.mgmtDbPclIndex;
}

// The target is bound to the PCL with the work record's kit ids already.
bool inPlace_f(const swmxPclBlockAddT &add, const pclAllocInfo &info, uint32_t b, bool own)
{
    const swmxPclBindMapEntryT *map = add.curBindingMap[add.mgmtInst];
    const swmxPclBoundIdsT &bound = add.bound[add.mgmtInst];
    const uint32_t at = own ? b : SWMX_PCL_BIND_GLOBAL;
    return swmxPclBindMapEffectivePcl(map, at) == info.mgmtDbPclIndex && bound.profile[at] == info.pssProfileId &&
           bound.pcl[at] == info.pssPclId;
}

// Binds a port's interface to a kit profile, or to a kit PCL, and records
// the id bound; reported on failure.
int32_t profileBind_f(uint32_t profileId, uint16_t iface, uint32_t *bound)
{
    const GT_STATUS kit = gtPclBindInterface2Profile(profileId, iface, 0);
    if (kit != GT_OK) {
        switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u)\r\n    gtPclBindInterface2Profile failed, code %u\r\n",
                         __LINE__, kit);
        return SWMX_PCL_UNSUPPORTED;
    }
    *bound = profileId;
    return SWMX_PCL_OK;
}

int32_t pclBind_f(uint32_t pclId, uint16_t iface, uint32_t *bound)
{
    const GT_STATUS kit = gtPclBind2LogicalIf(pclId, iface, 0, 0);
    if (kit != GT_OK) {
        switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) gtPclBind2LogicalIf failed, code %u\r\n", __LINE__, kit);
        return SWMX_PCL_UNSUPPORTED;
    }
    *bound = pclId;
    return SWMX_PCL_OK;
}

int32_t portBind_f(swmxPclBlockAddT &add, const pclAllocInfo &info, uint32_t b)
{
    swmxPclBoundIdsT &bound = add.bound[add.mgmtInst];
    uint16_t iface = 0;
    swmxPclPortLogicalIf(add.devNum, b, &iface);
    if (swmxPclFollowsGlobal(add.curBindingMap[add.mgmtInst], b)) {
        if (bound.pcl[b] != SWMX_PCL_NO_ID && gtPclUnBind2LogicalIf(bound.pcl[b], iface, 0, 0) != GT_OK) {
            switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) gtPclUnBind2LogicalIf failed\r\n", __LINE__);
            return SWMX_PCL_UNSUPPORTED;
        }
        bound.pcl[b] = SWMX_PCL_NO_ID;
        if (bound.profile[b] != SWMX_PCL_NO_ID && gtPclUnBindInterface2Profile(bound.profile[b], iface, 0) != GT_OK) {
            switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u)\r\n    gtPclUnBindInterface2Profile failed\r\n", __LINE__);
            return SWMX_PCL_UNSUPPORTED;
        }
        bound.profile[b] = SWMX_PCL_NO_ID;
    }
    if (bound.profile[b] != info.pssProfileId) {
        const int32_t status = profileBind_f(info.pssProfileId, iface, &bound.profile[b]);
        if (status != SWMX_PCL_OK)
            return status;
    }
    return pclBind_f(info.pssPclId, iface, &bound.pcl[b]);
}

// Binds the ports of instance i that matched with PCL P (directly or
// through the global binding) and lost their binding when it was removed.
int32_t otherRebind_f(swmxPclBlockAddT &add, uint32_t i, uint32_t devNum, const pclAllocInfo &pcl)
{
    const swmxPclBindMapEntryT *map = add.curBindingMap[i];
    swmxPclBoundIdsT &bound = add.bound[i];
    const bool globalIsPcl = swmxPclBindMapEffectivePcl(map, SWMX_PCL_BIND_GLOBAL) == pcl.mgmtDbPclIndex;
    const bool globalUnbound =
        bound.profile[SWMX_PCL_BIND_GLOBAL] == SWMX_PCL_NO_ID || bound.pcl[SWMX_PCL_BIND_GLOBAL] == SWMX_PCL_NO_ID;
    for (uint32_t b = SWMX_PCL_BIND_PORT_FIRST; b < SWMX_PCL_BIND_INDEXES; ++b) {
        if (!swmxPclPortPresent(i, b))
            continue;
        const bool own = swmxPclBindMapEffectivePcl(map, b) == pcl.mgmtDbPclIndex &&
                         (bound.profile[b] == SWMX_PCL_NO_ID || bound.pcl[b] == SWMX_PCL_NO_ID);
        const bool global = globalIsPcl && swmxPclFollowsGlobal(map, b) && globalUnbound;
        if (!own && !global)
            continue;
        uint16_t iface = 0;
        swmxPclPortLogicalIf(devNum, b, &iface);
        int32_t status = SWMX_PCL_OK;
        if (bound.profile[b] == SWMX_PCL_NO_ID)
            status = profileBind_f(pcl.pssProfileId, iface, &bound.profile[b]);
        if (status == SWMX_PCL_OK && bound.pcl[b] == SWMX_PCL_NO_ID)
            status = pclBind_f(pcl.pssPclId, iface, &bound.pcl[b]);
        if (status != SWMX_PCL_OK)
            return status;
    }
    if (globalIsPcl) {
        bound.profile[SWMX_PCL_BIND_GLOBAL] = pcl.pssProfileId;
        bound.pcl[SWMX_PCL_BIND_GLOBAL] = pcl.pssPclId;
    }
    return SWMX_PCL_OK;
}

// Instance i's PCLs without a kit PCL made again with no gap and bound again.
int32_t otherReload_f(swmxPclBlockAddT &add, uint32_t i)
{
    uint32_t devNum = 0;
    int32_t status = SWMX_PCL_OK;
    if (!swmxPclBlockAddOtherDevice(i, &devNum, &status))
        return status;
    swmxPclMgmtPclRecT pcl{};
    for (uint16_t index = SWMX_PCL_NO_PCL; swmxPclNextPcl(i, index, &pcl); index = pcl.mgmtDbPclIndex) {
        if (pcl.pssPclId != SWMX_PCL_NO_ID)
            continue;
        pclAllocInfo *temporary = swmxPclAllocInfoForPcl(pcl);
        if (temporary == nullptr)
            return SWMX_PCL_UNSUPPORTED;
        // The PCL goes on its profile as the kit has it now, made again or not.
        if (pcl.mgmtProfileIndex < SWMX_PCL_PROFILES && !swmxPclBlockAddProfileId(i, pcl.mgmtProfileIndex,
                                                                                     &temporary->pssProfileId)) {
            std::free(temporary);
            return SWMX_PCL_UNSUPPORTED;
        }
        switchTraceLine(SWMX_PCLM_SOURCE, "swmxPclAllocatorRuleBlockAdd: (%u) instance %u, PCL#%u made again, %u rules\r\n",
                        __LINE__, i, pcl.mgmtDbPclIndex, pcl.numEntries);
        const int32_t created = swmxPclAllocatorPclCreate(i, devNum, temporary);
        pclAllocInfo made = *temporary;
        std::free(temporary);
        if (created < 0) {
            switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) swmxPclAllocatorPclCreate failed\r\n", __LINE__);
            return SWMX_PCL_UNSUPPORTED;
        }
        if (swmxPclAllocatorRefreshPclFromDatabase(i, devNum, pcl.mgmtDbPclIndex, SWMX_PCL_ANY_USER, 0, 0) < 0) {
            switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u) swmxPclAllocatorRefreshPclFromDatabase failed\r\n",
                             __LINE__);
            return SWMX_PCL_UNSUPPORTED;
        }
        status = otherRebind_f(add, i, devNum, made);
        if (status != SWMX_PCL_OK)
            return status;
    }
    return SWMX_PCL_OK;
}

}  // namespace

int32_t swmxPclBlockAddProfiles(swmxPclBlockAddT &add)
{
    for (uint32_t p = 0; p < SWMX_PCL_PROFILES; ++p) {
        if (add.profileRealloc[p]) {
            const int32_t status = profileMake_f(add, p);
            if (status != SWMX_PCL_OK)
                return status;
        }
        const int32_t status = profileStore_f(add, p);
        if (status != SWMX_PCL_OK)
            return status;
    }
    return SWMX_PCL_OK;
}

int32_t swmxPclBlockAddPcls(swmxPclBlockAddT &add)
{
    for (pclAllocInfo *info = add.first; info != nullptr; info = info->ptrNext) {
        if (info->pssPclId == SWMX_PCL_NO_ID) {
            const int32_t status = pclCreate_f(add, *info);
            if (status != SWMX_PCL_OK)
                return status;
        } else if (info->blockNumEntries != 0 && swmxPclAllocatorPceMakeFreeBlockAtIndex(info) < 0) {
            switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u)\r\n", __LINE__);
            return SWMX_PCL_UNSUPPORTED;
        }
    }
    return SWMX_PCL_OK;
}

int32_t swmxPclBlockAddRuleIndexes(swmxPclBlockAddT &add)
{
    for (pclAllocInfo *info = add.first; info != nullptr; info = info->ptrNext) {
        if (info->blockNumEntries == 0)
            continue;
        uint32_t index = SWMX_PCL_NO_ID;
        if (swmxPclMgmtDbFindPssRuleIndexForNewRule(add.mgmtInst, info->ruleChain, &index) < 0) {
            switchTraceError("swmxPclAllocatorRuleBlockAdd: (%u)\r\n    swmxPclMgmtDbFindPssRuleIndexForNewRule failed",
                             __LINE__);
            return SWMX_PCL_UNSUPPORTED;
        }
        info->pceIndex = index;
        for (pclRuleInfoT *rule = info->ruleChain; rule != nullptr; rule = rule->next)
            rule->pssPclRuleIndex = index++;
    }
    return SWMX_PCL_OK;
}

int32_t swmxPclBlockAddBind(swmxPclBlockAddT &add)
{
    for (const pclAllocInfo *info = add.first; info != nullptr; info = info->ptrNext) {
        for (uint32_t b = SWMX_PCL_BIND_PORT_FIRST; b < SWMX_PCL_BIND_INDEXES; ++b) {
            bool own = false;
            if (!swmxPclPortPresent(add.mgmtInst, b) || !target_f(add, *info, b, &own) || inPlace_f(add, *info, b, own))
                continue;
            const int32_t status = portBind_f(add, *info, b);
            if (status != SWMX_PCL_OK)
                return status;
        }
    }
    return SWMX_PCL_OK;
}

int32_t swmxPclBlockAddOtherInstances(swmxPclBlockAddT &add)
{
    if (swmxPclMgmtDb_g->sharedProfiles == 0)
        return SWMX_PCL_OK;
    for (uint32_t i = 0; i < swmxPclInstanceCount(); ++i) {
        if (i == add.mgmtInst)
            continue;
        const int32_t status = otherReload_f(add, i);
        if (status != SWMX_PCL_OK)
            return status;
    }
    return SWMX_PCL_OK;
}

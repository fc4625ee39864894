// A PCL made by a rule add that then failed: the add had created it in the
// kit (so its record holds the allocated space) and may have bound port
// interfaces to it. Both are undone here, before the record is destroyed;
// otherwise the record stays behind with its space and later adds that
// reach it fail.
#include "swmxpclmaddundo.h"

#include "switchkit_pce.h"
#include "switrace.h"
#include "swmxpclmbindstate.h"
#include "swmxpclmdb.h"
#include "swmxpclmint.h"

namespace {

constexpr const char *NAME_f = "swmxPclMgmtDeleteNewPclRecords";

// Port b matches with the PCL in the add's map: its own, or the global one
// it follows.
bool movedToPcl_f(const swmxPclBindMapEntryT *newMap, uint32_t b, uint16_t pclIndex)
{
    const uint16_t own = swmxPclBindMapEffectivePcl(newMap, b);
    if (own != SWMX_PCL_NO_PCL)
        return own == pclIndex;
    return swmxPclBindMapEffectivePcl(newMap, SWMX_PCL_BIND_GLOBAL) == pclIndex;
}

// The interface's binding made what the stored map says: what is bound now
// unbound (PCL, then profile), then the stored profile and PCL bound.
int32_t interfaceRestore_f(uint16_t iface, uint32_t profile, uint32_t pcl)
{
    uint32_t nowProfile = SWMX_PCL_NO_ID;
    uint32_t nowPcl = SWMX_PCL_NO_ID;
    if (gtPclGetLogicalIfBinding(iface, &nowProfile, &nowPcl) != GT_OK)
        return SWMX_PCL_OK;
    if (nowProfile == profile && nowPcl == pcl)
        return SWMX_PCL_OK;
    GT_STATUS kit = GT_OK;
    if (nowPcl != SWMX_PCL_NO_ID)
        kit = gtPclUnBind2LogicalIf(nowPcl, iface, 0, 0);
    if (kit == GT_OK && nowProfile != SWMX_PCL_NO_ID)
        kit = gtPclUnBindInterface2Profile(nowProfile, iface, 0);
    if (kit == GT_OK && profile != SWMX_PCL_NO_ID)
        kit = gtPclBindInterface2Profile(profile, iface, 0);
    if (kit == GT_OK && pcl != SWMX_PCL_NO_ID)
        kit = gtPclBind2LogicalIf(pcl, iface, 0, 0);
    if (kit != GT_OK) {
        switchTraceError("%s: (%u) interface %u not restored, code %u\r\n", NAME_f, __LINE__, uint32_t{iface}, kit);
        return SWMX_PCL_UNSUPPORTED;
    }
    return SWMX_PCL_OK;
}

}  // namespace

int32_t swmxPclNewPclUnload(uint32_t mgmtInst, const swmxPclBindMapEntryT *storedMap,
                            const swmxPclBindMapEntryT *newMap, uint16_t pclIndex)
{
    uint32_t pclId = SWMX_PCL_NO_ID;
    uint32_t profileId = SWMX_PCL_NO_ID;
    uint32_t allocatedSize = 0;
    if (swmxPclMgmtDbPclRecordReadAllocInfo(mgmtInst, pclIndex, &pclId, &profileId, &allocatedSize) != SWMX_PCL_OK ||
        pclId == SWMX_PCL_NO_ID)
        return SWMX_PCL_OK;  // never made in the kit
    const swmxPclMgmtInstT *instance = swmxPclInstanceGet(mgmtInst);
    swmxPclBoundIdsT stored{};
    if (instance == nullptr || swmxPclBoundIdsRead(mgmtInst, storedMap, NAME_f, &stored) < 0)
        return SWMX_PCL_MISSING;
    int32_t result = SWMX_PCL_OK;
    for (uint32_t b = SWMX_PCL_BIND_PORT_FIRST; b < SWMX_PCL_BIND_INDEXES; ++b) {
        uint16_t iface = 0;
        if (!swmxPclPortPresent(mgmtInst, b) || !movedToPcl_f(newMap, b, pclIndex) ||
            !swmxPclPortLogicalIf(instance->devNum, b, &iface))
            continue;
        if (interfaceRestore_f(iface, stored.profile[b], stored.pcl[b]) != SWMX_PCL_OK)
            result = SWMX_PCL_UNSUPPORTED;
    }
    if (result != SWMX_PCL_OK)
        return result;
    pclAllocInfo info{};
    info.mgmtDbPclIndex = pclIndex;
    return swmxPclAllocatorPclRemove(mgmtInst, instance->devNum, &info);
}

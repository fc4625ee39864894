// The layer-2 multicast group bookkeeping of each device, set up at device start.
#include "swmxl2mc.h"

#include <cstdlib>

#include "swmx.h"
#include "swmxint.h"
#include "switrace.h"

void *(*swmxL2McCalloc_g)(size_t count, size_t size) = std::calloc;

namespace {

void shadowsFree_f(swmxDynT *dyn)
{
    std::free(dyn->vidxPortMapShadow);
    std::free(dyn->vidxUntaggedPortMapShadow);
    std::free(dyn->vidxCpuShadow);
    dyn->vidxPortMapShadow = nullptr;
    dyn->vidxUntaggedPortMapShadow = nullptr;
    dyn->vidxCpuShadow = nullptr;
    dyn->l2VidxSlots = 0;
}

}  // namespace

int32_t swmxL2MCDeviceInitialise(swmxDynT *dyn)
{
    shadowsFree_f(dyn);
    const uint32_t groups = swmxCfgMemoryGet(SWMX_MEM_VIDX_COUNT);
    const uint32_t ip4Ids = swmxCfgMemoryGet(SWMX_MEM_IP4_MC_IDS);
    dyn->l2VidxCapacity = groups > ip4Ids ? groups - ip4Ids : 0;
    dyn->l2VidxInUse = 0;
    dyn->vidxPortMapShadow = static_cast<uint32_t(*)[2]>(swmxL2McCalloc_g(groups, sizeof(uint32_t[2])));
    if (dyn->vidxPortMapShadow == nullptr) {
        switchTraceError("swmxL2MCDeviceInitialise(): malloc for vidxPortMapShadow failed\r\n");
        return SWITCH_ERR_GENERAL;
    }
    dyn->vidxUntaggedPortMapShadow = static_cast<uint32_t(*)[2]>(swmxL2McCalloc_g(groups, sizeof(uint32_t[2])));
    if (dyn->vidxUntaggedPortMapShadow == nullptr) {
        switchTraceError("swmxL2MCDeviceInitialise(): malloc for vidxUntaggedPortMapShadow failed\r\n");
        shadowsFree_f(dyn);
        return SWITCH_ERR_GENERAL;
    }
    dyn->vidxCpuShadow = static_cast<uint8_t *>(swmxL2McCalloc_g(groups, 1));
    if (dyn->vidxCpuShadow == nullptr) {
        shadowsFree_f(dyn);
        return SWITCH_ERR_GENERAL;
    }
    dyn->l2VidxSlots = groups;
    return SWITCH_OK;
}

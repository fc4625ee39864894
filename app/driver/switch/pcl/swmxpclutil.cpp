// Helpers the allocator and the displays share: freeing the allocator's
// heap chains and PCE block arrays, and counting the kit's actions.
#include <cstdlib>

#include "swmxpclmallocint.h"
#include "switchkit_device.h"

// The filter of every default-type PCE block; it has no fields and is
// never freed.
pceFilterFieldT pceEmptyFilter{};

bool swmxPclKitHasDevice(uint32_t devNum)
{
    return devNum < SWITCHKIT_DEVICE_SLOTS && SwitchKitDeviceGet(static_cast<uint8_t>(devNum)) != nullptr;
}

void swmxPclRecordChainFree(void *first)
{
    while (first != nullptr) {
        void *next = *static_cast<void **>(first);
        std::free(first);
        first = next;
    }
}

void swmxPclPceBlocksFree(pceBlockT *blocks, uint32_t count)
{
    if (blocks == nullptr)
        return;
    for (uint32_t n = 0; n < count; ++n) {
        if (blocks[n].filter != nullptr && blocks[n].filter != &pceEmptyFilter)
            std::free(blocks[n].filter);
    }
    std::free(blocks);
}

int32_t swmxPclActionCountGet(uint32_t *count)
{
    if (count == nullptr)
        return SWMX_PCL_BAD_ARGUMENT;
    kitActionInfoT info{};
    uint32_t actionId = 0;
    uint32_t found = 0;
    for (GT_STATUS status = gtActionGetFirst(&actionId, &info); status == GT_OK;
         status = gtActionGetNext(&actionId, &info))
        ++found;
    *count = found;
    return SWMX_PCL_OK;
}

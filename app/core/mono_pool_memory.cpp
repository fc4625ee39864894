// The pool's region: built in the region "bufferPool" the kernel publishes,
// its address translations for DMA descriptors, and the memory queries and
// barrier that the drivers using them need.
#include <atomic>

#include "mono.h"
#include "sys.h"

namespace {

constexpr uint32_t MEMORY_KIND_MEGABYTES = 3;
constexpr uint32_t MEMORY_KIND_BANK = 2;
constexpr uint32_t MEMORY_BANK_BYTES = 0x80000;
constexpr uint32_t MEGABYTE_SHIFT = 20;
// The largest RAM whose byte count fits the word.
constexpr uint32_t MEMORY_MEGABYTES_MAX = 4095;

uint32_t memoryMegabytes_f = SYS_MEMORY_MEGABYTES_DEFAULT;

}  // namespace

void sysMemorySizeSet(uint32_t megabytes)
{
    memoryMegabytes_f = megabytes == 0 || megabytes > MEMORY_MEGABYTES_MAX
                            ? SYS_MEMORY_MEGABYTES_DEFAULT
                            : megabytes;
}

bool monoAppBufferPoolInit()
{
    // Without the region there is no pool: the first take then ends in the
    // empty-pool trap, which names the cause.
    osObjectT region = 0;
    if (!monoAppRegionRequest(MONO_APP_REGION_BUFFER_POOL_NAME, &region))
        return false;
    monoAppRegionT bounds{};
    monoAppRegionAttach(region, MONO_APP_REGION_BUFFER_POOL, &bounds);
    return monoAppBufferPoolBuild(reinterpret_cast<void *>(bounds.virtualFirst),
                                  bounds.virtualLast - bounds.virtualFirst + 1, bounds.physicalFirst);
}

bool monoAppBufferVirtToPhys(uintptr_t virtualAddress, uintptr_t *physicalAddress)
{
    const monoAppBufferPoolT &pool = monoAppBufferPool_g;
    if (physicalAddress == nullptr || pool.totalCount == 0 || virtualAddress < pool.regionFirst ||
        virtualAddress > pool.regionLast)
        return false;
    *physicalAddress = virtualAddress - pool.regionFirst + pool.physFirst;
    return true;
}

bool monoAppBufferPhysToVirt(uintptr_t physicalAddress, uintptr_t *virtualAddress)
{
    const monoAppBufferPoolT &pool = monoAppBufferPool_g;
    if (virtualAddress == nullptr || pool.totalCount == 0 || physicalAddress < pool.physFirst ||
        physicalAddress > pool.physLast)
        return false;
    *virtualAddress = physicalAddress - pool.physFirst + pool.regionFirst;
    return true;
}

uint32_t sysMemorySizeGet(uint32_t kind)
{
    switch (kind) {
    case MEMORY_KIND_MEGABYTES:
        return memoryMegabytes_f;
    case MEMORY_KIND_BANK:
        return MEMORY_BANK_BYTES;
    default:
        return memoryMegabytes_f << MEGABYTE_SHIFT;
    }
}

void sysMemoryBarrier()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

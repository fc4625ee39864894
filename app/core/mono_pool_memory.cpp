// The pool region's address translations for DMA descriptors, and the
// memory queries and barrier that the drivers using them need.
#include <atomic>

#include "mono.h"
#include "sys.h"

namespace {

constexpr uint32_t MEMORY_KIND_MEGABYTES = 3;
constexpr uint32_t MEMORY_KIND_BANK = 2;
constexpr uint32_t MEMORY_MEGABYTES = 512;
constexpr uint32_t MEMORY_BANK_BYTES = 0x80000;
constexpr uint32_t MEMORY_BYTES = 0x20000000;

}  // namespace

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
        return MEMORY_MEGABYTES;
    case MEMORY_KIND_BANK:
        return MEMORY_BANK_BYTES;
    default:
        return MEMORY_BYTES;
    }
}

void sysMemoryBarrier()
{
    std::atomic_thread_fence(std::memory_order_seq_cst);
}

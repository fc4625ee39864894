// Memory regions and the bounds of the program image.
#include <sys/mman.h>

#include "os.h"

// Bounds the linker gives every executable image.
extern "C" {
extern const char __executable_start[];
extern const char end[];
}

osErrorT OsMemoryRegionCreate(size_t size, void **base)
{
    if (size == 0 || base == nullptr)
        return IllegalParameter;
    void *region = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
        return NotEnoughMemory;
    *base = region;
    return Success;
}

osErrorT OsStaticAreaGet(uintptr_t *first, uintptr_t *last)
{
    if (first == nullptr || last == nullptr)
        return IllegalParameter;
    *first = reinterpret_cast<uintptr_t>(__executable_start);
    *last = reinterpret_cast<uintptr_t>(end) - 1;
    return Success;
}

// Memory regions and the bounds of the program image.
#include <link.h>
#include <sys/mman.h>

#include <algorithm>
#include <cstdint>

#include "os.h"

// AddressSanitizer as clang tells it (__has_feature) or gcc (__SANITIZE_ADDRESS__).
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OS_MEMORY_LEAK_CHECKED 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) && !defined(OS_MEMORY_LEAK_CHECKED)
#define OS_MEMORY_LEAK_CHECKED 1
#endif
#ifdef OS_MEMORY_LEAK_CHECKED
#include <sanitizer/asan_interface.h>
#include <sanitizer/lsan_interface.h>
#endif

namespace {

// The executable's first and last mapped bytes.
struct imageBoundsT {
    uintptr_t first;
    uintptr_t last;
    bool found;
};

// Called for each loaded object, the executable first.
int ImageBoundsFind(dl_phdr_info *object, size_t, void *data)
{
    auto *bounds = static_cast<imageBoundsT *>(data);
    uintptr_t first = UINTPTR_MAX;
    uintptr_t last = 0;
    for (ElfW(Half) index = 0; index < object->dlpi_phnum; index++) {
        const ElfW(Phdr) &segment = object->dlpi_phdr[index];
        if (segment.p_type != PT_LOAD || segment.p_memsz == 0)
            continue;
        const uintptr_t start = object->dlpi_addr + segment.p_vaddr;
        first = std::min(first, start);
        last = std::max(last, start + segment.p_memsz - 1);
    }
    bounds->found = first <= last;
    bounds->first = first;
    bounds->last = last;
    return 1;
}

}  // namespace

osErrorT OsMemoryRegionCreate(size_t size, void **base)
{
    if (size == 0 || base == nullptr)
        return IllegalParameter;
    void *region = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (region == MAP_FAILED)
        return NotEnoughMemory;
#ifdef OS_MEMORY_LEAK_CHECKED
    // Records kept in a region (the buffer pool's) point at what they
    // allocated: the leak checker, which looks only in the heap, the stacks
    // and static data, is told to look here too.
    __lsan_register_root_region(region, size);
#endif
    *base = region;
    return Success;
}

void OsMemoryPoison(const void *address, size_t size)
{
#ifdef OS_MEMORY_LEAK_CHECKED
    ASAN_POISON_MEMORY_REGION(address, size);
#else
    (void)address;
    (void)size;
#endif
}

void OsMemoryUnpoison(const void *address, size_t size)
{
#ifdef OS_MEMORY_LEAK_CHECKED
    ASAN_UNPOISON_MEMORY_REGION(address, size);
#else
    (void)address;
    (void)size;
#endif
}

osErrorT OsStaticAreaGet(uintptr_t *first, uintptr_t *last)
{
    if (first == nullptr || last == nullptr)
        return IllegalParameter;
    // Found at run time rather than from the linker's bounds, which a
    // shared library (the test programs link the application as one) holds
    // for itself rather than for the executable.
    imageBoundsT bounds{0, 0, false};
    dl_iterate_phdr(ImageBoundsFind, &bounds);
    if (!bounds.found)
        return Failure;
    *first = bounds.first;
    *last = bounds.last;
    return Success;
}

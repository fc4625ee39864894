// The memory regions the kernel publishes for the application: the
// physical regions "pci", "ccsrbar" and "pld_registers" at their addresses
// in the board's memory map, and the buffer pool's region "bufferPool" in
// RAM. Each region carries its physical first address, so the
// application's address translations are exact; a region costs no memory
// until touched.
#include <array>
#include <cstring>

#include "board_services.h"
#include "svr_config.h"
#include "utl_trap.h"

namespace {

constexpr std::array<const char *, 3> mappedRegions_f = {"pci", "ccsrbar", "pld_registers"};
constexpr char bufferPoolName_f[] = "bufferPool";
// RAM above the kernel image's first 256 MB; the region is about 70 MB long
// with the default pool, well inside the board's 512 MB.
constexpr uint32_t bufferPoolPhysicalFirst_f = 0x10000000;

const boardMemoryRangeT *rangeFind_f(const char *name)
{
    uint32_t count = 0;
    const boardMemoryRangeT *ranges = BoardMemoryMapGet(&count);
    for (uint32_t i = 0; i < count; ++i) {
        if (std::strcmp(ranges[i].name, name) == 0)
            return &ranges[i];
    }
    return nullptr;
}

// Registers an object under `name`; the object stays open for the kernel's
// life, as the published resources do.
BOOL publish_f(const char *name, osObjectT object)
{
    if (OsResourceRegister(name, object, SvrResourcePasswordGet()) == Success)
        return TRUE;
    OsObjectClose(object);
    return FALSE;
}

BOOL regionPublish_f(const char *name, uint32_t physicalFirst, size_t size)
{
    osObjectT region = 0;
    return OsPhysicalRegionCreate(physicalFirst, size, &region) == Success &&
                   publish_f(name, region)
               ? TRUE
               : FALSE;
}

BOOL mappedRegionPublish_f(const char *name)
{
    const boardMemoryRangeT *range = rangeFind_f(name);
    return range != nullptr &&
                   regionPublish_f(name, range->first, size_t{range->last} - range->first + 1)
               ? TRUE
               : FALSE;
}

}  // namespace

void BoardRegionsCreate()
{
    for (const char *name : mappedRegions_f) {
        if (!mappedRegionPublish_f(name))
            UtlTrap(UTL_TRAP_ASSERTION_FAILED);
    }
    if (!regionPublish_f(bufferPoolName_f, bufferPoolPhysicalFirst_f, OsBufferPoolRegionSizeGet()))
        UtlTrap(UTL_TRAP_ASSERTION_FAILED);
}

// The application's physical regions: requested by name from the resource
// manager and mapped into numbered virtual regions of the AddressSpace.
// Without them the application cannot reach its hardware, so a failure
// stops the calling task for good.
#include "mono.h"
#include "os.h"
#include "svr_config.h"

namespace {

[[noreturn]] void HaltCaller()
{
    for (;;)
        OsTaskHalt(OsThreadCurrent());
}

}  // namespace

bool monoAppRegionRequest(const char *name, osObjectT *region)
{
    return OsResourceRequest(name, SvrResourcePasswordGet(), region) == Success;
}

void monoAppRegionAttach(osObjectT region, uint32_t number, monoAppRegionT *bounds)
{
    uint32_t physicalFirst = 0;
    uint32_t physicalLast = 0;
    if (OsPhysicalRegionBoundsGet(region, &physicalFirst, &physicalLast) != Success ||
        OsPhysicalRegionMap(region, number, &bounds->virtualFirst, &bounds->virtualLast) != Success)
        HaltCaller();
    bounds->number = number;
    bounds->physicalFirst = physicalFirst;
    bounds->physicalLast = physicalLast;
}

void monoAppRegionMap(const char *name, uint32_t number, monoAppRegionT *bounds)
{
    osObjectT region = 0;
    if (!monoAppRegionRequest(name, &region))
        HaltCaller();
    monoAppRegionAttach(region, number, bounds);
}

uint32_t monoAppRegionAttributesGet(const monoAppRegionT *region)
{
    uint32_t attributes = 0;
    if (OsVirtualRegionAttributesGet(region->number, &attributes) != Success)
        HaltCaller();
    return attributes;
}

void monoAppRegionAttributesSet(const monoAppRegionT *region, uint32_t attributes)
{
    if (OsVirtualRegionAttributesSet(region->number, attributes) != Success)
        HaltCaller();
}

// The system scratch area: mapped by the kernel and by the thread monitor,
// published by the kernel with its robust lock.
#include "board_scratch.h"

#include <atomic>
#include <cstring>
#include <string>

#include "os.h"
#include "svr_config.h"
#include "utl_wire.h"

namespace {

// How long the thread monitor waits before it asks again for what the
// kernel has not published yet.
constexpr uint32_t SCRATCH_REQUEST_RETRY_MICROSECONDS = 10000;

// The area as this AddressSpace sees it.
struct scratchAreaT {
    osObjectT region = 0;
    osObjectT lock = 0;
    uint8_t *base = nullptr;
    size_t size = 0;
};

scratchAreaT scratchArea_f;

// Maps the region and checks that it holds more than the header.
BOOL RegionMap(osObjectT region)
{
    void *base = nullptr;
    size_t size = 0;
    if (OsMemoryRegionMap(region, &base, &size) != Success || size <= SCRATCH_WORK_AREA_OFFSET)
        return FALSE;
    scratchArea_f.region = region;
    scratchArea_f.base = static_cast<uint8_t *>(base);
    scratchArea_f.size = size;
    return TRUE;
}

BOOL RegionOpen(osObjectT *region)
{
    const char *directory = nullptr;
    if (OsBoardDirectoryGet(&directory) != Success)
        return FALSE;
    const std::string path = std::string(directory) + "/" + SYSTEM_SCRATCH_AREA_FILE_NAME;
    return OsMemoryRegionOpen(path.c_str(), region) == Success ? TRUE : FALSE;
}

// Registers the object under the name, replacing an earlier registration of
// an earlier start. Only the system image may request it.
BOOL Publish(const char *name, osObjectT object, const char *password, BOOL linkable)
{
    OsResourceDelete(name, password);
    const osErrorT status = linkable
                                ? OsResourceRegisterLinkableSystemImage(name, object, password)
                                : OsResourceRegisterSystemImage(name, object, password);
    return status == Success ? TRUE : FALSE;
}

// Asks for the resource until the kernel has published it.
osErrorT RequestWhenPublished(const char *name, const char *password, osObjectT *object)
{
    for (;;) {
        const osErrorT status = OsResourceRequest(name, password, object);
        if (status != ResourceNotAvailable)
            return status;
        OsSleepMicroseconds(SCRATCH_REQUEST_RETRY_MICROSECONDS);
    }
}

void Bounds(uintptr_t *workAreaStart, uintptr_t *regionLast)
{
    const auto base = reinterpret_cast<uintptr_t>(scratchArea_f.base);
    *workAreaStart = base + SCRATCH_WORK_AREA_OFFSET;
    *regionLast = base + scratchArea_f.size - 1;
}

BOOL Fail(osObjectT region, uintptr_t *workAreaStart)
{
    if (region != 0 && scratchArea_f.region != region)
        OsObjectClose(region);
    *workAreaStart = 0;
    return FALSE;
}

std::atomic_ref<uint32_t> ReasonWord()
{
    return std::atomic_ref<uint32_t>(
        *reinterpret_cast<uint32_t *>(scratchArea_f.base + SCRATCH_REASON_OFFSET));
}

}  // namespace

BOOL SystemScratchAreaInitialise(const bootRecordT *bootRecord, uintptr_t *workAreaStart,
                                 uintptr_t *regionLast)
{
    if (bootRecord == nullptr || workAreaStart == nullptr || regionLast == nullptr)
        return FALSE;
    osObjectT region = 0;
    if (!RegionOpen(&region) || !RegionMap(region) ||
        !Publish(SYSTEM_SCRATCH_AREA_NAME, region, SvrResourcePasswordGet(), FALSE))
        return Fail(region, workAreaStart);
    osObjectT lock = 0;
    if (OsRobustSemaphoreCreate(&lock) != Success)
        return Fail(region, workAreaStart);
    if (!Publish(SYSTEM_SCRATCH_AREA_LOCK_NAME, lock, nullptr, TRUE)) {
        OsObjectClose(lock);
        return Fail(region, workAreaStart);
    }
    scratchArea_f.lock = lock;
    BootRecordEncode(bootRecord, scratchArea_f.base + SCRATCH_BOOT_RECORD_OFFSET);
    Bounds(workAreaStart, regionLast);
    return TRUE;
}

BOOL SystemScratchAreaInitialiseInVirtualSpace(uintptr_t *workAreaStart, uintptr_t *regionLast)
{
    if (workAreaStart == nullptr || regionLast == nullptr)
        return FALSE;
    osObjectT region = 0;
    if (RequestWhenPublished(SYSTEM_SCRATCH_AREA_NAME, SvrResourcePasswordGet(), &region) !=
            Success ||
        !RegionMap(region))
        return Fail(region, workAreaStart);
    osObjectT lock = 0;
    if (RequestWhenPublished(SYSTEM_SCRATCH_AREA_LOCK_NAME, nullptr, &lock) != Success)
        return Fail(0, workAreaStart);
    scratchArea_f.lock = lock;
    Bounds(workAreaStart, regionLast);
    return TRUE;
}

void SystemScratchAreaRebootReasonSet(uint32_t code)
{
    if (scratchArea_f.base == nullptr)
        return;
    // The word's bytes as the board stores them, written in one store.
    uint8_t bytes[4];
    UtlWirePutU32(bytes, code);
    uint32_t word;
    std::memcpy(&word, bytes, sizeof word);
    ReasonWord().store(word);
}

uint32_t SystemScratchAreaRebootReasonGet()
{
    if (scratchArea_f.base == nullptr)
        return 0;
    const uint32_t word = ReasonWord().load();
    uint8_t bytes[4];
    std::memcpy(bytes, &word, sizeof bytes);
    return UtlWireGetU32(bytes);
}

uint8_t *SystemScratchAreaBootRecordGet()
{
    return scratchArea_f.base == nullptr ? nullptr
                                         : scratchArea_f.base + SCRATCH_BOOT_RECORD_OFFSET;
}

BOOL SystemScratchAreaLockGet()
{
    if (scratchArea_f.lock == 0)
        return FALSE;
    return OsRobustSemaphoreWait(scratchArea_f.lock, nullptr) == Success ? TRUE : FALSE;
}

BOOL SystemScratchAreaLockPut()
{
    if (scratchArea_f.lock == 0)
        return FALSE;
    return OsRobustSemaphoreRelease(scratchArea_f.lock) == Success ? TRUE : FALSE;
}

// The unit's own file and wait operations of the boot run: files through
// the client of the kernel's file server, and a wait on the tick's uptime.
#include "file_interface.h"
#include "scrint.h"
#include "sys.h"

namespace {

// The uptime counts in 10 ms units.
constexpr uint32_t UPTIME_TICKS_PER_SECOND = 100;
// How often the wait looks at the tick's count.
constexpr uint32_t WAIT_POLL_US = 10 * 1000;

// A handle of the file server's client is kept in the run's file word:
// the tag in the high half, the descriptor number in the low half.
constexpr uint32_t HANDLE_TAG_SHIFT = 32;
static_assert(sizeof(uintptr_t) * 8 >= 2 * HANDLE_TAG_SHIFT);

uintptr_t fileWordOf_f(fileHandleT handle)
{
    return static_cast<uintptr_t>(handle.tag) << HANDLE_TAG_SHIFT | handle.number;
}

fileHandleT handleOf_f(uintptr_t file)
{
    return {static_cast<uint32_t>(file >> HANDLE_TAG_SHIFT), static_cast<uint32_t>(file)};
}

bool exists_f(const char *name)
{
    return FileIfaceExists(name, nullptr) != FALSE;
}

uint32_t open_f(const char *name, uintptr_t *file)
{
    const fileHandleT handle = FileIfaceOpen(name, FILE_MODE_READ, nullptr);
    if (FileIfaceHandleIsInvalid(handle))
        return 1;
    // A size no script can have is refused before anything is read.
    if (FileIfaceSizeGet(name, nullptr) > SCR_SCRIPT_SIZE_MAX) {
        FileIfaceClose(handle, nullptr);
        return SCR_BOOT_OPEN_TOO_LARGE;
    }
    *file = fileWordOf_f(handle);
    return 0;
}

uint32_t read_f(uintptr_t file, char *buffer, uint32_t count)
{
    return FileIfaceRead(handleOf_f(file), buffer, count, nullptr);
}

void close_f(uintptr_t file)
{
    FileIfaceClose(handleOf_f(file), nullptr);
}

void wait_f(uint32_t seconds)
{
    // The tick's uptime counts from the wait's start: steps the tick still
    // owes the main loop from before (the boot run comes before the main
    // loop's first pass) do not shorten it.
    const uint32_t start = sysUptimeTicksGet();
    const uint64_t length = static_cast<uint64_t>(seconds) * UPTIME_TICKS_PER_SECOND;
    while (sysUptimeTicksGet() - start < length)
        sysDelayMicroseconds(WAIT_POLL_US);
}

}  // namespace

const scrBootOpsT scrBootOpsUnit_g = {exists_f, open_f, read_f, close_f, wait_f};

// The unit's free memory: its RAM less what the heap has handed out.
#include "mono.h"
#include "sys.h"

int32_t monoAppFreeMemoryGet(uint32_t *bytes)
{
    const uint64_t ram = sysMemorySizeGet(0);
    const uint64_t used = OsHeapBytesInUseGet();
    *bytes = used < ram ? static_cast<uint32_t>(ram - used) : 0;
    return 0;
}

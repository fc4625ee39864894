// The size of the region "bufferPool": the kernel publishes it and the
// application builds its buffer pool in it, so both read the unit's pool
// setting by this one rule.
#include <cstdlib>

#include "os.h"

uint32_t OsBufferPoolCountGet()
{
    const char *setting = std::getenv(OS_BUFFER_POOL_VARIABLE);
    if (setting == nullptr || *setting == '\0')
        return OS_BUFFER_POOL_DEFAULT;
    uint32_t count = 0;
    for (const char *p = setting; *p != '\0'; p++) {
        if (*p < '0' || *p > '9')
            return OS_BUFFER_POOL_DEFAULT;
        count = count * 10 + static_cast<uint32_t>(*p - '0');
        if (count > OS_BUFFER_POOL_LARGEST)
            return OS_BUFFER_POOL_DEFAULT;
    }
    return count == 0 ? OS_BUFFER_POOL_DEFAULT : count;
}

size_t OsBufferPoolRegionSizeGet()
{
    return size_t{OS_BUFFER_POOL_KIT_AREA_SIZE} + OS_BUFFER_POOL_SLACK +
           size_t{OsBufferPoolCountGet()} * OS_BUFFER_POOL_BUFFER_SIZE;
}

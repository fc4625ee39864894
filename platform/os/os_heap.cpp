// The host heap's use, for the unit's free-memory figure.
#include <malloc.h>

#include "os.h"

size_t OsHeapBytesInUseGet()
{
    const struct mallinfo2 info = ::mallinfo2();
    return info.uordblks + info.hblkhd;
}

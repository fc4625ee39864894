// The layer's identity texts.
#include <cstdio>

#include "fat_int.h"

namespace {

constexpr const char *FAT_IDENTITY_TEXTS[] = {
    __DATE__,
    __TIME__,
    "Copyright (c) 2026 the Quillon developers. Part of the Quillon firmware.",
    "Quillon FAT layer (FAT12/FAT16, long file names)",
    "1.0",
};

}  // namespace

bool fatIdentityGet(fatIdentityT which, char *buffer, size_t size)
{
    fatErrorClear();
    auto index = static_cast<size_t>(which);
    if (buffer == nullptr || size == 0 || index >= std::size(FAT_IDENTITY_TEXTS)) {
        return fatFail(FAT_ERR_INVALID);
    }
    std::snprintf(buffer, size, "%s", FAT_IDENTITY_TEXTS[index]);
    return true;
}

// The loader's file-name check.
#include "loader_name.h"

#include <cstring>

#include "shim_file.h"

namespace {

constexpr uint32_t NAME_LONG = 256;   // a name part this long is too long
constexpr uint32_t NAME_ROOM = 252;   // a name part this long no longer fits the shim
constexpr char NVS_PREFIX[] = "nvs:";

}  // namespace

uint32_t loaderFileNameSplit(const char *text, uint32_t length, uint32_t *out)
{
    if (text == nullptr || length == 0)
        return LOADER_NAME_EMPTY;
    uint32_t start = 0;
    for (uint32_t at = 0; at < length; ++at) {
        if (text[at] == '/' || text[at] == '\\')
            start = at + 1;
    }
    const uint32_t nameLength = length - start;
    if (out != nullptr)
        *out = start << 16 | (length & 0xFFFF);
    if (nameLength >= NAME_LONG)
        return LOADER_NAME_TOO_LONG;
    if (nameLength >= NAME_ROOM)
        return LOADER_NAME_INVALID;
    char name[sizeof NVS_PREFIX + NAME_ROOM];
    uint32_t used = 0;
    if (!fileFlashPresent() && std::memchr(text + start, ':', nameLength) == nullptr) {
        std::memcpy(name, NVS_PREFIX, sizeof NVS_PREFIX - 1);
        used = sizeof NVS_PREFIX - 1;
    }
    std::memcpy(name + used, text + start, nameLength);
    name[used + nameLength] = '\0';
    return fileNameCheck(name) == 0 ? LOADER_NAME_VALID : LOADER_NAME_INVALID;
}

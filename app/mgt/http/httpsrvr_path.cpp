// The file name a request path names on the unit's volumes: "flash/x.htm"
// is the file flash:x.htm. The volumes hold plain names, so anything that
// could climb out of them or name a host path (a parent directory, an
// escape, a backslash, a further "/" or device prefix, a leading "/") is
// refused before any file call.
#include <cstring>

#include "httpsrvrint.h"
#include "shim_file.h"

namespace {

// The volumes a path may begin with; the "/" after the volume becomes ":".
constexpr const char *VOLUMES[] = {"flash/", "nvs/", "cf/"};

// 1 when the name is a plain name on a volume: no separator, no escape,
// not a dot name, at most one device prefix.
uint32_t plainName_f(const char *name)
{
    if (name[0] == '\0' || name[0] == '.')
        return 0;
    if (std::strpbrk(name, "/\\%") != nullptr)
        return 0;
    const char *colon = std::strchr(name, ':');
    if (colon != nullptr && (std::strchr(colon + 1, ':') != nullptr || colon[1] == '.'))
        return 0;
    return fileNameCheck(name) == 0 ? 1 : 0;
}

}  // namespace

uint32_t httpServerFilePathMake(const char *path, char *name, uint32_t size)
{
    const size_t length = std::strlen(path);
    if (length + 1 > size)
        return HTTP_PATH_REFUSED;
    std::memcpy(name, path, length + 1);
    uint32_t outcome = HTTP_PATH_OTHER;
    for (const char *volume : VOLUMES) {
        const size_t prefix = std::strlen(volume);
        if (std::strncmp(path, volume, prefix) == 0) {
            name[prefix - 1] = ':';
            outcome = HTTP_PATH_FILE;
            break;
        }
    }
    return plainName_f(name) == 1 ? outcome : HTTP_PATH_REFUSED;
}

// The check of a FILE location's name: a file of this unit's own flash or
// NVS, never a name that climbs out of the device or names another one.
#include "pkiop.h"
#include "shim_file.h"
#include "utlstr.h"

namespace {

// 1 when a step of the path (between '/' or '\' separators) is "..".
bool climbs_f(const char *path)
{
    const char *step = path;
    for (const char *at = path;; ++at) {
        if (*at == '/' || *at == '\\' || *at == '\0') {
            if (at - step == 2 && step[0] == '.' && step[1] == '.')
                return true;
            if (*at == '\0')
                return false;
            step = at + 1;
        }
    }
}

}  // namespace

uint32_t pkiOPFileLocationValid(const char *name)
{
    if (name == nullptr || name[0] == '\0' || fileNameCheck(name) != 0)
        return 0;
    const char *path = name;
    const char *colon = utlStrChr(name, ':');
    if (colon != nullptr) {
        // One device prefix at most, and exactly a device the file system
        // offers on this board.
        if (utlStrChr(colon + 1, ':') != nullptr)
            return 0;
        uint32_t device = 0;
        const uint32_t named = fileNameDeviceClass(name);
        if ((named != FILE_CLASS_FLASH && named != FILE_CLASS_NVS) || fileNameDeviceClassGet(name, &device) != 0)
            return 0;
        path = colon + 1;
    }
    if (path[0] == '\0')
        return 0;
    return climbs_f(path) ? 0 : 1;
}

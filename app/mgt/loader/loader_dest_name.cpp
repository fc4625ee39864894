// The destination file of a load: a name that stays in its volume, a type
// a load may write, and a file not there already.
#include <cstring>

#include "file_interface.h"
#include "loaderint.h"
#include "shim_nvs.h"

namespace {

// Installation records and the boot configuration's pointer: the software
// manager writes them, never a load.
constexpr uint32_t FILE_TYPE_INS = 24;

}  // namespace

bool loaderLocalNameSafe(const char *name)
{
    if (name[0] == '\0' || std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
        return false;
    return std::strpbrk(name, ":/\\") == nullptr;
}

uint32_t loaderDestinationCheck(const loaderRequestT *load, char *path)
{
    loaderDestPathGet(path, load);
    if (!loaderLocalNameSafe(load->destFile) || fileNameCheck(path) != 0)
        return LOADER_DEST_BAD_NAME;
    if (fileExists(path) ||
        (load->destination == LOADER_DEST_NVS && nvsIsPresent() && loaderNvsDirExists(load->destFile) != 0))
        return LOADER_DEST_EXISTS;
    uint32_t error = 0;
    uint32_t type = 0;
    if (FileIfaceTypeFlag1Get(path, &error) == 0 || (fileNameTypeGet(path, &type, nullptr) == 0 && type == FILE_TYPE_INS))
        return LOADER_DEST_BAD_TYPE;
    return LOADER_DEST_OK;
}

// The configuration file on a storage device: the complete configuration
// is written through output handle 11 into a temporary file beside the
// target, and only a complete file replaces the target. Whatever fails,
// the older file of that name stays as it was and no temporary file is
// left behind.
#include <cstring>

#include "file_interface.h"
#include "shell_cmd_config.h"
#include "shell_cmd_config_int.h"
#include "shim_file.h"
#include "utlprint.h"

namespace {

// The temporary file and the older target while it is set aside: the
// target's base (cut to 8.3) with extensions no configuration file has.
constexpr char EXTENSION_TEMPORARY[] = "$$$";
constexpr char EXTENSION_ASIDE[] = "$$~";
constexpr uint32_t BASE_SHORT_MAX = 8;
// The device part of a name, as the free-space request takes it.
constexpr uint32_t DEVICE_SIZE = FILE_DEVICE_MAX + 1;

struct siblingNamesT {
    char temporary[FILE_NAME_MAX + 1];
    char aside[FILE_NAME_MAX + 1];
};

bool siblingMake_f(const fileNameT &parts, const char *extension, char (&text)[FILE_NAME_MAX + 1])
{
    char base[BASE_SHORT_MAX + 1] = {};
    std::memcpy(base, parts.base, strnlen(parts.base, BASE_SHORT_MAX));
    uint32_t error = 0;
    FileIfaceNameBuild(parts.unit, parts.device, parts.path, base, extension, text, sizeof text, &error);
    return error == 0;
}

bool siblingsMake_f(const char *name, siblingNamesT *names)
{
    fileNameT parts{};
    uint32_t error = 0;
    if (FileIfaceNameParse(name, &parts, &error) == FALSE || error != 0)
        return false;
    return siblingMake_f(parts, EXTENSION_TEMPORARY, names->temporary) &&
           siblingMake_f(parts, EXTENSION_ASIDE, names->aside);
}

// Every writer's text into the open file; true when the file took all of
// it and closed cleanly.
bool modulesIntoFile_f(fileDescT *descriptor, shellConfigPassCountersT counters)
{
    sysOutputRedirectFile_g = descriptor;
    sysOutputRedirectErrors_g = 0;
    shellConfigModulesWrite(UTL_PRINT_HANDLE_REDIRECT, counters, false);
    // What the engine still holds for handle 11 must reach the file before
    // it closes.
    utlPrintFlush();
    const bool written = sysOutputRedirectErrors_g == 0;
    sysOutputRedirectFile_g = nullptr;
    return fileClose(descriptor) == FILE_OK && written;
}

// A device that is full after the write may have cut the file short.
bool deviceHasRoom_f(const char *name)
{
    char device[DEVICE_SIZE] = {};
    uint32_t error = 0;
    if (FileIfaceNameDeviceGet(name, device, sizeof device, &error) == nullptr || error != 0)
        return false;
    const uint64_t free = FileIfaceDeviceFreeSpaceGet(device, &error);
    return error == 0 && free != 0;
}

// The complete temporary file becomes the target; a target that existed is
// set aside first and deleted only once the new file has its name.
bool replace_f(const char *name, const siblingNamesT &names)
{
    const bool older = fileExists(name);
    if (older) {
        fileDelete(names.aside);
        if (fileRename(name, names.aside) != FILE_OK)
            return false;
    }
    if (fileRename(names.temporary, name) != FILE_OK) {
        if (older)
            fileRename(names.aside, name);
        return false;
    }
    if (older)
        fileDelete(names.aside);
    return true;
}

}  // namespace

shellConfigFileResultT shellConfigFileWrite(const char *name, uint16_t owner, shellConfigPassCountersT counters)
{
    siblingNamesT names{};
    if (sysOutputRedirectFile_g != nullptr || !siblingsMake_f(name, &names))
        return SHELL_CONFIG_FILE_NOT_OPENED;
    // A temporary file left by an earlier start that stopped half way.
    fileDelete(names.temporary);
    fileDescT *descriptor = nullptr;
    if (fileOpen(names.temporary, FILE_OPEN_WRITE | FILE_OPEN_KEEP_EMPTY, &descriptor, owner) != FILE_OK)
        return SHELL_CONFIG_FILE_NOT_OPENED;
    if (!modulesIntoFile_f(descriptor, counters) || !deviceHasRoom_f(name) || !replace_f(name, names)) {
        fileDelete(names.temporary);
        return SHELL_CONFIG_FILE_NOT_WRITTEN;
    }
    return SHELL_CONFIG_FILE_WRITTEN;
}

// The configuration file on a storage device: the complete configuration
// is written through output handle 11 into a temporary file beside the
// target, and only a complete file replaces the target. Whatever fails,
// the older file of that name stays as it was and no temporary file is
// left behind; a complete file that leaves the device full is kept.
#include "file_interface.h"
#include "shell_cmd_config.h"
#include "shim_filestk.h"
#include "shim_file.h"
#include "shim_file_replace.h"
#include "sysmod.h"
#include "utlmsg.h"
#include "utlprint.h"

namespace {

// The device part of a name, as the free-space request takes it.
constexpr uint32_t DEVICE_SIZE = FILE_DEVICE_MAX + 1;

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
    if (FileIfaceNameDeviceGet(name, device, sizeof device - 1, &error) == nullptr || error != 0)
        return false;
    const uint64_t free = FileIfaceDeviceFreeSpaceGet(device, &error);
    return error == 0 && free != 0;
}

}  // namespace

namespace {

// Fills the open temporary file and closes it; true when the file took all
// of it and closed cleanly.
using fileFillT = bool (*)(fileDescT *descriptor, const void *context);

// The temporary file beside name, filled, then in the name's place.
shellConfigFileResultT replaceWrite_f(const char *name, uint32_t owner, fileFillT fill, const void *context)
{
    fileReplaceT replace{};
    if (!fileReplacePrepare(name, &replace))
        return SHELL_CONFIG_FILE_NOT_OPENED;
    fileDescT *descriptor = nullptr;
    const int32_t opened = fileOpen(replace.temporary, FILE_OPEN_WRITE | FILE_OPEN_KEEP_EMPTY, &descriptor, owner);
    if (opened == FILE_RESERVED_NAME)
        return SHELL_CONFIG_FILE_RESERVED;
    if (opened != FILE_OK)
        return SHELL_CONFIG_FILE_NOT_OPENED;
    if (!fill(descriptor, context)) {
        fileReplaceAbandon(&replace);
        return SHELL_CONFIG_FILE_NOT_WRITTEN;
    }
    if (!fileReplaceCommit(&replace))
        return SHELL_CONFIG_FILE_NOT_WRITTEN;
    // A boot script kept equal across the stack goes out as soon as it changed.
    fileStkRefreshFileInfo(name);
    // The file server took every byte, so the file is whole even when it
    // used the last of the device.
    return deviceHasRoom_f(name) ? SHELL_CONFIG_FILE_WRITTEN : SHELL_CONFIG_FILE_DEVICE_FULL;
}

bool modulesFill_f(fileDescT *descriptor, const void *context)
{
    return modulesIntoFile_f(descriptor, *static_cast<const shellConfigPassCountersT *>(context));
}

bool textFill_f(fileDescT *descriptor, const void *context)
{
    const std::string &text = *static_cast<const std::string *>(context);
    const bool written =
        text.empty() || fileWrite(text.data(), static_cast<uint32_t>(text.size()), descriptor) == FILE_OK;
    return fileClose(descriptor) == FILE_OK && written;
}

}  // namespace

shellConfigFileResultT shellConfigFileWrite(const char *name, uint16_t owner, shellConfigPassCountersT counters)
{
    if (sysOutputRedirectFile_g != nullptr)
        return SHELL_CONFIG_FILE_NOT_OPENED;
    return replaceWrite_f(name, owner, modulesFill_f, &counters);
}

shellConfigFileResultT shellConfigTextWrite(const char *name, uint32_t owner, const std::string &text)
{
    return replaceWrite_f(name, owner, textFill_f, &text);
}

bool shellConfigFileReport(uint32_t handle, const char *name, shellConfigFileResultT result)
{
    switch (result) {
    case SHELL_CONFIG_FILE_WRITTEN:
        return true;
    case SHELL_CONFIG_FILE_NOT_OPENED:
        utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, MODULE_ID_SYSTEM, CONFIG_MSG_OPEN_FAILED), name);
        return false;
    case SHELL_CONFIG_FILE_RESERVED:
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_RESERVED);
        return false;
    case SHELL_CONFIG_FILE_NOT_WRITTEN:
    case SHELL_CONFIG_FILE_DEVICE_FULL:
        break;
    }
    fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_CREATED, name);
    return false;
}

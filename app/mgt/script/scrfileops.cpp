// The unit's own file operations of scripts and the script commands: the
// file shim, the file command's displays, and the wait states.
#include "loader.h"
#include "scrint.h"
#include "shell_cmd_file.h"
#include "shim_file.h"

namespace {

// The owner value the shim stores with a script's descriptor.
constexpr uint32_t OWNER_SCRIPT = SCR_MODULE_ID;

int32_t open_f(const char *name, uint32_t flags, fileDescT **file)
{
    return fileOpen(name, flags, file, OWNER_SCRIPT);
}

// WAITLOAD holds while a load waits or runs.
bool loadInProgress_f()
{
    return loaderIsBusy() != 0;
}

// The flash file system of this unit never reports itself busy.
bool flashBusy_f()
{
    return false;
}

}  // namespace

const scrFileOpsT scrFileOpsUnit_g = {
    open_f,       fileReadLine, fileWriteLine, fileClose,        fileExists,  fileDelete,
    fileRename,   fileListShow, fileTextShow,  loadInProgress_f, flashBusy_f,
};

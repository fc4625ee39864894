// The boot configuration: the display of the script the next start runs
// and of the script that configured the running system, as the software
// manager holds them, and the setting of the boot script.
#include "scr.h"
#include "shell_cmd_config.h"
#include "shim_file.h"
#include "shim_inststk.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlstr.h"

namespace {

constexpr char TEXT_BOOT_NONE[] = "\r\nBoot configuration file: None\r\n";
constexpr char TEXT_BOOT_NAMED[] = "\r\nBoot configuration file: %s (%s)\r\n";
constexpr char TEXT_EXISTS[] = "exists";
constexpr char TEXT_MISSING[] = "doesn't exist";
constexpr char TEXT_CURRENT[] = "Current configuration: ";
constexpr char TEXT_NONE[] = "None\r\n";
constexpr char TEXT_NAME[] = "%s\r\n";

constexpr char NAME_NONE[] = "NONE";

// The INSTALL module's "Operation successful" (a common message).
constexpr uint32_t MODULE_INSTALL = 49;
constexpr uint32_t MSG_OPERATION_SUCCESSFUL = 3;

const shellConfigBootOpsT *ops_f = &shellConfigBootOpsUnit_g;

// A name the boot script may have: a plain valid name of a cfg or scp file.
bool scriptNameValid_f(const char *name)
{
    uint32_t type = 0;
    return fileNameCheck(name) == 0 && fileNameTypeGet(name, &type, nullptr) == 0 &&
           (type == SHELL_CONFIG_TYPE_CFG || type == SHELL_CONFIG_TYPE_SCP);
}

}  // namespace

const shellConfigBootOpsT shellConfigBootOpsUnit_g{instStkBootScriptNameGet, instStkBootScriptNameGet2, fileExists,
                                                   instStkBootScriptApply};

void shellConfigBootOpsSet(const shellConfigBootOpsT *ops)
{
    ops_f = ops != nullptr ? ops : &shellConfigBootOpsUnit_g;
}

void shellConfigBootShow(uint16_t handle)
{
    char name[SHELL_CONFIG_NAME_SIZE] = {};
    const bool bootKnown = ops_f->bootNameGet(name, sizeof name);
    name[sizeof name - 1] = '\0';
    if (!bootKnown || name[0] == '\0')
        utlPrint(handle, TEXT_BOOT_NONE);
    else
        utlPrint(handle, TEXT_BOOT_NAMED, name, ops_f->fileExists(name) ? TEXT_EXISTS : TEXT_MISSING);

    utlPrint(handle, TEXT_CURRENT);
    name[0] = '\0';
    const bool currentKnown = ops_f->currentNameGet(name, sizeof name);
    name[sizeof name - 1] = '\0';
    if (!currentKnown || name[0] == '\0')
        utlPrint(handle, TEXT_NONE);
    else
        utlPrint(handle, TEXT_NAME, name);
}

bool shellConfigBootSet(uint16_t handle, const char *name)
{
    if (!ops_f->bootNameApply(name)) {
        scrMsg(handle, UTL_MSG_SEVERITY_ERROR, SCR_MSG_WRITE_FAILED, name);
        return false;
    }
    if (!stkApiIsEnabled())
        utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, MODULE_INSTALL, MSG_OPERATION_SUCCESSFUL));
    return true;
}

bool shellConfigBootSetChecked(const char *name, uint16_t handle)
{
    if (name == nullptr)
        return false;
    if (utlStrCaseCmp(name, NAME_NONE) == 0)
        return shellConfigBootSet(handle, "");
    // A name that would leave its device, or that holds wildcards, names no file.
    if (fileNameCheck(name) != 0) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_INVALID);
        return false;
    }
    if (!ops_f->fileExists(name)) {
        // While stacking the members are writing the file at this moment.
        if (!stkApiIsEnabled()) {
            fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_FOUND);
            return false;
        }
    } else if (!scriptNameValid_f(name)) {
        scrMsg(handle, UTL_MSG_SEVERITY_ERROR, SCR_MSG_BAD_NAME);
        return false;
    }
    return shellConfigBootSet(handle, name);
}

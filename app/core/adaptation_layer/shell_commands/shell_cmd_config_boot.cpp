// The boot configuration display: the script the next start runs and the
// script that configured the running system, as the software manager
// holds them.
#include "shell_cmd_config.h"
#include "shim_file.h"
#include "shim_inststk.h"
#include "utlprint.h"

namespace {

constexpr char TEXT_BOOT_NONE[] = "\r\nBoot configuration file: None\r\n";
constexpr char TEXT_BOOT_NAMED[] = "\r\nBoot configuration file: %s (%s)\r\n";
constexpr char TEXT_EXISTS[] = "exists";
constexpr char TEXT_MISSING[] = "doesn't exist";
constexpr char TEXT_CURRENT[] = "Current configuration: ";
constexpr char TEXT_NONE[] = "None\r\n";
constexpr char TEXT_NAME[] = "%s\r\n";

const shellConfigBootOpsT *ops_f = &shellConfigBootOpsUnit_g;

}  // namespace

const shellConfigBootOpsT shellConfigBootOpsUnit_g{instStkBootScriptNameGet, instStkBootScriptNameGet2, fileExists};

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

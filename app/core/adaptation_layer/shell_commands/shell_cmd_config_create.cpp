// CREATE CONFIG=name [SET]: the running configuration written as a script
// file (on a stack, to the stack configuration channel), and with SET made
// the script the next start runs.
#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "shell_cmd_config.h"
#include "shell_cmd_help.h"
#include "shim_file.h"
#include "shim_inststk.h"
#include "user.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlprint.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_STRING = 2;
constexpr uint8_t TYPE_UNUSED = 20;
// File names are checked by the file server; the parser takes any printable
// character.
constexpr uint32_t CLASS_PRINTABLE = 0x80;
constexpr uint32_t MSG_OPERATION_SUCCESSFUL = 3;

enum : uint8_t { ID_CONFIG, ID_SET, ID_COUNT };

const utlCmdParamT params_f[] = {
    {"\003CONFIG", EXACT, 0, TYPE_STRING, ID_CONFIG,
     UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_VALUE_REQUIRED | UTL_CMD_PARAM_CHAR_CLASSES,
     CLASS_PRINTABLE, SHELL_CONFIG_CREATE_NAME_MIN, SHELL_CONFIG_NAME_MAX,
     "The script file the running configuration is written to", nullptr},
    {"\003SET", EXACT, 0, TYPE_UNUSED, ID_SET, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Also make the file the script the next start runs", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// The command's parameter block: what was seen, the name and the pass
// counters of the complete configuration.
struct createStateT {
    uint8_t seen[ID_COUNT];
    char name[SHELL_CONFIG_NAME_MAX + 1];
    uint8_t passCounters[SHELL_CONFIG_PASS_COUNTERS];
};

createStateT state_f;

createStateT *stateGet_f(cmdContextT *context)
{
    static_assert(sizeof(createStateT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &state_f);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = MODULE_ID_SYSTEM;
    std::memset(stateGet_f(context), 0, sizeof(createStateT));
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
                uint32_t)
{
    createStateT *state = stateGet_f(context);
    if (param->id >= ID_COUNT)
        return 0;
    if (!utlCmdParamOnce(context, param, &state->seen[param->id]))
        return 0;
    if (param->id == ID_CONFIG && present != 0 && value != nullptr && size <= SHELL_CONFIG_NAME_MAX)
        std::memcpy(state->name, value, size);
    return 1;
}

// A name that would leave its device or holds wildcards is no file name; a
// configuration script is a cfg or scp file.
bool nameAccepted_f(uint16_t handle, const char *name)
{
    if (fileNameCheck(name) != 0) {
        fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_INVALID);
        return false;
    }
    uint32_t type = 0;
    if (fileNameTypeGet(name, &type, nullptr) != 0 ||
        (type != SHELL_CONFIG_TYPE_CFG && type != SHELL_CONFIG_TYPE_SCP)) {
        utlMsgPrint(handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, MODULE_ID_SYSTEM, HELP_MSG_BAD_FILE_NAME), name);
        return false;
    }
    return true;
}

bool fileWrite_f(uint16_t handle, const char *name, shellConfigPassCountersT counters)
{
    return shellConfigFileReport(handle, name, shellConfigFileWrite(name, handle, counters));
}

}  // namespace

int32_t shellConfigCreateCmd(cmdContextT *context, const utlCmdRecordT *)
{
    createStateT *state = stateGet_f(context);
    const bool stacking = stkApiIsEnabled();
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (!nameAccepted_f(context->handle, state->name))
        return 0;
    const shellConfigPassCountersT counters(state->passCounters);
    // For a stacked request every unit sends its configuration to the unit
    // that asked, which writes the merged script once all have arrived and
    // reports to the asking session: that report is the command's answer, so
    // no unit answers for its own part, which says nothing of the file. A
    // line typed at a unit's own console writes that unit's configuration
    // alone.
    const bool viaStack = stacking && instStkRecordConfigFileName(state->name);
    if (viaStack) {
        shellConfigModulesWrite(UTL_PRINT_HANDLE_STACK_CFG_B, counters, true);
        instStkSendCfgDataEnd();
        if (state->seen[ID_SET] == 0)
            return 1;
    } else if (!fileWrite_f(context->handle, state->name, counters)) {
        return 0;
    }
    if (state->seen[ID_SET] == 0) {
        utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, MODULE_ID_SYSTEM, MSG_OPERATION_SUCCESSFUL));
        return 1;
    }
    if (!viaStack)
        utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, MODULE_ID_SYSTEM, CONFIG_MSG_WRITTEN),
                    state->name);
    return shellConfigSetRun(context, state->name);
}

const utlCmdRecordT shellConfigCreateRecord_g{"CREATE CONFIG", params_f, begin_f, store_f, shellConfigCreateCmd,
                                              nullptr};

// SHOW CONFIG [DYNAMIC[=module]]: the boot configuration display, or the
// running configuration as command lines, of every module or of one.
#include <cstring>

#include "cmd.h"
#include "log.h"
#include "mono.h"
#include "shell_cmd_config.h"
#include "shim_inststk.h"
#include "user.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlprint.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_KEYWORD = 9;
constexpr uint8_t TYPE_UNUSED = 20;
// Common messages.
constexpr uint32_t MSG_LOCAL_COMMAND = 102;
// DYNAMIC without a value: every module.
constexpr uint32_t MODULE_ALL = 0;

constexpr char TEXT_END[] = "\r\n";

enum : uint8_t { ID_CONFIG, ID_DYNAMIC, ID_COUNT };

const utlCmdParamT params_f[] = {
    {"\003CONFIG", EXACT, 0, TYPE_UNUSED, ID_CONFIG, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0, nullptr, nullptr},
    {"\003DYNAMIC", EXACT, 0, TYPE_KEYWORD, ID_DYNAMIC, 0, logModuleTable_g, 0, 0,
     "The running configuration, of every module or of the one named", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// The command's parameter block: what was seen, the module DYNAMIC named
// and the pass counters of the complete configuration.
struct showStateT {
    uint8_t seen[ID_COUNT];
    uint32_t module;
    uint8_t passCounters[SHELL_CONFIG_PASS_COUNTERS];
};

showStateT state_f;

showStateT *stateGet_f(cmdContextT *context)
{
    static_assert(sizeof(showStateT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &state_f);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = MODULE_ID_SYSTEM;
    std::memset(stateGet_f(context), 0, sizeof(showStateT));
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
                uint32_t)
{
    showStateT *state = stateGet_f(context);
    if (param->id >= ID_COUNT)
        return 0;
    if (!utlCmdParamOnce(context, param, &state->seen[param->id]))
        return 0;
    // DYNAMIC alone arrives without a value present: every module.
    if (param->id == ID_DYNAMIC && present != 0 && value != nullptr && size == sizeof(uint32_t))
        std::memcpy(&state->module, value, sizeof(uint32_t));
    return 1;
}

// DYNAMIC=module: that module's writer alone, with pass 0 and no markers.
int32_t moduleWrite_f(cmdContextT *context, uint32_t module)
{
    const moduleConfigWriterT writer = shellConfigWriterGet(module);
    if (writer == nullptr)
        return 0;
    // A stacked request's output goes to the unit that asked, which prints
    // the merged module to the asking session.
    if (stkApiIsEnabled() && instStkRecordOutputDevice()) {
        writer(SHELL_CONFIG_STACK_HANDLE, SHELL_CONFIG_PASS_ALONE);
        instStkSendCfgDataEnd();
        return 1;
    }
    writer(context->handle, SHELL_CONFIG_PASS_ALONE);
    return 1;
}

}  // namespace

int32_t shellConfigShowCmd(cmdContextT *context, const utlCmdRecordT *)
{
    showStateT *state = stateGet_f(context);
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (state->seen[ID_DYNAMIC] == 0) {
        shellConfigBootShow(context->handle);
        utlPrint(context->handle, TEXT_END);
        return 1;
    }
    // The output is this unit's own: a line addressed to stack hosts is refused.
    if (stkApiIsEnabled() && context->cmdHostNumListLen != 0) {
        utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, context->module, MSG_LOCAL_COMMAND));
        return 0;
    }
    if (state->module != MODULE_ALL)
        return moduleWrite_f(context, state->module);
    shellConfigDynamicWrite(context->handle, shellConfigPassCountersT(state->passCounters));
    return 1;
}

const utlCmdRecordT shellConfigShowRecord_g{"SHOW CONFIG", params_f, begin_f, store_f, shellConfigShowCmd, nullptr};

// SET CONFIG=name|NONE: names the script the next start runs. A security
// command: the password may be asked for first, and in secure mode the
// user is warned that the script must keep a security officer.
#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "mono_app_main.h"
#include "shell_cmd_config.h"
#include "user.h"
#include "utlparam.h"
#include "utlprint.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_STRING = 2;
// File names are checked by the file server; the parser takes any printable
// character.
constexpr uint32_t CLASS_PRINTABLE = 0x80;

constexpr char SECURE_QUESTION[] = "\r\nWarning: Config file MUST add a user with SECURITY OFFICER privilege\r\n"
                                   "Do you wish to proceed with setting config?(y/n)  ";

enum : uint8_t { ID_CONFIG, ID_COUNT };

const utlCmdParamT params_f[] = {
    {"\003CONFIG", EXACT, 0, TYPE_STRING, ID_CONFIG,
     UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_VALUE_REQUIRED | UTL_CMD_PARAM_CHAR_CLASSES,
     CLASS_PRINTABLE, SHELL_CONFIG_SET_NAME_MIN, SHELL_CONFIG_NAME_MAX,
     "The script the next start runs, or NONE", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// The command's parameter block.
struct setStateT {
    uint8_t seen[ID_COUNT];
    char name[SHELL_CONFIG_NAME_MAX + 1];
};

setStateT state_f;

setStateT *stateGet_f(cmdContextT *context)
{
    static_assert(sizeof(setStateT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &state_f);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = MODULE_ID_SYSTEM;
    std::memset(stateGet_f(context), 0, sizeof(setStateT));
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size,
                uint32_t)
{
    setStateT *state = stateGet_f(context);
    if (param->id >= ID_COUNT)
        return 0;
    if (!utlCmdParamOnce(context, param, &state->seen[param->id]))
        return 0;
    if (present != 0 && value != nullptr && size <= SHELL_CONFIG_NAME_MAX)
        std::memcpy(state->name, value, size);
    return 1;
}

// The name and session of a SET CONFIG that waits for its answer in secure
// mode: the command's own block is gone by then.
struct pendingSetT {
    uint16_t handle;
    char name[SHELL_CONFIG_NAME_MAX + 1];
};

void secureAnswered_f(uint32_t answer, uintptr_t argument1, uintptr_t)
{
    auto *pending = reinterpret_cast<pendingSetT *>(argument1);
    if (answer != 0)
        shellConfigBootSetChecked(pending->name, pending->handle);
    monoAppBufferFree(pending);
}

// The steps after the password prompt.
int32_t setSteps_f(cmdContextT *context, void *argument)
{
    const char *name = static_cast<const char *>(argument);
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    if (monoAppSecurityMode_g != 0 && context->handle != UTL_PRINT_HANDLE_GUI) {
        auto *pending = static_cast<pendingSetT *>(monoAppBufferGet());
        static_assert(sizeof(pendingSetT) <= MONO_APP_BUFFER_USER_SIZE);
        pending->handle = context->handle;
        std::memcpy(pending->name, name, sizeof pending->name);
        pending->name[SHELL_CONFIG_NAME_MAX] = '\0';
        cmdConfirmRequest(context->handle, SECURE_QUESTION, secureAnswered_f, reinterpret_cast<uintptr_t>(pending),
                          0);
        return 1;
    }
    return shellConfigBootSetChecked(name, context->handle) ? 1 : 0;
}

}  // namespace

int32_t shellConfigSetRun(cmdContextT *context, char *name)
{
    return userSecurityCmdPasswordPrompt(context, name, setSteps_f);
}

int32_t shellConfigSetCmd(cmdContextT *context, const utlCmdRecordT *)
{
    return shellConfigSetRun(context, stateGet_f(context)->name);
}

const utlCmdRecordT shellConfigSetRecord_g{"SET CONFIG", params_f, begin_f, store_f, shellConfigSetCmd, nullptr};

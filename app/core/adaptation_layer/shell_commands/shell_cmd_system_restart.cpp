// RESTART: a cold restart (REBOOT, IMMEDIATELY) reboots the unit through
// the software manager; a warm one (ROUTER, SWITCH) restarts the
// application, optionally with a configuration file for that start only.
// In security mode a warm restart with a configuration first asks whether
// the file keeps a Security Officer, since a start without one locks the
// unit's security commands away.
#include <array>
#include <cstdio>
#include <cstring>

#include "cmd.h"
#include "mono.h"
#include "mono_app_main.h"
#include "shell_cmd_system.h"
#include "shell_cmd_system_ctl_int.h"
#include "shell_cmd_system_int.h"
#include "shim_file.h"
#include "switch.h"
#include "sysmod.h"
#include "tty.h"
#include "utl_string.h"
#include "utlmsg.h"
#include "utlparam.h"
#include "utlprint.h"

namespace {

constexpr uint8_t EXACT = 1;
// File names are checked by the file server; the parser takes any printable character.
constexpr uint32_t CLASS_PRINTABLE = 0x80;
constexpr uint32_t CONFIG_LENGTH_MIN = 1;
constexpr uint32_t CONFIG_LENGTH_MAX = 39;
// The restart request keeps up to 260 characters of the name.
constexpr uint32_t REQUEST_NAME_MAX = 260;
// "IMMEDIATELY and CONFIG are": two keywords and the words between them.
constexpr size_t PAIR_SIZE = 64;

constexpr char NAME_NONE[] = "NONE";
constexpr char KEYWORD_CONFIG[] = "CONFIG";
constexpr char QUESTION[] =
    "\r\nWarning: Config file MUST add a user with SECURITY OFFICER privilege.\r\n"
    "Do you wish to proceed with restart using specified config?(y/n)  ";

constexpr uint32_t INPUT_NORMAL = 0;
// Callers outside the command may ask for a warm restart with either kind.
constexpr uint32_t SYS_RESTART_WARM_OTHER = 2;

// Parameter ids; the restart types are the ids of their keywords.
enum : uint8_t { ID_RESTART, ID_REBOOT, ID_ROUTER, ID_SWITCH, ID_IMMEDIATELY, ID_CONFIG, ID_COUNT };
// No restart type chosen yet.
constexpr uint8_t TYPE_NONE = ID_RESTART;

const utlCmdParamT params_f[] = {
    {"\007RESTART", EXACT, 0, SYS_TYPE_UNUSED, ID_RESTART, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Perform a cold or warm restart of the device", nullptr},
    {"\003REBOOT", EXACT, 0, SYS_TYPE_UNUSED, ID_REBOOT, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Reboot the device (cold restart)", nullptr},
    {"\003ROUTER", EXACT, 0, SYS_TYPE_UNUSED, ID_ROUTER, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Restart the switch software (warm restart)", nullptr},
    {"\003SWITCH", EXACT, 0, SYS_TYPE_UNUSED, ID_SWITCH, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Restart the switch software (warm restart)", nullptr},
    {"\005IMMEDIATELY", EXACT, 0, SYS_TYPE_UNUSED, ID_IMMEDIATELY, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0,
     "Reboot the device at once (cold restart)", nullptr},
    {"\003CONFIG", EXACT, 0, SYS_TYPE_STRING, ID_CONFIG,
     UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_VALUE_REQUIRED |
         UTL_CMD_PARAM_CHAR_CLASSES,
     CLASS_PRINTABLE, CONFIG_LENGTH_MIN, CONFIG_LENGTH_MAX,
     "The configuration file the warm restart runs, or NONE", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// The command's parameter block.
struct restartParamsT {
    std::array<uint8_t, ID_COUNT> seen;
    uint8_t type;             // TYPE_NONE until a restart keyword chooses it
    const char *typeKeyword;  // the keyword that chose the type
    char config[CONFIG_LENGTH_MAX + 1];
};

// The restart a RESTART asked for, kept while it waits for its answer.
struct restartRequestT {
    uint16_t handle;
    uint32_t kind;
    char name[REQUEST_NAME_MAX + 1];
};

restartParamsT ownParams_f;
restartRequestT request_f;

const sysSmsOpsT softwareManagerOps_f{SmsRestart, SmsRestartWithConfig, SmsCpuUtilisationReset};
const sysSmsOpsT *ops_f = &softwareManagerOps_f;

restartParamsT *paramsGet_f(cmdContextT *context)
{
    static_assert(sizeof(restartParamsT) <= MONO_APP_BUFFER_USER_SIZE);
    return cmdValuesOf(context, &ownParams_f);
}

// Message 46 naming the two keywords that cannot go together.
void exclusivePrint_f(uint32_t handle, const char *first, const char *second)
{
    char pair[PAIR_SIZE] = "";
    std::snprintf(pair, sizeof pair, "%s and %s are", first, second);
    sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_MUTUALLY_EXCLUSIVE, pair);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = MODULE_ID_SYSTEM;
    std::memset(paramsGet_f(context), 0, sizeof(restartParamsT));
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                uint32_t size, uint32_t)
{
    restartParamsT *params = paramsGet_f(context);
    if (param->id >= ID_COUNT)
        return 0;
    if (!utlCmdParamOnce(context, param, &params->seen[param->id]))
        return 0;
    if (param->id == ID_RESTART)
        return 1;
    if (param->id == ID_CONFIG) {
        if (present != 0 && value != nullptr && size <= CONFIG_LENGTH_MAX)
            std::memcpy(params->config, value, size);
        return 1;
    }
    const char *keyword = utlCmdParamName(param);
    if (params->type != TYPE_NONE) {
        exclusivePrint_f(context->handle, params->typeKeyword, keyword);
        return 0;
    }
    params->type = param->id;
    params->typeKeyword = keyword;
    return 1;
}

bool isNone_f(const char *name)
{
    return UtlStringCaseEqual(name, NAME_NONE);
}

// The question of a warm restart with a configuration in security mode.
void ask_f(uint32_t tty)
{
    ttyInputHandlerSet(tty, sysRestartConfirm, INPUT_NORMAL);
    ttyEchoSet(tty, 1);
    utlPrint(tty, "%s", QUESTION);
    ttyPromptPrint(tty);
}

int32_t restart_f(cmdContextT *context, const utlCmdRecordT *)
{
    const restartParamsT *params = paramsGet_f(context);
    const uint16_t handle = context->handle;
    const bool configGiven = params->seen[ID_CONFIG] != 0;
    restartRequestT request{};
    request.handle = handle;
    switch (params->type) {
    case ID_REBOOT:
    case ID_IMMEDIATELY:
        if (configGiven) {
            exclusivePrint_f(handle, params->typeKeyword, KEYWORD_CONFIG);
            return 0;
        }
        request.kind = SYS_RESTART_COLD;
        break;
    case ID_ROUTER:
    case ID_SWITCH:
        request.kind = SYS_RESTART_WARM;
        UtlStringCopyBounded(request.name, params->config, REQUEST_NAME_MAX);
        if (request.name[0] != '\0' && !isNone_f(request.name) && !fileExists(request.name)) {
            fileMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, FILE_MSG_NOT_FOUND);
            return 0;
        }
        break;
    default:
        sysMsgPrint(handle, UTL_MSG_SEVERITY_ERROR, SYS_MSG_PARAMETERS_MISSING);
        return 0;
    }
    if (monoAppSecurityMode_g != 0 && request.kind == SYS_RESTART_WARM && configGiven) {
        // The request waits for the answer; a later question replaces it.
        request_f = request;
        ttyPromptModeSet(handle, TTY_PROMPT_NONE);
        ask_f(handle);
        return 1;
    }
    sysRestartExecute(handle, request.name, request.kind);
    return 1;
}

// The session back at its command line.
void answerEnd_f(uint32_t tty)
{
    ttyEchoSet(tty, 1);
    ttyPromptModeSet(tty, TTY_PROMPT_RESTORE);
    ttyInputHandlerSet(tty, nullptr, INPUT_NORMAL);
}

}  // namespace

const utlCmdRecordT sysRestartRecord_g{"RESTART", params_f, begin_f, store_f, restart_f, nullptr};

uint32_t sysRestartConfirm(uint32_t tty, const char *line)
{
    const char first = line != nullptr ? line[0] : '\0';
    if (first == 'Y' || first == 'y') {
        answerEnd_f(tty);
        // Another session's question may have replaced this one's request.
        if (request_f.handle == tty) {
            const restartRequestT request = request_f;
            request_f = restartRequestT{};
            sysRestartExecute(request.handle, request.name, request.kind);
        }
    } else if (first == 'N' || first == 'n') {
        answerEnd_f(tty);
        if (request_f.handle == tty)
            request_f = restartRequestT{};
        // N prints nothing: the prompt comes back as after any other
        // output, however long the operator took to answer.
        ttyPromptTimerStart(tty);
    } else {
        ask_f(tty);
    }
    return 0;
}

void sysRestartExecute(uint16_t, const char *configName, uint32_t kind)
{
    swmxPortsDisableAll();
    if (kind != SYS_RESTART_WARM && kind != SYS_RESTART_WARM_OTHER) {
        ops_f->reboot();
        return;
    }
    // Warm: no name keeps the unit's usual configuration, NONE starts
    // without one, any other name is run for this start only.
    if (configName == nullptr || configName[0] == '\0')
        ops_f->restartWithConfig(nullptr);
    else if (isNone_f(configName))
        ops_f->restartWithConfig("");
    else
        ops_f->restartWithConfig(configName);
}

void sysSmsOpsSet(const sysSmsOpsT *ops)
{
    ops_f = ops != nullptr ? ops : &softwareManagerOps_f;
}

const sysSmsOpsT *sysSmsOpsGet()
{
    return ops_f;
}

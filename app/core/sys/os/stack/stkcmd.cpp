// The stacking commands' parameters and their configuration commands: ADD
// and DELETE STACK INTERFACE, ENABLE and DISABLE STACK, SET STACK.
#include <cstdarg>
#include <cstring>

#include "stkcmd.h"
#include "stkcmdint.h"
#include "sysmod.h"
#include "user_hexkey.h"
#include "utlmsg.h"
#include "utlprint.h"
#include "utlstr.h"

stkCmdParamsT stkCmdParams_g{};

namespace {

constexpr uint32_t MSG_SUCCESS_f = 3;
constexpr uint32_t MSG_BAD_INTERFACE_f = 4;
constexpr uint32_t MSG_TOO_LONG_f = 22;
constexpr uint32_t MSG_REQUIRES_f = 47;
constexpr uint32_t MSG_ALREADY_DISABLED_f = 55;
constexpr uint32_t MSG_ALREADY_SET_f = 96;

void textStore_f(char *area, uint32_t areaSize, const void *value, uint32_t size)
{
    const uint32_t length = size < areaSize - 1 ? size : areaSize - 1;
    std::memcpy(area, value, length);
    area[length] = '\0';
}

// PASSWORD is 1 to 8 characters, or the key text of the configuration
// writer; any other length is refused before the command runs.
bool passwordStore_f(cmdContextT *context, const void *value, uint32_t size)
{
    stkCmdParamsT &p = stkCmdParams_g;
    if (value == nullptr || size == 0 || (size > STK_PASSWORD_MAX && size != USER_HEX_KEY_TEXT_LENGTH)) {
        stkCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_TOO_LONG_f, "PASSWORD", STK_PASSWORD_MAX);
        return false;
    }
    textStore_f(p.password, sizeof p.password, value, size);
    p.passwordLength = size;
    return true;
}

// INTERFACE is a VLAN; a logical interface of it is refused (common message
// 4) rather than stored, and later shown and written, as the VLAN itself.
bool interfaceStore_f(cmdContextT *context, const void *value, uint32_t size)
{
    uint32_t pair[2] = {0, 0};
    std::memcpy(pair, value, size < sizeof pair ? size : sizeof pair);
    if (pair[1] != 0) {
        stkCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_BAD_INTERFACE_f);
        return false;
    }
    stkCmdParams_g.word[STK_P_INTERFACE] = pair[0];
    return true;
}

// The password the command gives, zero-padded: the typed characters, or
// the key text turned back into them. FALSE for key text that does not
// decode to a password of 1 to 8 characters.
bool passwordOf_f(uint8_t (&password)[sizeof stkMain_g.password])
{
    const stkCmdParamsT &p = stkCmdParams_g;
    std::memset(password, 0, sizeof password);
    if (p.passwordLength <= STK_PASSWORD_MAX) {
        std::memcpy(password, p.password, p.passwordLength);
        return true;
    }
    uint8_t key[USER_HEX_KEY_SIZE];
    if (!userHexKeyDecode(key, p.password))
        return false;
    uint32_t length = 0;
    while (length < STK_PASSWORD_MAX && key[length] != 0)
        ++length;
    for (uint32_t i = length; i < USER_HEX_KEY_SIZE; ++i)
        if (key[i] != 0)
            return false;
    if (length == 0)
        return false;
    std::memcpy(password, key, length);
    return true;
}

const char *authKeyword_f(uint32_t type)
{
    return type == STK_AUTH_MD5 ? "AUTHENTICATION=MD5" : "AUTHENTICATION=PLAINTEXT";
}

bool mustBeDisabled_f(const cmdContextT *context, const char *what)
{
    if (!stkApiIsEnabled())
        return false;
    stkCmdMessage(context, UTL_MSG_SEVERITY_ERROR, STK_MSG_MUST_BE_DISABLED, what);
    return true;
}

// Every check of SET STACK before anything changes.
bool setChecks_f(const cmdContextT *context, uint8_t (&password)[sizeof stkMain_g.password])
{
    const stkCmdParamsT &p = stkCmdParams_g;
    if (stkCmdGiven(STK_P_STACKID)) {
        if (mustBeDisabled_f(context, "SET STACK STACKID"))
            return false;
        if (p.word[STK_P_STACKID] == stkMain_g.stackId) {
            stkCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_ALREADY_SET_f, "Stack Id", "that stack Id");
            return false;
        }
    }
    if (!stkCmdGiven(STK_P_AUTHENTICATION))
        return true;
    if (mustBeDisabled_f(context, "SET STACK AUTHENTICATION"))
        return false;
    const uint32_t type = p.word[STK_P_AUTHENTICATION];
    if (type == STK_AUTH_NONE) {
        if (stkMain_g.authType == STK_AUTH_NONE) {
            stkCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_ALREADY_SET_f, "SET STACK AUTHENTICATION", "NONE");
            return false;
        }
        return true;
    }
    if (!stkCmdGiven(STK_P_PASSWORD)) {
        stkCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_REQUIRES_f, authKeyword_f(type), "PASSWORD");
        return false;
    }
    if (!passwordOf_f(password)) {
        stkCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_TOO_LONG_f, "PASSWORD", STK_PASSWORD_MAX);
        return false;
    }
    return true;
}

int32_t set_f(cmdContextT *context, const utlCmdRecordT *)
{
    const stkCmdParamsT &p = stkCmdParams_g;
    uint8_t password[sizeof stkMain_g.password];
    if (!setChecks_f(context, password))
        return 0;
    if (stkCmdGiven(STK_P_STACKID))
        stkMain_g.stackId = p.word[STK_P_STACKID];
    if (stkCmdGiven(STK_P_AUTHENTICATION)) {
        stkMain_g.authType = p.word[STK_P_AUTHENTICATION];
        if (stkMain_g.authType == STK_AUTH_NONE)
            std::memset(stkMain_g.password, 0, sizeof stkMain_g.password);
        else
            std::memcpy(stkMain_g.password, password, sizeof password);
    }
    return stkCmdSuccess(context);
}

int32_t addInterface_f(cmdContextT *context, const utlCmdRecordT *)
{
    const uint32_t ifId = stkCmdParams_g.word[STK_P_INTERFACE];
    stkUtilTrace(__func__, "adding: %j ", ifId);
    if (!stkMainAddInterface(context->handle, ifId))
        return 0;
    return stkCmdSuccess(context);
}

int32_t deleteInterface_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (mustBeDisabled_f(context, "DELETE STACK INTERFACE"))
        return 0;
    if (!stkMainDeleteInterface(context->handle, stkCmdParams_g.word[STK_P_INTERFACE]))
        return 0;
    return stkCmdSuccess(context);
}

int32_t enable_f(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    context->module = STK_MODULE_ID;
    if (!stkMainEnable(context->handle))
        return 0;
    return stkCmdSuccess(context);
}

int32_t disable_f(cmdContextT *context, const utlCmdEntryT *, utlCmdItemT *)
{
    context->module = STK_MODULE_ID;
    if (!stkApiIsEnabled()) {
        stkCmdMessage(context, UTL_MSG_SEVERITY_ERROR, MSG_ALREADY_DISABLED_f, STK_MODULE_ID);
        return 0;
    }
    if (!stkMainDisable(context->handle)) {
        stkUtilTrace(__func__, "DISABLE STACK command failed");
        return 0;
    }
    return stkCmdSuccess(context);
}

using namespace utlCmdRow;

constexpr uint8_t LOCAL_f = UTL_CMD_STACK_LOCAL;
constexpr uint8_t RECORD_f = UTL_CMD_KIND_RECORD;
constexpr uint8_t PLAIN_f = UTL_CMD_KIND_HANDLER;
constexpr uint8_t STACK_f = STK_MODULE_ID;
constexpr utlCmdEntryT END_f{nullptr, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT END_P_f{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT END_K_f{nullptr, 0, 0, 0};

constexpr utlKeywordT AUTH_VALUES_f[] = {
    {"\004NONE", EXACT, 0, STK_AUTH_NONE},
    {"\004PLAINTEXT", EXACT, 0, STK_AUTH_SIMPLE},
    // What the configuration writer emits for PLAINTEXT.
    {"\006SIMPLE", EXACT, 0, STK_AUTH_SIMPLE},
    {"\003MD5", EXACT, 0, STK_AUTH_MD5},
    END_K_f,
};

constexpr utlCmdParamT STACK_P_f{"\002STACK", EXACT, 0, T_FLAG, STK_P_STACK, NO_VALUE, 0, 0, 0, nullptr, nullptr};
constexpr utlCmdParamT INTERFACE_P_f{"\003INTERFACE", EXACT, 0, T_INTERFACE, STK_P_INTERFACE, REQUIRED, 0, 0, 0,
                                     "The static VLAN that links the units of the stack", nullptr};
constexpr utlCmdParamT INTERFACE_PARAMS_f[] = {INTERFACE_P_f, END_P_f};
constexpr utlCmdParamT SET_PARAMS_f[] = {
    STACK_P_f,
    {"\006STACKID", EXACT, 0, T_DECIMAL, STK_P_STACKID, RANGE | REQUIRED, 0, 1, STK_STACK_ID_MAX,
     "The stack this unit belongs to (1 to 16)", nullptr},
    {"\002AUTHENTICATION", EXACT, 0, T_KEYWORD, STK_P_AUTHENTICATION, REQUIRED, AUTH_VALUES_f, 0, 0,
     "How stacking packets are authenticated", nullptr},
    {"\004PASSWORD", EXACT, 0, T_STRING, STK_P_PASSWORD, RANGE | REQUIRED, 0, 1, STK_CMD_PASSWORD_TEXT_MAX,
     "The stacking password (1 to 8 characters)", nullptr},
    END_P_f,
};

constexpr utlCmdRecordT ADD_INTERFACE_f{"ADD STACK INTERFACE", INTERFACE_PARAMS_f, stkCmdBegin, stkCmdStore,
                                        addInterface_f, nullptr};
constexpr utlCmdRecordT DELETE_INTERFACE_f{"DELETE STACK INTERFACE", INTERFACE_PARAMS_f, stkCmdBegin, stkCmdStore,
                                           deleteInterface_f, nullptr};

}  // namespace

void stkCmdMessage(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(static_cast<utlPrintHandleT>(context->handle), utlMsgCodeMake(severity, STK_MODULE_ID, number),
                 arguments);
    va_end(arguments);
}

int32_t stkCmdSuccess(const cmdContextT *context)
{
    stkCmdMessage(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

bool stkCmdGiven(uint8_t id)
{
    return id < STK_P_COUNT && stkCmdParams_g.present[id] != 0;
}

int32_t stkCmdBegin(cmdContextT *context, const utlCmdRecordT *)
{
    context->module = STK_MODULE_ID;
    stkCmdParams_g = stkCmdParamsT{};
    return 1;
}

int32_t stkCmdStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                    uint32_t size, uint32_t)
{
    stkCmdParamsT &p = stkCmdParams_g;
    const uint8_t id = param->id;
    if (id >= STK_P_COUNT)
        return 0;
    p.present[id] = 1;
    if (present == 0 || value == nullptr)
        return 1;
    p.valued[id] = 1;
    switch (id) {
    case STK_P_PASSWORD:
        return passwordStore_f(context, value, size) ? 1 : 0;
    case STK_P_TRACE:
    case STK_P_TRACE2:
    case STK_P_TRACE3:
        textStore_f(p.trace[id - STK_P_TRACE], STK_TRACE_FILTER_SIZE, value, size);
        return 1;
    case STK_P_HOSTID:
        textStore_f(p.hosts, sizeof p.hosts, value, size);
        return 1;
    case STK_P_INTERFACE:
        return interfaceStore_f(context, value, size) ? 1 : 0;
    default:
        if (size >= sizeof(uint32_t))
            std::memcpy(&p.word[id], value, sizeof(uint32_t));
        return 1;
    }
}

const utlCmdRecordT stkCmdSetRecord_g{"SET STACK", SET_PARAMS_f, stkCmdBegin, stkCmdStore, set_f, nullptr};

const utlCmdEntryT stkCmdAddTable_g[] = {
    {"\003INTERFACE", EXACT, LOCAL_f | 0x02, RECORD_f, STACK_f, "Add the stacking interface", &ADD_INTERFACE_f},
    END_f,
};

const utlCmdEntryT stkCmdDeleteTable_g[] = {
    {"\003INTERFACE", EXACT, LOCAL_f | 0x02, RECORD_f, STACK_f, "Delete the stacking interface",
     &DELETE_INTERFACE_f},
    END_f,
};

const utlCmdEntryT stkCmdEnableTable_g[] = {
    {"", EXACT, LOCAL_f | 0x02, PLAIN_f, STACK_f, nullptr, enable_f},
    {"\003DEBUG", EXACT, LOCAL_f | 0x02, RECORD_f, STACK_f, "Enable stacking debugging", &stkCmdEnableDebugRecord_g},
    END_f,
};

const utlCmdEntryT stkCmdDisableTable_g[] = {
    {"", EXACT, LOCAL_f | 0x02, PLAIN_f, STACK_f, nullptr, disable_f},
    {"\003DEBUG", EXACT, LOCAL_f | 0x02, RECORD_f, STACK_f, "Disable stacking debugging",
     &stkCmdDisableDebugRecord_g},
    END_f,
};

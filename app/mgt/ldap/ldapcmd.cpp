// The LDAP commands' records, parameter block, parameter callbacks and
// handlers.
#include <cstring>

#include "cmd.h"
#include "ldapcmd.h"
#include "ldapint.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

using namespace utlCmdRow;

// Parameter slots.
enum : uint8_t {
    P_LDAP_f = 1,
    P_DEBUG_f = 2,
    P_REQUEST_f = 3,
    P_COUNT_f = 4,
};

inline constexpr uint32_t MSG_SUCCESS_f = 3;
inline constexpr uint32_t MSG_MISSING_f = 7;
inline constexpr uint32_t MSG_EXCLUSIVE_f = 46;

struct ldapCmdParamsT {
    uint8_t given[P_COUNT_f];
    uint8_t requestHasValue;
    uint32_t request;  // 0: ALL
};

ldapCmdParamsT own_f{};

constexpr utlKeywordT END_K{nullptr, 0, 0, 0};
constexpr utlCmdParamT END_P{nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr};
constexpr utlKeywordT ALL_f[] = {{"\003ALL", EXACT, 0, 0}, END_K};

constexpr utlCmdParamT LDAP_P_f{"\004LDAP", EXACT, 0, T_FLAG, P_LDAP_f, NO_VALUE, 0, 0, 0, "The LDAP client", nullptr};
constexpr utlCmdParamT DEBUG_P_f{"\003DEBUG", EXACT, 0, T_FLAG, P_DEBUG_f, NO_VALUE, 0, 0, 0,
                                 "The LDAP client's trace output", nullptr};
constexpr utlCmdParamT REQUEST_P_f{"\003REQUEST", EXACT, 0, T_KEYWORD_OR_DECIMAL, P_REQUEST_f, RANGE, ALL_f, 0,
                                   LDAP_REQUESTS_MAX, "An open request by its id, or ALL of them", nullptr};

constexpr utlCmdParamT DEBUG_PARAMS_f[] = {LDAP_P_f, DEBUG_P_f, END_P};
constexpr utlCmdParamT PURGE_PARAMS_f[] = {LDAP_P_f, END_P};
constexpr utlCmdParamT SHOW_PARAMS_f[] = {LDAP_P_f, DEBUG_P_f, REQUEST_P_f, END_P};

ldapCmdParamsT *params_f(cmdContextT *context) { return cmdValuesOf(context, &own_f); }

void message_f(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity, LDAP_MODULE_ID, number), arguments);
    va_end(arguments);
}

int32_t ldapCmdParamsInit(cmdContextT *context, const utlCmdRecordT *)
{
    *params_f(context) = ldapCmdParamsT{};
    context->module = LDAP_MODULE_ID;
    return 1;
}

// What every command's parameter callback does: a parameter given twice
// is refused; a REQUEST value is kept.
int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value, uint32_t size)
{
    ldapCmdParamsT *block = params_f(context);
    if (param->id >= P_COUNT_f || !utlCmdParamOnce(context, param, &block->given[param->id]))
        return 0;
    if (param->id == P_REQUEST_f && present != 0 && value != nullptr && size >= sizeof(uint32_t)) {
        block->requestHasValue = 1;
        std::memcpy(&block->request, value, sizeof block->request);
    }
    return 1;
}

int32_t ldapEnableParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                        uint32_t size, uint32_t)
{
    return store_f(context, param, present, value, size);
}

int32_t ldapDisableParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t)
{
    return store_f(context, param, present, value, size);
}

int32_t ldapPurgeParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                       uint32_t size, uint32_t)
{
    return store_f(context, param, present, value, size);
}

// DEBUG and REQUEST exclude each other, named in the order they were typed.
int32_t ldapShowParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                      uint32_t size, uint32_t)
{
    const ldapCmdParamsT *block = params_f(context);
    if (param->id == P_DEBUG_f && block->given[P_REQUEST_f] != 0) {
        utlCmdParamError(context, MSG_EXCLUSIVE_f, "REQUEST and DEBUG");
        return 0;
    }
    if (param->id == P_REQUEST_f && block->given[P_DEBUG_f] != 0) {
        utlCmdParamError(context, MSG_EXCLUSIVE_f, "DEBUG and REQUEST");
        return 0;
    }
    return store_f(context, param, present, value, size);
}

int32_t debugSet_f(cmdContextT *context, uint32_t on)
{
    if (params_f(context)->given[P_DEBUG_f] == 0) {
        message_f(context, UTL_MSG_SEVERITY_ERROR, MSG_MISSING_f);
        return 0;
    }
    ldapDebugSet(context->handle, on);
    message_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

int32_t ldapEnableCmd(cmdContextT *context, const utlCmdRecordT *) { return debugSet_f(context, 1); }

int32_t ldapDisableCmd(cmdContextT *context, const utlCmdRecordT *) { return debugSet_f(context, 0); }

int32_t ldapPurgeCmd(cmdContextT *context, const utlCmdRecordT *)
{
    ldapPurgeLdapModule();
    message_f(context, UTL_MSG_SEVERITY_INFO, MSG_SUCCESS_f);
    return 1;
}

int32_t ldapShowCmd(cmdContextT *context, const utlCmdRecordT *)
{
    const ldapCmdParamsT *block = params_f(context);
    if (block->given[P_REQUEST_f] != 0) {
        if (block->requestHasValue != 0 && block->request != 0)
            ldapRequestShow(context->handle, block->request);
        else
            ldapRequestShowAll(context->handle);
    } else if (block->given[P_DEBUG_f] != 0) {
        ldapDebugStatusShow(context->handle);
    } else {
        ldapModuleShow(context->handle);
    }
    return 1;
}

}  // namespace

const utlCmdRecordT ldapEnableRecord_g = {"ENABLE LDAP", DEBUG_PARAMS_f, ldapCmdParamsInit, ldapEnableParam,
                                          ldapEnableCmd, nullptr};
const utlCmdRecordT ldapDisableRecord_g = {"DISABLE LDAP", DEBUG_PARAMS_f, ldapCmdParamsInit, ldapDisableParam,
                                           ldapDisableCmd, nullptr};
const utlCmdRecordT ldapPurgeRecord_g = {"PURGE LDAP", PURGE_PARAMS_f, ldapCmdParamsInit, ldapPurgeParam,
                                         ldapPurgeCmd, nullptr};
const utlCmdRecordT ldapShowRecord_g = {"SHOW LDAP", SHOW_PARAMS_f, ldapCmdParamsInit, ldapShowParam, ldapShowCmd,
                                        nullptr};

// SET USER without a user name: the security settings LOGINFAIL, LOCKOUTPD,
// MANPWDFAIL and SECUREDELAY, written into a staging copy of the working
// settings and applied together.
#include <cstring>

#include "cmd.h"
#include "user.h"
#include "utlmsg.h"
#include "utlparam.h"

namespace {

constexpr uint8_t EXACT = 1;
constexpr uint8_t TYPE_DECIMAL = 0;
constexpr uint8_t TYPE_UNUSED = 20;
constexpr uint32_t COMMON_MSG_OPERATION_SUCCESSFUL = 3;
constexpr uint32_t NUMBER_FLAGS = UTL_CMD_PARAM_MIN | UTL_CMD_PARAM_MAX | UTL_CMD_PARAM_VALUE_REQUIRED;

enum : uint8_t { ID_USER, ID_LOGINFAIL, ID_LOCKOUTPD, ID_MANPWDFAIL, ID_SECUREDELAY, ID_COUNT };

const utlCmdParamT setParams_f[] = {
    {"\003USER", EXACT, 0, TYPE_UNUSED, ID_USER, UTL_CMD_PARAM_NO_VALUE, 0, 0, 0, nullptr, nullptr},
    {"\006LOGINFAIL", EXACT, 0, TYPE_DECIMAL, ID_LOGINFAIL, NUMBER_FLAGS, 0, USER_LOGINFAIL_MIN, USER_LOGINFAIL_MAX,
     "Failed logins before a device is locked out", nullptr},
    {"\003LOCKOUTPD", EXACT, 0, TYPE_DECIMAL, ID_LOCKOUTPD, NUMBER_FLAGS, 0, USER_LOCKOUTPD_MIN, USER_LOCKOUTPD_MAX,
     "Seconds a locked-out device stays locked", nullptr},
    {"\003MANPWDFAIL", EXACT, 0, TYPE_DECIMAL, ID_MANPWDFAIL, NUMBER_FLAGS, 0, USER_MANPWDFAIL_MIN,
     USER_MANPWDFAIL_MAX, "Failed passwords before the login-failure notice", nullptr},
    {"\001SECUREDELAY", EXACT, 0, TYPE_DECIMAL, ID_SECUREDELAY, NUMBER_FLAGS, 0, USER_SECUREDELAY_MIN,
     USER_SECUREDELAY_MAX, "Seconds security commands need no new password", nullptr},
    {nullptr, 0, 0, 0, 0, 0, 0, 0, 0, nullptr, nullptr},
};

// The parameters of one command line.
struct valuesT {
    uint32_t seen[ID_COUNT];
    uint32_t number[ID_COUNT];
};
valuesT values_f;

valuesT *valuesGet_f(cmdContextT *context)
{
    return cmdValuesOf(context, &values_f);
}

int32_t begin_f(cmdContextT *context, const utlCmdRecordT *)
{
    std::memset(valuesGet_f(context), 0, sizeof(valuesT));
    return 1;
}

int32_t store_f(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                uint32_t size, uint32_t)
{
    valuesT *values = valuesGet_f(context);
    if (param->id >= ID_COUNT)
        return 0;
    if (!utlCmdParamOnce(context, param, &values->seen[param->id]))
        return 0;
    if (present != 0 && value != nullptr && size == sizeof(uint32_t))
        std::memcpy(&values->number[param->id], value, sizeof(uint32_t));
    return 1;
}

// Copies the working settings, writes the ones given and applies them.
int32_t apply_f(cmdContextT *context, void *)
{
    const valuesT *values = valuesGet_f(context);
    userSecurityParamsT staging = *userSecurityParamsGet();
    if (values->seen[ID_LOGINFAIL] != 0)
        staging.loginFail = static_cast<uint16_t>(values->number[ID_LOGINFAIL]);
    if (values->seen[ID_LOCKOUTPD] != 0)
        staging.lockoutPeriod = static_cast<uint16_t>(values->number[ID_LOCKOUTPD]);
    if (values->seen[ID_MANPWDFAIL] != 0)
        staging.managerPasswordFail = static_cast<uint16_t>(values->number[ID_MANPWDFAIL]);
    if (values->seen[ID_SECUREDELAY] != 0)
        staging.secureDelay = static_cast<uint16_t>(values->number[ID_SECUREDELAY]);
    userSecurityParamsApply(&staging);
    if (context->cmdFromScript == 0)
        utlMsgPrint(context->handle,
                    utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, USER_MODULE_ID, COMMON_MSG_OPERATION_SUCCESSFUL));
    return 1;
}

int32_t execute_f(cmdContextT *context, const utlCmdRecordT *)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return userSecurityCmdPasswordPrompt(context, nullptr, apply_f);
}

}  // namespace

const utlCmdRecordT userSetRecord_g{"SET USER", setParams_f, begin_f, store_f, execute_f, nullptr};

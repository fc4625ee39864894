// Steps the account commands share: the password value in the form of the
// account's class, the account a command names, and the account shown
// after a change.
#include <cstring>

#include "user_cmdint.h"
#include "utlprint.h"
#include "utlstr.h"

namespace {

constexpr int32_t ACCOUNTS_RULE = 79;
constexpr uint32_t PASSWORD_CLEAR_MAX = 32;

}  // namespace

bool userCmdPasswordStore(const cmdContextT *context, userRecordT *record, const userParamBlockT *params)
{
    // The value is read into a copy, so that a form that does not read
    // leaves the account as it was.
    userRecordT stored = *record;
    const uint32_t length = params->passwordLength;
    uint32_t form = USER_FORM_CLEAR;
    if (!userInteractive(context) && length >= PASSWORD_CLEAR_MAX)
        form = userPasswordFormRead(&stored, params->password, length);
    if (form == USER_FORM_CLEAR && userPasswordStore(&stored, params->password, length) == 0)
        form = USER_FORM_INVALID;
    if (form == USER_FORM_INVALID) {
        userCmdMsg(context, USER_MSG_PASSWORD_INVALID);
        return false;
    }
    std::memcpy(record->password, stored.password, sizeof record->password);
    record->passwordIsDigest = stored.passwordIsDigest;
    return true;
}

userRecordT *userCmdAccountGet(const cmdContextT *context, const userParamBlockT *params, const char *command)
{
    if (!userValued(params, USER_P_USER)) {
        userCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, USER_COMMON_VALUE_REQUIRED, "USER");
        return nullptr;
    }
    userRecordT *record = userFindByName(params->name);
    if (record == nullptr)
        userCmdMsg(context, USER_MSG_NOT_FOUND, command);
    return record;
}

void userCmdAccountShow(const cmdContextT *context, const userRecordT *record)
{
    userShowHeaderDoneSet(false);
    userRecordShow(context->handle, record, 0);
    utlPrint(context->handle, "%r\r\n\r\n", '-', ACCOUNTS_RULE);
}

bool userIsManagerAccount(const userRecordT *record)
{
    return utlStrCaseCmp(record->name, USER_MANAGER_NAME) == 0;
}

void userCmdAddressRefuse(const cmdContextT *context, const userParamBlockT *params)
{
    userCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, USER_COMMON_BAD_ADDRESS, "IPADDRESS", params->addressText,
                     static_cast<uint32_t>(std::strlen(params->addressText)), USER_TEXT_SIZE - 1);
}

void userRecordCountersClear(userRecordT *record)
{
    record->logins = 0;
    record->loginFails = 0;
    record->authentications = 0;
    record->authenticationFails = 0;
    record->bytesSent = 0;
    record->bytesReceived = 0;
}

int32_t userCmdGated(cmdContextT *context, userSecurityHandlerT handler)
{
    if (userSecurityOfficerCheck(context) == 0)
        return 0;
    return userSecurityCmdPasswordPrompt(context, nullptr, handler);
}

void userTextCopy(char *field, uint32_t size, const char *text)
{
    const size_t length = std::strlen(text);
    const size_t kept = length < size ? length : size - 1;
    std::memcpy(field, text, kept);
    field[kept] = '\0';
}

// SET USER: with a user name the account's fields (a change of class
// stores the password given with it in the new class's form); without one
// the security settings, written into a staging copy of the working
// settings and applied together, and LOGIN of every user-class account.
#include <cstring>

#include "user_cmdint.h"
#include "utlprint.h"

namespace {

constexpr int32_t ACCOUNTS_RULE = 79;

// The parameters that only an account takes.
constexpr uint8_t accountOnly_f[] = {USER_P_PASSWORD, USER_P_DESCRIPTION, USER_P_PRIVILEGE, USER_P_IPADDRESS,
                                     USER_P_MASK,     USER_P_MTU,         USER_P_TELNET};

const char *textOf_f(const userParamBlockT *params, uint32_t id)
{
    switch (id) {
    case USER_P_DESCRIPTION: return params->description;
    case USER_P_CBNUMBER: return params->callbackNumber;
    case USER_P_CALLINGNUMBER: return params->callingNumber;
    default: return params->appleZone;
    }
}

// A text parameter given without a value empties its field.
void textSet_f(const userParamBlockT *params, uint32_t id, char *field, uint32_t size)
{
    if (userGiven(params, id))
        userTextCopy(field, size, userValued(params, id) ? textOf_f(params, id) : "");
}

template <typename fieldT>
void valueSet_f(const userParamBlockT *params, uint32_t id, fieldT *field)
{
    if (userValued(params, id))
        *field = static_cast<fieldT>(userValue(params, id));
}

// The account's new fields into `changed`; false after the refusal.
bool accountChange_f(cmdContextT *context, const userParamBlockT *params, userRecordT *changed)
{
    if (userGiven(params, USER_P_PRIVILEGE)) {
        const uint32_t privilege = userValue(params, USER_P_PRIVILEGE);
        if (userIsManagerAccount(changed) && privilege == USER_PRIVILEGE_USER) {
            userCmdMsg(context, USER_MSG_MANAGER_PRIVILEGE);
            return false;
        }
        if (!userValued(params, USER_P_PASSWORD)) {
            userCmdMsg(context, USER_MSG_PRIVILEGE_PASSWORD);
            return false;
        }
        changed->manager = privilege == USER_PRIVILEGE_USER ? 0 : 1;
        changed->securityOfficer = privilege == USER_PRIVILEGE_SECURITY_OFFICER ? 1 : 0;
    }
    if (userValued(params, USER_P_PASSWORD) && !userCmdPasswordStore(context, changed, params))
        return false;
    if (userGiven(params, USER_P_IPADDRESS)) {
        if (params->addressKind != USER_ADDRESS_OFF && params->addressKind != USER_RSO_KIND_IPV4) {
            userCmdAddressRefuse(context, params);
            return false;
        }
        changed->ipAddress = userValue(params, USER_P_IPADDRESS);
    }
    textSet_f(params, USER_P_DESCRIPTION, changed->description, sizeof changed->description);
    valueSet_f(params, USER_P_MASK, &changed->netmask);
    valueSet_f(params, USER_P_MTU, &changed->mtu);
    valueSet_f(params, USER_P_TELNET, &changed->telnet);
    valueSet_f(params, USER_P_LOGIN, &changed->login);
    textSet_f(params, USER_P_CBNUMBER, changed->callbackNumber, sizeof changed->callbackNumber);
    textSet_f(params, USER_P_CALLINGNUMBER, changed->callingNumber, sizeof changed->callingNumber);
    valueSet_f(params, USER_P_IPXNETWORK, &changed->ipxNetwork);
    valueSet_f(params, USER_P_APPLENETWORK, &changed->appleNetwork);
    if (userGiven(params, USER_P_APPLEZONE)) {
        textSet_f(params, USER_P_APPLEZONE, changed->appleZone, sizeof changed->appleZone);
        changed->appleZoneSet = static_cast<uint32_t>(std::strlen(changed->appleZone));
    }
    valueSet_f(params, USER_P_RADIUSBACKUP, &changed->radiusBackup);
    return true;
}

// SET USER=name: every change is made on a copy and taken only when all
// of them are accepted.
int32_t accountSet_f(cmdContextT *context, const userParamBlockT *params)
{
    userRecordT *record = userCmdAccountGet(context, params, "SET USER");
    if (record == nullptr)
        return 0;
    userRecordT changed = *record;
    if (!accountChange_f(context, params, &changed))
        return 0;
    if (userValued(params, USER_P_PASSWORD) && userIsManagerAccount(record))
        ++userCountersGet()->managerPwdChanges;
    *record = changed;
    if (userInteractive(context))
        userCmdAccountShow(context, record);
    return 1;
}

struct settingT {
    uint8_t id;
    uint16_t userSecurityParamsT::*field;
};
constexpr settingT settings_f[] = {
    {USER_P_LOGINFAIL, &userSecurityParamsT::loginFail},
    {USER_P_LOCKOUTPD, &userSecurityParamsT::lockoutPeriod},
    {USER_P_MANPWDFAIL, &userSecurityParamsT::managerPasswordFail},
    {USER_P_SECUREDELAY, &userSecurityParamsT::secureDelay},
    {USER_P_MINPWDLEN, &userSecurityParamsT::minPasswordLength},
    {USER_P_TACRETRIES, &userSecurityParamsT::tacacsRetries},
    {USER_P_TACTIMEOUT, &userSecurityParamsT::tacacsTimeout},
};

// SET USER without a name: the settings and LOGIN of the user-class accounts.
int32_t globalSet_f(cmdContextT *context, const userParamBlockT *params)
{
    for (const uint8_t id : accountOnly_f) {
        if (userGiven(params, id)) {
            userCmdMsg(context, USER_MSG_NEEDS_NAME, "SET USER");
            return 0;
        }
    }
    userSecurityParamsT staging = *userSecurityParamsGet();
    bool settingGiven = false;
    for (const settingT &setting : settings_f) {
        if (userValued(params, setting.id)) {
            staging.*setting.field = static_cast<uint16_t>(userValue(params, setting.id));
            settingGiven = true;
        }
    }
    if (settingGiven && userSecurityParamsApply(&staging) == 0)
        return 0;
    const bool login = userValued(params, USER_P_LOGIN);
    if (login) {
        for (const userRecordT *account = userDatabaseList(nullptr); account != nullptr;
             account = userDatabaseList(account)) {
            if (account->manager == 0 && account->securityOfficer == 0)
                userFindByName(account->name)->login = userValue(params, USER_P_LOGIN);
        }
    }
    if (!userInteractive(context))
        return 1;
    if (settingGiven)
        userConfigShow(context->handle);
    if (login) {
        utlPrint(context->handle, "\r\nUser Authentication Database\r\n%r\r\n", '-', ACCOUNTS_RULE);
        userShowHeaderDoneSet(true);
        for (const userRecordT *account = userDatabaseList(nullptr); account != nullptr;
             account = userDatabaseList(account))
            userRecordShow(context->handle, account, 0);
    }
    return 1;
}

int32_t set_f(cmdContextT *context, void *)
{
    const userParamBlockT *params = userParams(context);
    return userValued(params, USER_P_USER) ? accountSet_f(context, params) : globalSet_f(context, params);
}

}  // namespace

int32_t userSetCmd(cmdContextT *context, const utlCmdRecordT *)
{
    return userCmdGated(context, set_f);
}

// ADD USER and DELETE USER: a new account filled from the command's
// parameters and put into the database by name, and an account removed
// while the limits on the last manager and the last security officer
// allow it. Their RSO forms go to the remote security officer's list.
#include <cstring>

#include "log.h"
#include "mono_app_main.h"
#include "scr.h"
#include "user_cmdint.h"
#include "utlprint.h"

namespace {

constexpr char LOG_SOURCE[] = "user_cmd";
constexpr uint32_t LOG_ADDED = 3;
constexpr uint32_t LOG_DELETED = 4;
constexpr uint32_t LOG_SEVERITY_CHANGE = 4;
constexpr int32_t ACCOUNTS_RULE = 79;

uint32_t managersCount_f()
{
    uint32_t count = 0;
    for (const userRecordT *record = userDatabaseList(nullptr); record != nullptr; record = userDatabaseList(record))
        count += record->manager != 0 ? 1 : 0;
    return count;
}

uint32_t officersCount_f()
{
    uint32_t count = 0;
    for (const userRecordT *record = userDatabaseList(nullptr); record != nullptr; record = userDatabaseList(record))
        count += record->securityOfficer != 0 ? 1 : 0;
    return count;
}

// The refusals that need nothing but the parameters.
bool addCheck_f(cmdContextT *context, const userParamBlockT *params)
{
    if (!userValued(params, USER_P_USER)) {
        userCmdCommonMsg(context, UTL_MSG_SEVERITY_ERROR, USER_COMMON_VALUE_REQUIRED, "USER");
        return false;
    }
    if (userFindByName(params->name) != nullptr) {
        userCmdMsg(context, USER_MSG_EXISTS, "ADD USER");
        return false;
    }
    if (!userValued(params, USER_P_PASSWORD)) {
        userCmdMsg(context, USER_MSG_PASSWORD_REQUIRED, "ADD USER");
        return false;
    }
    if (userGiven(params, USER_P_IPADDRESS) != userGiven(params, USER_P_MASK)) {
        userCmdMsg(context, USER_MSG_ADDRESS_AND_MASK, "ADD USER");
        return false;
    }
    if (params->addressKind != USER_ADDRESS_NONE && params->addressKind != USER_ADDRESS_OFF &&
        params->addressKind != USER_RSO_KIND_IPV4) {
        userCmdAddressRefuse(context, params);
        return false;
    }
    return true;
}

// The account's fields from the parameters; false when an account of user
// class may not be made yet without LOGIN.
bool accountFill_f(cmdContextT *context, const userParamBlockT *params, userRecordT *record)
{
    *record = userRecordT{};
    const uint32_t privilege = userValue(params, USER_P_PRIVILEGE);
    record->manager = privilege == USER_PRIVILEGE_USER ? 0 : 1;
    record->securityOfficer = privilege == USER_PRIVILEGE_SECURITY_OFFICER ? 1 : 0;
    record->ipAddress = userValue(params, USER_P_IPADDRESS);
    record->netmask = userGiven(params, USER_P_MASK) ? userValue(params, USER_P_MASK) : 0xFFFFFFFF;
    record->mtu = static_cast<uint16_t>(userValue(params, USER_P_MTU));
    record->telnet = userValue(params, USER_P_TELNET);
    if (userValued(params, USER_P_LOGIN))
        record->login = userValue(params, USER_P_LOGIN);
    else if (record->manager != 0 || scrStartupConfigStarted_g != 0)
        record->login = 1;
    else {
        userCmdMsg(context, USER_MSG_LOGIN_REQUIRED, "ADD USER");
        return false;
    }
    userTextCopy(record->callbackNumber, sizeof record->callbackNumber, params->callbackNumber);
    userTextCopy(record->callingNumber, sizeof record->callingNumber, params->callingNumber);
    record->ipxNetwork = userValue(params, USER_P_IPXNETWORK);
    record->appleNetwork = userValue(params, USER_P_APPLENETWORK);
    userTextCopy(record->appleZone, sizeof record->appleZone, params->appleZone);
    record->appleZoneSet = static_cast<uint32_t>(std::strlen(record->appleZone));
    record->radiusBackup = userValue(params, USER_P_RADIUSBACKUP);
    userTextCopy(record->name, sizeof record->name, params->name);
    userTextCopy(record->description, sizeof record->description, params->description);
    return userCmdPasswordStore(context, record, params);
}

int32_t add_f(cmdContextT *context, void *)
{
    userParamBlockT *params = userParams(context);
    if (userGiven(params, USER_P_RSO))
        return userRsoAddCmd(context, params);
    if (!addCheck_f(context, params))
        return 0;
    userRecordT filled;
    if (!accountFill_f(context, params, &filled))
        return 0;
    const userRecordT *record = userAccountAdd(&filled);
    if (record == nullptr) {
        userCmdMsg(context, USER_MSG_EXISTS, "ADD USER");
        return 0;
    }
    logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, LOG_ADDED, LOG_SEVERITY_CHANGE,
                       record->name, context->handle, 0, "A new user %s has been added to the user database",
                       record->name);
    if (userInteractive(context)) {
        utlPrint(context->handle, "\r\n");
        userShowHeaderDoneSet(false);
        userRecordShow(context->handle, record, 0);
        utlPrint(context->handle, "%r\r\n\r\n", '-', ACCOUNTS_RULE);
    }
    return 1;
}

int32_t delete_f(cmdContextT *context, void *)
{
    userParamBlockT *params = userParams(context);
    if (userGiven(params, USER_P_RSO))
        return userRsoDeleteCmd(context, params);
    userRecordT *record = userCmdAccountGet(context, params, "DELETE USER");
    if (record == nullptr)
        return 0;
    if (monoAppSecurityMode_g != 0) {
        if (record->securityOfficer != 0 && officersCount_f() < 2) {
            userCmdMsg(context, USER_MSG_LAST_OFFICER);
            return 0;
        }
    } else if (record->manager != 0 && managersCount_f() < 2) {
        userCmdMsg(context, USER_MSG_LAST_MANAGER);
        return 0;
    }
    char name[USER_NAME_MAX + 1];
    userTextCopy(name, sizeof name, record->name);
    userCmdMsg(context, USER_MSG_DELETED, "DELETE USER", name);
    logMessageGenerate(LOG_SOURCE, __LINE__, USER_MODULE_ID, USER_LOG_TYPE, LOG_DELETED, LOG_SEVERITY_CHANGE, name,
                       context->handle, 0, "User %s has been deleted from the user database", name);
    userAccountDelete(record);
    return 1;
}

}  // namespace

int32_t userAddCmd(cmdContextT *context, const utlCmdRecordT *)
{
    return userCmdGated(context, add_f);
}

int32_t userDeleteCmd(cmdContextT *context, const utlCmdRecordT *)
{
    return userCmdGated(context, delete_f);
}

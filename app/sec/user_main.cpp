// The User module's life: its initialiser, its purge and its numbered
// messages.
#include <array>

#include "user.h"
#include "user_authint.h"
#include "user_rso.h"
#include "user_tacacs.h"
#include "userint.h"
#include "utlmsg.h"

namespace {

// The module's texts, indexed by message number minus 256.
constexpr uint32_t MESSAGE_COUNT = USER_MSG_TACACS_DEBUG_REQUIRED - UTL_MSG_MODULE_BASE + 1;
constexpr std::array<const char *, MESSAGE_COUNT> messages_f = [] {
    std::array<const char *, MESSAGE_COUNT> table{};
    table[USER_MSG_LOCKED - UTL_MSG_MODULE_BASE] = "This device is locked temporarily (login-lock)";
    table[USER_MSG_TACACS_ADDRESS_INVALID - UTL_MSG_MODULE_BASE] = "%s, the specified IP address was invalid";
    table[USER_MSG_TACACS_SERVER_DEFINED - UTL_MSG_MODULE_BASE] = "%s, server %I is already defined";
    table[USER_MSG_TACACS_SERVER_ADDING - UTL_MSG_MODULE_BASE] = "%s, adding %I to the TACACS server list";
    table[USER_MSG_TACACS_SERVER_UNKNOWN - UTL_MSG_MODULE_BASE] = "%s, server %I does not exist in database";
    table[USER_MSG_TACACS_SERVER_DELETED - UTL_MSG_MODULE_BASE] = "%s, TACACS server %I was deleted";
    table[USER_MSG_TACACS_TIMEOUT - UTL_MSG_MODULE_BASE] = "TACACS server timeout. Username could not be verified";
    table[USER_MSG_TACACS_REFUSED_ADDRESS - UTL_MSG_MODULE_BASE] = "TACACS server refused IPADDRESS";
    table[USER_MSG_NOT_LOGGED_IN - UTL_MSG_MODULE_BASE] = "No user is logged in, can not enter security commands";
    table[USER_MSG_PASSWORD_LOGOFF - UTL_MSG_MODULE_BASE] =
        "Invalid password was entered more than %u times.\r\nLogging off the connection now....";
    table[USER_MSG_ALREADY_LOGGED_IN - UTL_MSG_MODULE_BASE] = "User '%s' is already logged in on %s";
    table[USER_MSG_HAS_LOGGED_IN - UTL_MSG_MODULE_BASE] = "User '%s' has logged in on %s";
    table[USER_MSG_TACACS_DEBUG_REQUIRED - UTL_MSG_MODULE_BASE] = "The DEBUG parameter is required";
    return table;
}();

}  // namespace

void userMessagesInstall()
{
    utlMsgModuleTableSet(USER_MODULE_ID, utlMsgTableT(messages_f.data(), messages_f.size()));
}

uint32_t userModuleInit()
{
    userDatabaseInit();
    userSecurityParamsReset();
    userLockoutInit();
    userFailuresInit();
    userLoginInit();
    userRsoInit();
    userAuthInit();
    userTacacsInit();
    userMessagesInstall();
    userQueueTimeoutsSet();
    return 0;
}

uint32_t userPurge()
{
    userTacacsPurge();
    userLockoutPurge();
    userFailuresPurge();
    userDatabasePurge();
    userSecurityParamsReset();
    userQueueTimeoutsSet();
    return 0;
}

// The User module's life: its initialiser, its purge and its numbered
// messages.
#include <array>

#include "user.h"
#include "user_authint.h"
#include "user_rso.h"
#include "userint.h"
#include "utlmsg.h"

namespace {

// The module's texts, indexed by message number minus 256.
constexpr uint32_t MESSAGE_COUNT = USER_MSG_HAS_LOGGED_IN - UTL_MSG_MODULE_BASE + 1;
constexpr std::array<const char *, MESSAGE_COUNT> messages_f = [] {
    std::array<const char *, MESSAGE_COUNT> table{};
    table[USER_MSG_LOCKED - UTL_MSG_MODULE_BASE] = "This device is locked temporarily (login-lock)";
    table[USER_MSG_NOT_LOGGED_IN - UTL_MSG_MODULE_BASE] = "No user is logged in, can not enter security commands";
    table[USER_MSG_PASSWORD_LOGOFF - UTL_MSG_MODULE_BASE] =
        "Invalid password was entered more than %u times.\r\nLogging off the connection now....";
    table[USER_MSG_ALREADY_LOGGED_IN - UTL_MSG_MODULE_BASE] = "User '%s' is already logged in on %s";
    table[USER_MSG_HAS_LOGGED_IN - UTL_MSG_MODULE_BASE] = "User '%s' has logged in on %s";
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
    userMessagesInstall();
    userQueueTimeoutsSet();
    return 0;
}

uint32_t userPurge()
{
    userLockoutPurge();
    userFailuresPurge();
    userDatabasePurge();
    userSecurityParamsReset();
    userQueueTimeoutsSet();
    return 0;
}

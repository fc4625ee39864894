// The User module's numbered messages (256 and up) and the print helper of
// its commands, which picks each message's severity.
#include <array>
#include <cstdarg>

#include "cmd.h"
#include "user.h"
#include "user_cmdint.h"
#include "userint.h"
#include "utlmsg.h"

namespace {

// Indexed by message number minus 256; 256 and 271 are never printed.
constexpr std::array<const char *, USER_MSG_LAST - UTL_MSG_MODULE_BASE + 1> messages_f = {
    /* 256 */ "command aborted for security reason",
    /* 257 */ "User password should have length of %u or more chars",
    /* 258 */ "%s, USER parameter must not have value to show global\r\nUSER module configurations",
    /* 259 */ "%s, USER parameter must not have value to set global\r\nUSER module parameters",
    /* 260 */ "%s, user with that name already exists",
    /* 261 */ "%s, password required",
    /* 262 */ "%s, both IPADDRESS and NETMASK are required",
    /* 263 */ "Cannot delete last Manager privilege user when not in system secure mode",
    /* 264 */ "%s, user name not found in database",
    /* 265 */ "%s, user %s has been deleted",
    /* 266 */ "%s, command must be in the form of:\r\nRESET USER[=\"string-15\"] COUNTERS[={ALL|GLOBAL|USER}]",
    /* 267 */ "%s, if specific user is given COUNTER value must be USER",
    /* 268 */ "%s, specified counters have been reset",
    /* 269 */ "%s, user database has been purged",
    /* 270 */ "%s, must specify user login name to set\r\nuser-specific parameters",
    /* 271 */ "%s, unable to read the security configuration from NVS",
    /* 272 */ "%s, no match was found to your query",
    /* 273 */ "%s, user database is empty",
    /* 274 */ "This device is locked temporarily (login-lock)",
    /* 275 */ "%s, the specified IP address was invalid",
    /* 276 */ "%s, server %I is already defined",
    /* 277 */ "%s, no UDB available for TACACS server",
    /* 278 */ "%s, adding %I to the TACACS server list",
    /* 279 */ "%s, server %I does not exist in database",
    /* 280 */ "%s, unable to delete TACACS server %I from NVS",
    /* 281 */ "%s, TACACS server %I was deleted",
    /* 282 */ "SET PASSWORD, password being set by another user",
    /* 283 */ "No user is logged in, can not enter security commands",
    /* 284 */ "LOGIN lockout is activated",
    /* 285 */ "SET PASSWORD, no value allowed",
    /* 286 */ "Invalid password for user",
    /* 287 */ "SET PASSWORD, confirm password incorrect",
    /* 288 */ "SET PASSWORD, internal error",
    /* 289 */ "TACACS server timeout. Username could not be verified",
    /* 290 */ "TACACS server refused IPADDRESS",
    /* 291 */ "Unable to write the security configuration to NVS",
    /* 292 */ "Invalid password was entered more than %u times.\r\nLogging off the connection now....",
    /* 293 */ "MANAGER account may not be disabled",
    /* 294 */ "MANAGER account may not have privilege set to USER",
    /* 295 */ "The username is invalid",
    /* 296 */ "%s is already enabled",
    /* 297 */ "%s is already disabled",
    /* 298 */ "No %s configured",
    /* 299 */ "Invalid port - command not executed",
    /* 300 */ "At least one user with Security Officer privilege needed\r\nto operate in system secure mode - can not delete user",
    /* 301 */ "User '%s' is already logged in on %s",
    /* 302 */ "User '%s' has logged in on %s",
    /* 303 */ "%s, login setting must be specified for a user\r\nwith user privilege",
    /* 304 */ "The DEBUG parameter is required",
    /* 305 */ "PASSWORD parameter is required with PRIVILEGE parameter",
    /* 306 */ "Cannot specify MASK if a %s has been specified",
};

// The module's messages that report something done rather than refused.
constexpr uint32_t infoMessages_f[] = {265, 268, 269, 272, 278, 281, 284, 296, 297};

}  // namespace

void userMessagesInstall()
{
    utlMsgModuleTableSet(USER_MODULE_ID, utlMsgTableT(messages_f.data(), messages_f.size()));
}

uint32_t userMsgSeverity(uint32_t number)
{
    for (const uint32_t info : infoMessages_f) {
        if (info == number)
            return UTL_MSG_SEVERITY_INFO;
    }
    return UTL_MSG_SEVERITY_ERROR;
}

void userCmdMsg(const cmdContextT *context, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(userMsgSeverity(number), USER_MODULE_ID, number), arguments);
    va_end(arguments);
}

void userCmdCommonMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...)
{
    va_list arguments;
    va_start(arguments, number);
    utlMsgPrintV(context->handle, utlMsgCodeMake(severity, USER_MODULE_ID, number), arguments);
    va_end(arguments);
}

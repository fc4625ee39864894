// The User commands' private face: the numbered messages they print, the
// parameter block every User command record shares with its two parser
// callbacks, and the steps the handlers have in common.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "user.h"
#include "user_rso.h"
#include "userint.h"
#include "utlcmd.h"
#include "utlmsg.h"

// The module's own messages the commands print (texts in user_msg.cpp).
inline constexpr uint32_t USER_MSG_PASSWORD_SHORT = 257;
inline constexpr uint32_t USER_MSG_SHOW_GLOBAL = 258;
inline constexpr uint32_t USER_MSG_SET_GLOBAL = 259;
inline constexpr uint32_t USER_MSG_EXISTS = 260;
inline constexpr uint32_t USER_MSG_PASSWORD_REQUIRED = 261;
inline constexpr uint32_t USER_MSG_ADDRESS_AND_MASK = 262;
inline constexpr uint32_t USER_MSG_LAST_MANAGER = 263;
inline constexpr uint32_t USER_MSG_NOT_FOUND = 264;
inline constexpr uint32_t USER_MSG_DELETED = 265;
inline constexpr uint32_t USER_MSG_RESET_FORM = 266;
inline constexpr uint32_t USER_MSG_RESET_USER_ONLY = 267;
inline constexpr uint32_t USER_MSG_RESET_DONE = 268;
inline constexpr uint32_t USER_MSG_PURGED = 269;
inline constexpr uint32_t USER_MSG_NEEDS_NAME = 270;
inline constexpr uint32_t USER_MSG_NO_MATCH = 272;
inline constexpr uint32_t USER_MSG_DATABASE_EMPTY = 273;
inline constexpr uint32_t USER_MSG_PASSWORD_BUSY = 282;
inline constexpr uint32_t USER_MSG_LOGIN_LOCKOUT = 284;
inline constexpr uint32_t USER_MSG_PASSWORD_NO_VALUE = 285;
inline constexpr uint32_t USER_MSG_PASSWORD_INVALID = 286;
inline constexpr uint32_t USER_MSG_CONFIRM_WRONG = 287;
inline constexpr uint32_t USER_MSG_PASSWORD_INTERNAL = 288;
inline constexpr uint32_t USER_MSG_MANAGER_DISABLE = 293;
inline constexpr uint32_t USER_MSG_MANAGER_PRIVILEGE = 294;
inline constexpr uint32_t USER_MSG_NAME_INVALID = 295;
inline constexpr uint32_t USER_MSG_ALREADY_ENABLED = 296;
inline constexpr uint32_t USER_MSG_ALREADY_DISABLED = 297;
inline constexpr uint32_t USER_MSG_INVALID_PORT = 299;
inline constexpr uint32_t USER_MSG_LAST_OFFICER = 300;
inline constexpr uint32_t USER_MSG_LOGIN_REQUIRED = 303;
inline constexpr uint32_t USER_MSG_PRIVILEGE_PASSWORD = 305;
inline constexpr uint32_t USER_MSG_MASK_WITH = 306;
inline constexpr uint32_t USER_MSG_LAST = 306;

// Common messages the commands print under the User module.
inline constexpr uint32_t USER_COMMON_OK = 3;
inline constexpr uint32_t USER_COMMON_NO_VALUE_ALLOWED = 5;
inline constexpr uint32_t USER_COMMON_VALUE_REQUIRED = 10;
inline constexpr uint32_t USER_COMMON_BAD_ADDRESS = 25;
inline constexpr uint32_t USER_COMMON_DISABLED = 56;
inline constexpr uint32_t USER_COMMON_ENABLED = 57;
inline constexpr uint32_t USER_COMMON_REQUIRED = 59;
inline constexpr uint32_t USER_COMMON_NOT_FOUND = 62;
inline constexpr uint32_t USER_COMMON_EXISTS = 63;

// The severity of a module message: Info for those that report a change.
uint32_t userMsgSeverity(uint32_t number);
// Prints module message `number` (its own severity) to the command's session.
void userCmdMsg(const cmdContextT *context, uint32_t number, ...);
// Prints common message `number` with the severity under the User module.
void userCmdCommonMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...);

// Parameter identifiers of the User commands.
enum : uint8_t {
    USER_P_USER,
    USER_P_PASSWORD,
    USER_P_DESCRIPTION,
    USER_P_ACCOUNTING,
    USER_P_PRIVILEGE,
    USER_P_IPADDRESS,
    USER_P_MASK,  // MASK and NETMASK
    USER_P_MTU,
    USER_P_LOGINFAIL,
    USER_P_LOCKOUTPD,
    USER_P_MANPWDFAIL,
    USER_P_SECUREDELAY,
    USER_P_MINPWDLEN,
    USER_P_TACRETRIES,
    USER_P_TACTIMEOUT,
    USER_P_CONFIGURATION,
    USER_P_COUNTERS,
    USER_P_TELNET,
    USER_P_CBNUMBER,
    USER_P_IPXNETWORK,
    USER_P_APPLENETWORK,
    USER_P_APPLEZONE,
    USER_P_RSO,
    USER_P_CALLINGNUMBER,
    USER_P_LOGIN,
    USER_P_RADIUSBACKUP,
    USER_P_COUNT,
};

// PRIVILEGE values.
inline constexpr uint32_t USER_PRIVILEGE_USER = 0;
inline constexpr uint32_t USER_PRIVILEGE_MANAGER = 1;
inline constexpr uint32_t USER_PRIVILEGE_SECURITY_OFFICER = 2;
// COUNTERS values (bits: 1 global, 2 the accounts').
inline constexpr uint32_t USER_COUNTERS_GLOBAL = 1;
inline constexpr uint32_t USER_COUNTERS_USER = 2;
inline constexpr uint32_t USER_COUNTERS_ALL = 3;

inline constexpr uint32_t USER_TEXT_SIZE = 64 + 1;

// One parameter of the line: its value, whether the keyword was given and
// whether a value came with it.
struct userParamSlotT {
    uint32_t value;
    uint8_t present;
    uint8_t valueGiven;
};

// What IPADDRESS held: nothing, OFF or NONE, or an address of one of the
// remote security officer's kinds (the key's kind).
inline constexpr uint32_t USER_ADDRESS_NONE = 0;
inline constexpr uint32_t USER_ADDRESS_OFF = 1;
inline constexpr uint32_t USER_PREFIX_LENGTH_NONE = 0xFFFF;

// The parameter block of one User command, in the command's work buffer.
struct userParamBlockT {
    userParamSlotT slots[USER_P_COUNT];
    char name[USER_TEXT_SIZE];
    char password[USER_TEXT_SIZE];
    char description[USER_TEXT_SIZE];
    char callbackNumber[USER_TEXT_SIZE];
    char appleZone[USER_TEXT_SIZE];
    char callingNumber[USER_TEXT_SIZE];
    uint32_t passwordLength;
    uint32_t addressKind;  // USER_ADDRESS_NONE, USER_ADDRESS_OFF or a USER_RSO_KIND_*
    userRsoKeyT address;   // prefixLength USER_PREFIX_LENGTH_NONE when none was typed
    char addressText[USER_TEXT_SIZE];  // IPADDRESS as typed
    uint32_t tty;
};

// The block of the command's context.
userParamBlockT *userParams(cmdContextT *context);
// The parser callbacks of every User command record: the block cleared
// with the defaults, and one parameter stored after its checks (a refusal
// prints its message and answers 0).
int32_t userParamInit(cmdContextT *context, const utlCmdRecordT *record);
int32_t userParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                       uint32_t size, uint32_t op);
// The custom parser of IPADDRESS: OFF or NONE, an IPv4 address or range,
// an IPv6 address with an optional prefix length, or an IPv6 range.
int32_t userParamAddressParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                              utlCmdItemT *item);

inline bool userGiven(const userParamBlockT *params, uint32_t id) { return params->slots[id].present != 0; }
inline bool userValued(const userParamBlockT *params, uint32_t id) { return params->slots[id].valueGiven != 0; }
inline uint32_t userValue(const userParamBlockT *params, uint32_t id) { return params->slots[id].value; }

// True when a person typed the command (not a script, trigger or the GUI).
inline bool userInteractive(const cmdContextT *context) { return context->cmdFromScript == 0; }

// Stores PASSWORD into the account in the form of its class; a
// non-interactive command's value of 32, 34 or 64 characters is read as a
// stored form of the configuration. False, with message 286 and the
// account unchanged, for a stored form that does not read.
bool userCmdPasswordStore(const cmdContextT *context, userRecordT *record, const userParamBlockT *params);
// The account of USER, or nullptr after message 10 (no name) or 264 with
// the command's name (unknown).
userRecordT *userCmdAccountGet(const cmdContextT *context, const userParamBlockT *params, const char *command);
// Prints the account with the listing's heading and the closing rule, as
// ADD, SET, ENABLE and DISABLE USER show the account they changed.
void userCmdAccountShow(const cmdContextT *context, const userRecordT *record);
// 1 when the account is the built-in one (its name, case ignored).
bool userIsManagerAccount(const userRecordT *record);

// Common message 25 for IPADDRESS, with the value as typed: an address of
// a kind the command does not take.
void userCmdAddressRefuse(const cmdContextT *context, const userParamBlockT *params);
// Copies a text parameter into an account's field of `size` bytes; the
// parser's limits keep every value within its field.
void userTextCopy(char *field, uint32_t size, const char *text);
// Resets the account counters of one account.
void userRecordCountersClear(userRecordT *record);

// A security command's way to its handler: the officer check, then the
// security gate (which may hold it behind the password prompt).
int32_t userCmdGated(cmdContextT *context, userSecurityHandlerT handler);

// The handlers of the command records (through the officer check and the
// security gate).
int32_t userAddCmd(cmdContextT *context, const utlCmdRecordT *record);
int32_t userDeleteCmd(cmdContextT *context, const utlCmdRecordT *record);
int32_t userSetCmd(cmdContextT *context, const utlCmdRecordT *record);
int32_t userEnableCmd(cmdContextT *context, const utlCmdRecordT *record);
int32_t userDisableCmd(cmdContextT *context, const utlCmdRecordT *record);
int32_t userPurgeCmd(cmdContextT *context, const utlCmdRecordT *record);
int32_t userResetCmd(cmdContextT *context, const utlCmdRecordT *record);

// The RSO forms of ADD, DELETE, ENABLE, DISABLE USER.
int32_t userRsoAddCmd(cmdContextT *context, const userParamBlockT *params);
int32_t userRsoDeleteCmd(cmdContextT *context, const userParamBlockT *params);
int32_t userRsoEnableCmd(cmdContextT *context, const userParamBlockT *params, uint32_t enable);

// The TTY module's commands: the alias commands, SET and SHOW TTY, SHOW
// SESSIONS, CONNECT, DISCONNECT and RECONNECT, as the verb table reaches
// them, and the module's numbered messages they print.
#pragma once

#include <cstdarg>
#include <cstdint>

#include "utlcmd.h"
#include "utlmsg.h"

inline constexpr uint32_t TTY_MODULE_ID = 36;

// Numbers of the module's messages (texts in tty_cmd_msg.cpp); numbers
// below 256 are texts of the common table.
inline constexpr uint32_t TTY_MSG_BAD_CHARACTER = 23;
inline constexpr uint32_t TTY_MSG_TOO_LOW = 16;
inline constexpr uint32_t TTY_MSG_TOO_HIGH = 17;
inline constexpr uint32_t TTY_MSG_BAD_DECIMAL = 33;
inline constexpr uint32_t TTY_MSG_OK = 3;
inline constexpr uint32_t TTY_MSG_NOT_FOUND = 62;
inline constexpr uint32_t TTY_MSG_EXISTS = 63;
inline constexpr uint32_t TTY_MSG_TOO_LONG = 256;
inline constexpr uint32_t TTY_MSG_SET_USAGE = 257;
inline constexpr uint32_t TTY_MSG_NOT_CONFIGURED = 258;
inline constexpr uint32_t TTY_MSG_SHOW_USAGE = 259;
inline constexpr uint32_t TTY_MSG_NO_SERVICE = 261;
inline constexpr uint32_t TTY_MSG_BAD_SERVICE = 262;
inline constexpr uint32_t TTY_MSG_NO_FREE_SESSION = 263;
inline constexpr uint32_t TTY_MSG_SERVICE_NOT_FOUND = 264;
inline constexpr uint32_t TTY_MSG_PORT_ASSIGNED = 266;
inline constexpr uint32_t TTY_MSG_BAD_RECONNECT = 268;
inline constexpr uint32_t TTY_MSG_NOT_MANAGER = 269;
inline constexpr uint32_t TTY_MSG_RECONNECT_IDLE = 270;
inline constexpr uint32_t TTY_MSG_RECONNECTED = 271;
inline constexpr uint32_t TTY_MSG_BAD_DISCONNECT = 272;
inline constexpr uint32_t TTY_MSG_BAD_SESSION = 273;
inline constexpr uint32_t TTY_MSG_DISCONNECT_IDLE = 274;
inline constexpr uint32_t TTY_MSG_DISCONNECTED = 275;
inline constexpr uint32_t TTY_MSG_BAD_SHOW_SESSIONS = 276;
inline constexpr uint32_t TTY_MSG_NO_COMMAND_NUMBER = 277;
inline constexpr uint32_t TTY_MSG_HISTORY_EMPTY = 278;
inline constexpr uint32_t TTY_MSG_NOT_PERMITTED = 279;
inline constexpr uint32_t TTY_MSG_PORT_BUSY = 282;
inline constexpr uint32_t TTY_MSG_BAD_PORT = 283;

// Prints message `number` of the module with its severity to `handle`
// (and logs it, as every numbered message is).
void ttyCmdMsg(uint32_t handle, uint32_t severity, uint32_t number, ...);

// The command records of the ADD, DELETE and SHOW ALIAS, SET TTY and SHOW
// TTY entries.
extern const utlCmdRecordT ttyAliasAddRecord_g;
extern const utlCmdRecordT ttyAliasDeleteRecord_g;
extern const utlCmdRecordT ttyAliasShowRecord_g;
extern const utlCmdRecordT ttyTtySetRecord_g;
extern const utlCmdRecordT ttyTtyShowRecord_g;

// The handlers of SHOW SESSIONS, CONNECT, DISCONNECT and RECONNECT: each
// reads the rest of the line itself and prints its own messages.
int32_t ttyCmdSessionsShow(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t ttyCmdConnect(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t ttyCmdDisconnect(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t ttyCmdReconnect(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

struct ttyAliasT;
// Adds an alias (lengths 1 to 249 and 1 to 999) to the list in name order;
// the record, or nullptr when a length is out of range or no record is left.
ttyAliasT *ttyAliasAdd(const char *name, uint32_t nameLength, const char *string, uint32_t stringLength);
// Takes the alias off the list and frees its record; 0, or 1 when it was
// not on the list.
uint32_t ttyAliasRemove(ttyAliasT *alias);

// TRUE when the command line runs with manager privilege.
bool ttyCmdManager(const cmdContextT *context);
// The names of prompt modes 0 to 6 and "string" for any other.
const char *ttyCmdPromptModeName(uint32_t mode);

// The TACPLUS commands' parameter block, shared by their parser callbacks,
// handlers and tables: a presence flag and a value word per parameter index,
// then the parsed values with their defaults.
#pragma once

#include <cstdint>

#include "tacpint.h"

struct cmdContextT;

// Parameter indexes (8 is not used).
inline constexpr uint8_t TACP_P_SERVER = 0;
inline constexpr uint8_t TACP_P_KEY = 1;
inline constexpr uint8_t TACP_P_PORT = 2;
inline constexpr uint8_t TACP_P_TIMEOUT = 3;
inline constexpr uint8_t TACP_P_SINGLECONNECTION = 4;
inline constexpr uint8_t TACP_P_USER = 5;
inline constexpr uint8_t TACP_P_TACPLUS = 6;
inline constexpr uint8_t TACP_P_DEBUG = 7;
inline constexpr uint8_t TACP_P_TIMEOUTACTION = 9;
inline constexpr uint8_t TACP_P_TELNET = 10;
inline constexpr uint8_t TACP_P_LOCAL = 11;
inline constexpr uint32_t TACP_P_COUNT = 12;

inline constexpr uint16_t TACP_TIMEOUT_DEFAULT = 5;
inline constexpr uint8_t TACP_SINGLE_CONNECTION_YES = 1;
inline constexpr uint8_t TACP_SINGLE_CONNECTION_ON = 4;

struct tacpParamBlockT {
    uint32_t present[TACP_P_COUNT];
    uint32_t values[TACP_P_COUNT];
    uint32_t server;
    char key[TACP_KEY_MAX + 1];
    uint32_t port;
    uint32_t timeout;
    uint8_t singleConnection;
    uint32_t debug;
    uint32_t timeoutAction;
    int32_t telnet;
    uint32_t localInterface;
};

// The block of the command being parsed.
tacpParamBlockT *tacpParams(cmdContextT *context);
// The records' parser callbacks: the block with its defaults (the key a
// copy of the global key), and each parameter stored once.
int32_t tacpParamInit(cmdContextT *context, const utlCmdRecordT *record);
int32_t tacpParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                       uint32_t size, uint32_t op);

// A common message under module 111 to the command's output handle.
void tacpCmdMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...);
// After a change: message 3 while TACACS+ is enabled, else message 49.
void tacpCmdChanged(const cmdContextT *context);

// Common message numbers the commands print.
inline constexpr uint32_t TACP_MSG_TWICE = 0;
inline constexpr uint32_t TACP_MSG_SUCCESS = 3;
inline constexpr uint32_t TACP_MSG_INTERNAL = 9;
inline constexpr uint32_t TACP_MSG_NOT_ENABLED = 49;
inline constexpr uint32_t TACP_MSG_ALREADY_ENABLED = 54;
inline constexpr uint32_t TACP_MSG_ALREADY_DISABLED = 55;
inline constexpr uint32_t TACP_MSG_NOT_FOUND = 61;
inline constexpr uint32_t TACP_MSG_EXISTS = 63;
inline constexpr uint32_t TACP_MSG_NO_LOCAL = 104;
// The internal error code of a parameter index beyond the block.
inline constexpr uint32_t TACP_INTERNAL_PARAM_INDEX = 844;

// Handlers of the records (tacp_cmd_server.cpp, tacp_cmd_global.cpp).
int32_t tacpCmdServerAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t tacpCmdServerDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t tacpCmdServerSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t tacpCmdKeySet(cmdContextT *context, const utlCmdRecordT *record);
int32_t tacpCmdTelnetSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t tacpCmdTimeoutActionSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t tacpCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t tacpCmdDisable(cmdContextT *context, const utlCmdRecordT *record);

// The displays (tacp_show*.cpp): kind-6 handlers of SHOW TACPLUS's table.
int32_t tacpShowSummary(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t tacpShowKey(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t tacpShowServer(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t tacpShowUser(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t tacpShowDebug(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t tacpShowSessionTimers(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t tacpShowTelnet(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

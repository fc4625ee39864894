// What the LACP command files share: the parsed parameter record with its
// slots, the message numbers, and the handlers the command tables name.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "swi.h"
#include "utlcmd.h"

// DEBUG option bits, and the category each bit enables.
inline constexpr uint32_t LACP_DEBUG_OPT_PACKET = 0x01;
inline constexpr uint32_t LACP_DEBUG_OPT_STATE = 0x02;
inline constexpr uint32_t LACP_DEBUG_OPT_MSG = 0x04;
inline constexpr uint32_t LACP_DEBUG_OPT_ALL = 0x07;
inline constexpr uint32_t LACP_DEBUG_OPT_TRACE = 0x08;
inline constexpr uint32_t LACP_DEBUG_OPT_DEV = 0x10;
inline constexpr uint32_t LACP_DEBUG_OPT_PERSISTENT = 0x20;

// Values of MODE and PERIODIC, and the defaults of the settings.
inline constexpr uint32_t LACP_MODE_PASSIVE = 0;
inline constexpr uint32_t LACP_MODE_ACTIVE = 1;
inline constexpr uint32_t LACP_PERIODIC_FAST = 0;
inline constexpr uint32_t LACP_PERIODIC_SLOW = 1;
inline constexpr uint32_t LACP_THRASH_NONE = 0;
inline constexpr uint32_t LACP_THRASH_LEARN_DISABLE = 1;
inline constexpr uint32_t LACP_THRASH_VLAN_DISABLE = 3;
inline constexpr uint32_t LACP_DEFAULT_THRASH_ACTION = LACP_THRASH_LEARN_DISABLE;
inline constexpr uint32_t LACP_DEFAULT_THRASH_TIMEOUT = 1;

// Output handles from this one on print nothing.
inline constexpr uint16_t LACP_HANDLE_SILENT = 0x2000;

// The module's own messages.
enum : uint32_t {
    LACP_MSG_FIRST = 256,
    LACP_MSG_NO_PORTS_MANAGED = 256,
    LACP_MSG_NOT_MANAGED = 257,
    LACP_MSG_ALREADY_MANAGED = 258,
    LACP_MSG_MANUAL_TRUNK = 259,
    LACP_MSG_MIRRORING = 260,
    LACP_MSG_HALF_DUPLEX = 261,
    LACP_MSG_PORT_AUTH = 262,
    LACP_MSG_RING_PORT = 265,
    LACP_MSG_ENABLED_LOG = 266,
    LACP_MSG_DISABLED_LOG = 267,
    LACP_MSG_ACTOR_CHURN = 268,
    LACP_MSG_PARTNER_CHURN = 269,
};
// Installs the message table; once, at start-up.
void lacpMsgTableInstall();
// The text of message 256..269 (log records carry it), "" for another number.
const char *lacpMsgText(uint32_t number);
// Prints message `number` of module 122 with the severity to the handle.
void lacpMsg(uint32_t out, uint32_t severity, uint32_t number, ...);

// Slot numbers of the parameters.
enum : uint8_t {
    LACP_P_LACP = 0,
    LACP_P_COUNTER = 1,
    LACP_P_PORT = 2,
    LACP_P_DEBUG = 3,
    LACP_P_TRUNK = 8,
    LACP_P_ADMINKEY = 9,
    LACP_P_PRIORITY = 10,
    LACP_P_MODE = 11,
    LACP_P_PERIODIC = 12,
    LACP_P_THRASHACTION = 13,
    LACP_P_THRASHTIMEOUT = 14,
};
inline constexpr uint32_t LACP_CMD_SLOTS = 19;

// One slot: its value, whether the parameter appeared, and whether it came
// with a value.
struct lacpCmdSlotT {
    uint32_t value;
    uint32_t entered;
    uint32_t valueGiven;
};

// The parsed parameters of one LACP command line.
struct lacpCmdParamsT {
    switchPortMapT ports;
    uint32_t allPorts;
    lacpCmdSlotT slot[LACP_CMD_SLOTS];
};

// The record of the line being run (the command's value area).
lacpCmdParamsT *lacpCmdParams(cmdContextT *context);
inline bool lacpCmdEntered(const lacpCmdParamsT *params, uint32_t slot) { return params->slot[slot].entered != 0; }
inline uint32_t lacpCmdValue(const lacpCmdParamsT *params, uint32_t slot) { return params->slot[slot].value; }

// Common messages.
inline constexpr uint32_t LACP_CMSG_TWICE = 0;
inline constexpr uint32_t LACP_CMSG_TWICE_MODULE = 87;  // the module id common message 0 goes out under
inline constexpr uint32_t LACP_CMSG_SUCCESS = 3;
inline constexpr uint32_t LACP_CMSG_MISSING = 7;
inline constexpr uint32_t LACP_CMSG_PURGED = 51;
inline constexpr uint32_t LACP_CMSG_ENABLED = 52;
inline constexpr uint32_t LACP_CMSG_DISABLED = 53;
inline constexpr uint32_t LACP_CMSG_ALREADY_ENABLED = 54;
inline constexpr uint32_t LACP_CMSG_ALREADY_DISABLED = 55;
inline constexpr uint32_t LACP_CMSG_CANNOT_WHILE = 114;

// Prints message `number` of module 122 (or a common one) to the
// command's output with the severity; returns 0 so a failing handler can
// end with it, or 1 for message 3.
int32_t lacpCmdError(const cmdContextT *context, uint32_t number, ...);
void lacpCmdWarning(const cmdContextT *context, uint32_t number, ...);
int32_t lacpCmdInfo(const cmdContextT *context, uint32_t number);
int32_t lacpCmdSuccess(const cmdContextT *context);

// The ports a RESET or SET LACP PORT names, checked: for all ports the
// managed set (256 when empty), else the list, every port of which must be
// managed (257 with the others). 1 when the map may be used.
uint32_t lacpCmdManagedPortsCheck(const cmdContextT *context, lacpCmdParamsT *params);

// Callbacks and handlers of the command records.
int32_t lacpCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);
int32_t lacpCmdItemHandler(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t op);
int32_t lacpCmdAddPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t lacpCmdDeletePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t lacpCmdDisablePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t lacpCmdEnablePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t lacpCmdPurgePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t lacpCmdResetPortPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t lacpCmdSetPortPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t lacpCmdSetPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t lacpCmdShowPortPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t lacpCmdShowPostHandler(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t lacpCmdShowTrunkPostHandler(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

// The keyword tables whose names the module prints (MODE, PERIODIC), and
// the name of a value in one (0 when none or it does not fit).
extern const utlKeywordT lacpCmdModeKeywords_g[];
extern const utlKeywordT lacpCmdPeriodicKeywords_g[];
uint32_t lacpCmdKeywordNameGet(uint32_t value, const utlKeywordT *table, char *buffer, uint32_t size);

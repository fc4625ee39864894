// What the ring protection command files share: the work record one
// command line fills, the item numbers, the message numbers and helpers,
// and the handlers the command tables name.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "swi.h"
#include "utlcmd.h"
#include "utlfmt.h"
#include "zoltint.h"

// Items of the work record, numbered as the descriptors file them.
enum : uint8_t {
    ZOLT_ITEM_NAME = 0,
    ZOLT_ITEM_COUNTER = 1,
    ZOLT_ITEM_PORT = 2,
    ZOLT_ITEM_DEBUG = 3,
    ZOLT_ITEM_MODE = 4,
    ZOLT_ITEM_TYPE = 5,
    ZOLT_ITEM_VLAN = 6,
    ZOLT_ITEM_HELLOTIME = 7,
    ZOLT_ITEM_FAILOVERTIME = 8,
    ZOLT_ITEM_RINGFLAPTIME = 9,
    ZOLT_ITEM_TRAP = 10,
    ZOLT_ITEM_OUTPUT = 11,
    ZOLT_ITEM_TIMEOUT = 12,
};
inline constexpr uint32_t ZOLT_CMD_ITEMS = 13;

inline constexpr uint32_t ZOLT_CMD_NAME_MAX = ZOLT_NAME_SIZE - 1;

// Values of TYPE.
inline constexpr uint32_t ZOLT_CMD_TYPE_PRIMARY = 1;
inline constexpr uint32_t ZOLT_CMD_TYPE_SECONDARY = 2;
// A command from this handle never becomes a debug output.
inline constexpr uint32_t ZOLT_CMD_OUTPUT_ECHO = 14;

// One item: its value, whether it appeared, whether it came with a value,
// and whether the time it holds was rounded.
struct zoltCmdItemT {
    uint32_t value;
    uint8_t seen;
    uint8_t present;
    uint8_t rounded;
    uint8_t spare;
};

// The work record of one command line.
struct zoltCmdParamsT {
    char name[ZOLT_CMD_NAME_MAX + 1];
    char vlanName[ZOLT_VLAN_NAME_MAX + 1];
    uint32_t vid;
    switchPortMapT ports;
    uint8_t allPorts;
    zoltCmdItemT item[ZOLT_CMD_ITEMS];
};

// The record of the line being run (the command's value area).
zoltCmdParamsT *zoltCmdParams(cmdContextT *context);
inline bool zoltCmdSeen(const zoltCmdParamsT *params, uint32_t item) { return params->item[item].seen != 0; }
inline uint32_t zoltCmdValue(const zoltCmdParamsT *params, uint32_t item) { return params->item[item].value; }
// True when the line names every domain: ALL, or no name at all.
bool zoltCmdAllNamed(const zoltCmdParamsT *params);

// The module's own messages.
enum : uint32_t {
    ZOLT_MSG_TOO_LONG = 256,
    ZOLT_MSG_TOO_HIGH = 257,
    ZOLT_MSG_NO_VLAN = 258,
    ZOLT_MSG_NO_DOMAIN = 259,
    ZOLT_MSG_DATA_VLANS_FULL = 260,
    ZOLT_MSG_NOT_DATA_VLAN = 261,
    ZOLT_MSG_REQUIRED = 262,
    ZOLT_MSG_DOMAINS_FULL = 263,
    ZOLT_MSG_NO_DOMAINS = 264,
    ZOLT_MSG_HAS_DATA_VLANS = 265,
    ZOLT_MSG_ALREADY_DISABLED = 266,
    ZOLT_MSG_ALREADY_ENABLED = 267,
    ZOLT_MSG_NOT_FOR_TRANSIT = 268,
    ZOLT_MSG_TWO_TAGGED = 269,
    ZOLT_MSG_IS_CONTROL_VLAN = 270,
    ZOLT_MSG_IS_OWN_DATA_VLAN = 271,
    ZOLT_MSG_SHARED_RING_PORT = 272,
    ZOLT_MSG_STILL_ENABLED = 273,
    ZOLT_MSG_NOT_IN_DOMAIN = 274,
    ZOLT_MSG_EXISTS = 275,
    ZOLT_MSG_PORT_IN_USE = 276,
    ZOLT_MSG_NOT_IN_CONTROL_VLAN = 277,
    ZOLT_MSG_UNTAGGED = 278,
    ZOLT_MSG_NOT_SAME_TRUNK = 279,
    ZOLT_MSG_OTHER_DATA_VLAN = 280,
    ZOLT_MSG_NAME_ALL = 281,
    ZOLT_MSG_MSTP_ENABLED = 282,
    ZOLT_MSG_DYNAMIC_VLAN = 283,
    ZOLT_MSG_RING_FAILED = 284,
    ZOLT_MSG_RING_COMPLETE = 285,
    ZOLT_MSG_PORT_DOWN = 286,
    ZOLT_MSG_PORT_BLOCKING = 287,
    ZOLT_MSG_PORT_FORWARDING = 288,
    ZOLT_MSG_LINK_DOWN_FROM = 289,
};

// Common messages the commands print.
inline constexpr uint32_t ZOLT_CMSG_TWICE = 0;
inline constexpr uint32_t ZOLT_CMSG_SUCCESS = 3;
inline constexpr uint32_t ZOLT_CMSG_MISSING = 7;
inline constexpr uint32_t ZOLT_CMSG_MULTIPLE = 122;
inline constexpr uint32_t ZOLT_CMSG_RELATION = 123;
inline constexpr uint32_t ZOLT_CMSG_ROUNDED = 124;

// Prints an error (returns 0, so a failing handler can end with it) or an
// information message to the command's session.
int32_t zoltCmdError(const cmdContextT *context, uint32_t number, ...);
void zoltCmdInfo(const cmdContextT *context, uint32_t number, ...);
int32_t zoltCmdSuccess(const cmdContextT *context);

// A time in milliseconds as SHOW prints it: below a second in ms, else in s.
utlPrintDurationT zoltCmdDuration(uint32_t ms);
// The names of the debug flags ("INFO", "MSG", "PKT", "STATE") joined by
// the separator, into text (cut to size).
void zoltCmdDebugModesText(uint32_t flags, const char *separator, char *text, uint32_t size);

// The stored time of a rounded HELLOTIME or FAILOVERTIME as message 124.
void zoltCmdRoundedReport(const cmdContextT *context, const zoltCmdParamsT *params);

// Record callbacks and handlers.
// Resets the record and sets the defaults; the second keeps the name that a
// positional ZOLT= stored before the record was chosen.
int32_t zoltCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdParamsKeepName(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdItemHandler(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t op);
int32_t zoltCmdNameStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t op);
int32_t zoltCmdCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdDestroy(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdPurge(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdAddDataVlan(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdDeleteDataVlan(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdEnable(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t zoltCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdSetBare(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t zoltCmdSetPortType(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdShow(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t zoltCmdShowCounter(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t zoltCmdShowDebug(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

// The domains a command names: every domain in list order for ALL (0 and
// message 264 when there is none), else the one named (0 and message 259
// when it does not exist). Their number; out holds ZOLT_DOMAINS.
uint32_t zoltCmdDomains(const cmdContextT *context, const zoltCmdParamsT *params, zoltDomainT **out);

// What the STP command and show files share: the parameter block the store
// callback fills, the slot ids, the message numbers, and the checks and
// walks the handlers run.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "stpcmd.h"
#include "swi.h"
#include "utlmsg.h"

// Parameter ids: the slot of each parameter in the block (13 to 15 unused).
enum : uint8_t {
    STP_P_STP = 0,
    STP_P_VLAN = 1,
    STP_P_VID = 2,  // set when VLAN= was given as a number
    STP_P_PORT = 3,
    STP_P_FORWARDDELAY = 4,
    STP_P_HELLOTIME = 5,
    STP_P_MAXAGE = 6,
    STP_P_PRIORITY = 7,
    STP_P_PATHCOST = 8,
    STP_P_PORTPRIORITY = 9,
    STP_P_DEBUG = 10,
    STP_P_OUTPUT = 11,
    STP_P_TIMEOUT = 12,
    STP_P_MODE = 16,
    STP_P_RSTPTYPE = 17,
    STP_P_EDGEPORT = 18,
    STP_P_PTP = 19,
};
inline constexpr uint32_t STP_CMD_SLOTS = 20;
inline constexpr uint32_t STP_CMD_NAME_MAX = 15;
inline constexpr uint32_t STP_CMD_VLAN_NAME_MAX = 32;
inline constexpr uint32_t STP_CMD_VID_MAX = 4094;
inline constexpr uint32_t STP_CMD_PATHCOST_STANDARD_MAX = 1000000;

// One parameter slot: its value, whether the parameter appeared, and
// whether it came with a value.
struct stpCmdSlotT {
    uint32_t value;
    uint8_t present;
    uint8_t valueGiven;
};

// The parameter block of one STP command line.
struct stpCmdParamsT {
    char name[STP_CMD_NAME_MAX + 1];
    char vlanName[STP_CMD_VLAN_NAME_MAX + 1];
    uint32_t vid;
    switchPortMapT ports;
    uint8_t allPorts;  // PORT=ALL
    stpCmdSlotT slot[STP_CMD_SLOTS];
};

// The block of the line being run (the command's value area).
stpCmdParamsT *stpCmdParams(cmdContextT *context);
inline bool stpCmdGiven(const stpCmdParamsT *params, uint32_t id) { return params->slot[id].present != 0; }
inline uint32_t stpCmdValue(const stpCmdParamsT *params, uint32_t id) { return params->slot[id].value; }
// True when STP= named one instance (not ALL, and not left out).
bool stpCmdNamed(const stpCmdParamsT *params);

// Common messages the commands print under module 92.
inline constexpr uint32_t STP_CMSG_TWICE = 0;
inline constexpr uint32_t STP_CMSG_SUCCESS = 3;
inline constexpr uint32_t STP_CMSG_VALUE_NOT_ALLOWED = 5;
inline constexpr uint32_t STP_CMSG_VALUE_REQUIRED = 10;
inline constexpr uint32_t STP_CMSG_TOO_HIGH = 17;

enum : uint32_t {
    STP_MSG_TOO_LONG = 256,
    STP_MSG_VALUE_HIGH = 257,
    STP_MSG_NAME_ALL = 258,
    STP_MSG_EXISTS = 259,
    STP_MSG_NO_STP = 260,
    STP_MSG_MAX_STPS = 261,
    STP_MSG_NONE_TO_DESTROY = 262,
    STP_MSG_DEFAULT = 263,
    STP_MSG_NO_VLAN = 264,
    STP_MSG_DUPLICATED = 265,
    STP_MSG_PARAM_REQUIRED = 266,
    STP_MSG_MORE_REQUIRED = 267,
    STP_MSG_DEFAULT_VLAN = 268,
    STP_MSG_VLAN_ASSOCIATED = 269,
    STP_MSG_VLAN_NOT_ASSOCIATED = 270,
    STP_MSG_HAS_VLANS = 274,
    STP_MSG_CRITERION = 275,
    STP_MSG_NOT_MEMBER = 278,
    STP_MSG_ALREADY_MODE = 280,
    STP_MSG_RAPID_ONLY = 281,
    STP_MSG_ALREADY_COMPATIBLE = 282,
    STP_MSG_AUTH_PORT = 284,
    STP_MSG_TRUNK_PARTIAL = 286,
    STP_MSG_RESERVED_NAME = 288,
    STP_MSG_MSTP_ENABLED = 289,
    STP_MSG_ALREADY_DISABLED = 290,
    STP_MSG_ALREADY_ENABLED = 291,
    STP_MSG_RING_PORT = 293,
};

inline uint32_t stpCmdOut(const cmdContextT *context) { return context->handle; }
// Message 3 "Operation successful"; returns 1.
int32_t stpCmdSuccess(const cmdContextT *context);
void stpCmdError(const cmdContextT *context, uint32_t number, ...);
void stpCmdInfo(const cmdContextT *context, uint32_t number, ...);

// The name rule of the port and debug commands while the STP limit is off:
// with refuse a given name is refused (common message 5), with require a
// missing one (common message 10). 1 passes.
uint32_t stpCmdNameRule(const cmdContextT *context, const stpCmdParamsT *params, bool refuse, bool require);
// 1 when the map holds every member of each trunk group it meets, else 286.
uint32_t stpCmdTrunkingCheck(const switchPortMapT *ports, uint32_t out);

struct stpInstanceT;
// The instances in list order, into a buffer of STP_INSTANCE_MAX; their number.
uint32_t stpCmdInstances(stpInstanceT **out);
// The instances a command names: every instance for ALL, else the one named
// (0 and message 260 when it does not exist). Their number.
uint32_t stpCmdChosen(const cmdContextT *context, const stpCmdParamsT *params, stpInstanceT **out);
// 1 when the instance is the default one.
bool stpCmdIsDefault(const stpInstanceT *instance);

// The handlers of the keyword tables (kind 6 and kind 2 entries) and records.
int32_t stpCmdAddVlan(cmdContextT *context, const utlCmdRecordT *record);
int32_t stpCmdCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t stpCmdDeleteVlan(cmdContextT *context, const utlCmdRecordT *record);
int32_t stpCmdDestroy(cmdContextT *context, const utlCmdRecordT *record);
int32_t stpCmdPurge(cmdContextT *context, const utlCmdRecordT *record);
int32_t stpCmdReset(cmdContextT *context, const utlCmdRecordT *record);
int32_t stpCmdEnable(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t stpCmdDisable(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t stpCmdEnablePort(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t stpCmdDisablePort(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t stpCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *record);
int32_t stpCmdDisableDebug(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t stpCmdDisableDebugPort(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t stpCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t stpCmdSetDefault(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t stpCmdSetPort(cmdContextT *context, const utlCmdRecordT *record);
int32_t stpCmdSetPortDefault(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
// SET STP=x and SET STP=x PORT=... with nothing after them.
int32_t stpCmdSetBare(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t stpCmdSetPortBare(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

int32_t stpShow(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t stpShowCounter(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t stpShowSummary(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t stpShowDebug(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t stpShowPort(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t stpShowRstpState(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

// The callbacks of the records and value steps.
int32_t stpCmdParamsClear(cmdContextT *context, const utlCmdRecordT *record);
int32_t stpCmdEnableDebugBegin(cmdContextT *context, const utlCmdRecordT *record);
int32_t stpCmdSetBegin(cmdContextT *context, const utlCmdRecordT *record);
int32_t stpCmdSetPortBegin(cmdContextT *context, const utlCmdRecordT *record);
int32_t stpCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t op);
// STP= of DISABLE, ENABLE, SET and SHOW: the block cleared, the name "ALL"
// until a value comes.
int32_t stpCmdNameStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                        uint32_t size, uint32_t op);
// PORT= of a value step: the slot and the map cleared first.
int32_t stpCmdPortStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                        uint32_t size, uint32_t op);
// DEBUG= of DISABLE STP DEBUG: its slot cleared first.
int32_t stpCmdDebugStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                         uint32_t size, uint32_t op);

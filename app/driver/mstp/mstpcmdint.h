// What the MSTP command files share: the parse record and its slots, the
// VID list the VLAN parser fills, the message numbers, the print helpers
// and the handlers and callbacks the command tables point at.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "mstpcmd.h"
#include "swi.h"
#include "utlcmd.h"
#include "utlmsg.h"

// Parameter ids: the slot of each parameter in the parse record (22, 23 and
// 29 to 31 belong to no parameter).
enum : uint8_t {
    MSTP_P_MSTP = 0,
    MSTP_P_CIST = 1,
    MSTP_P_MSTI = 2,
    MSTP_P_CONFIGNAME = 3,
    MSTP_P_REVISIONLEVEL = 4,
    MSTP_P_PROTOCOLVERSION = 5,
    MSTP_P_STATICVLANS = 6,
    MSTP_P_HELLOTIME = 7,
    MSTP_P_FORWARDDELAY = 8,
    MSTP_P_MAXAGE = 9,
    MSTP_P_MAXHOPS = 10,
    MSTP_P_VLAN = 11,
    MSTP_P_PORT = 12,
    MSTP_P_PRIORITY = 13,
    MSTP_P_MIGRATIONCHECK = 14,
    MSTP_P_PATHCOST = 15,  // INTPATHCOST and PATHCOST
    MSTP_P_EXTPATHCOST = 16,
    MSTP_P_EDGEPORT = 17,
    MSTP_P_POINTTOPOINT = 18,
    MSTP_P_COUNTER = 19,
    MSTP_P_CONFIGID = 20,
    MSTP_P_TABLE = 21,
    MSTP_P_DEBUG = 24,
    MSTP_P_STATEMACHINE = 25,
    MSTP_P_OUTPUT = 26,
    MSTP_P_TIMEOUT = 27,
    MSTP_P_DEBUG_MSTI = 28,
};
inline constexpr uint32_t MSTP_CMD_SLOTS = 32;
inline constexpr uint32_t MSTP_CMD_PARAM_ID_MAX = 28;
inline constexpr uint32_t MSTP_CMD_NAME_MAX = 32;
inline constexpr uint32_t MSTP_CMD_VID_MAX = 4094;
inline constexpr uint32_t MSTP_CMD_DEFAULT_PRIORITY = 32768;
// The value of VLAN=ALL, of PORT=ALL and of MSTI=ALL.
inline constexpr uint32_t MSTP_CMD_ALL = 0xFFFFFFFF;
inline constexpr uint32_t MSTP_CMD_PORT_ALL = 1;
// The tree handed to mstpChangeRequest for "every tree".
inline constexpr uint32_t MSTP_CMD_EVERY_TREE = 0xFFF;

// One parameter slot: its value, whether the parameter appeared, and
// whether it came with a value.
struct mstpCmdSlotT {
    uint32_t value;
    uint8_t present;
    uint8_t valueGiven;
};

// The parse record of one MSTP command line.
struct mstpCmdParamsT {
    char name[MSTP_CMD_NAME_MAX + 1];  // CONFIGNAME as typed
    switchPortMapT ports;
    mstpCmdSlotT slot[MSTP_CMD_SLOTS];
};

// The VID list of ADD and DELETE MSTP: what the VLAN parser read.
struct mstpCmdVidListT {
    uint32_t vid[MSTP_CMD_VID_MAX];
    uint32_t count;
};
extern mstpCmdVidListT mstpCmdVids_g;

// The record of the line being run (the command's value area).
mstpCmdParamsT *mstpCmdParams(cmdContextT *context);
inline bool mstpCmdGiven(const mstpCmdParamsT *params, uint32_t id) { return params->slot[id].present != 0; }
inline uint32_t mstpCmdValue(const mstpCmdParamsT *params, uint32_t id) { return params->slot[id].value; }

// Common messages the commands print under module 124.
inline constexpr uint32_t MSTP_CMSG_TWICE = 0;
inline constexpr uint32_t MSTP_CMSG_INTERNAL = 1;
inline constexpr uint32_t MSTP_CMSG_SUCCESS = 3;
inline constexpr uint32_t MSTP_CMSG_MISSING = 7;
inline constexpr uint32_t MSTP_CMSG_NOT_ENABLED = 49;
inline constexpr uint32_t MSTP_CMSG_REQUIRED = 59;
inline constexpr uint32_t MSTP_CMSG_EXISTS = 63;

enum : uint32_t {
    MSTP_MSG_ROUNDED = 256,
    MSTP_MSG_NON_MASTER = 257,
    MSTP_MSG_NO_MSTI = 258,
    MSTP_MSG_PARAM_REQUIRED = 259,
    MSTP_MSG_STP_ENABLED = 260,
    MSTP_MSG_CRITERION = 262,
    MSTP_MSG_TREE_NAME = 264,
    MSTP_MSG_CONFIG_NAME = 265,
    MSTP_MSG_ALREADY_MAPPED_ALL = 266,
    MSTP_MSG_NOT_MAPPED = 267,
    MSTP_MSG_CREATE_FAILED = 268,
    MSTP_MSG_DESTROY_FAILED = 269,
    MSTP_MSG_ADD_FAILED = 270,
    MSTP_MSG_STATEMACHINE = 271,
    MSTP_MSG_LINK_DOWN = 272,
    MSTP_MSG_BPDU_FORWARDING = 273,
    MSTP_MSG_PROTOCOL = 274,
    MSTP_MSG_NOT_SUPPORTED = 275,
    MSTP_MSG_ALREADY = 276,
    MSTP_MSG_HAS_VLANS = 277,
    MSTP_MSG_MAPPED = 278,
    MSTP_MSG_DELETE_FAILED = 279,
    MSTP_MSG_MAX_MSTIS = 281,
    MSTP_MSG_INDEX_FULL = 282,
    MSTP_MSG_RING = 283,
};

inline uint32_t mstpCmdOut(const cmdContextT *context) { return context->handle; }
// Message 3 "Operation successful"; returns 1.
int32_t mstpCmdSuccess(const cmdContextT *context);
// A numbered message (common below 256) to the session; the Error form
// returns 0 so a handler can end with it.
int32_t mstpCmdError(const cmdContextT *context, uint32_t number, ...);
void mstpCmdInfo(const cmdContextT *context, uint32_t number, ...);
void mstpCmdWarning(const cmdContextT *context, uint32_t number, ...);

// Refusals the handlers share: 275 while the switch does not support
// MSTP; 259 or 59 for a missing parameter; 258 for an unknown MSTI. Each
// true when the check passes.
bool mstpCmdSupported(const cmdContextT *context);
bool mstpCmdNeeds(const cmdContextT *context, const mstpCmdParamsT *params, uint32_t id, const char *name);
bool mstpCmdNeedsCommon(const cmdContextT *context, const mstpCmdParamsT *params, uint32_t id, const char *name);
bool mstpCmdMstiKnown(const cmdContextT *context, uint32_t mstiId);
// A priority rounded down to its step (0xF000 bridges, 0xF0 ports), with
// message 256 when rounding changed it.
uint32_t mstpCmdPriorityRound(const cmdContextT *context, uint32_t value, uint32_t mask);
// Hands the change level to mstpChangeRequest when above 0.
void mstpCmdChangeApply(uint32_t level, uint32_t tree);

// The parameter callbacks of the records and value steps.
int32_t mstpCmdParamsClear(cmdContextT *context, const utlCmdRecordT *record);
// Under the MSTI keyword object of SET MSTP: slots 3 to 31 only.
int32_t mstpCmdParamsClearKept(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);
// The keyword objects' store: the record cleared first, then the value.
int32_t mstpCmdObjectStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t op);
// The two parsers of the MSTP parameters PORT and VLAN.
int32_t mstpCmdPortListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                             utlCmdItemT *item);
int32_t mstpCmdVlanListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                             utlCmdItemT *item);

// The handlers (execute callbacks of the records, kind 6 entries).
int32_t mstpCmdEnable(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t mstpCmdDisable(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t mstpCmdPurge(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t mstpCmdCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdDestroy(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdAddVlan(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdDeleteVlan(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdSetCistPriority(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdSetMstiPriority(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdSetCistPort(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdSetMstiPort(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdSetBridge(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdEnableCistPort(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdEnableMstiPort(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdEnablePort(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdDisableCistPort(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdDisableMstiPort(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdDisablePort(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdResetCounter(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdMigrationCheck(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *record);
int32_t mstpCmdDisableDebug(cmdContextT *context, const utlCmdRecordT *record);

// The ids of the MSTIs in list order, into a buffer of MSTP_CMD_MSTIS; their
// number. Collected first so the operations run over them may walk the list.
inline constexpr uint32_t MSTP_CMD_MSTIS = 64;
uint32_t mstpCmdMstiIds(uint32_t *ids);

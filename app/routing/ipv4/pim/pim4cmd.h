// What the PIM command files share: the parameter block one command line
// fills, its slot numbers, the keyword values, the message helpers and the
// handlers the command tables name.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "utlcmd.h"
#include "utllist.h"
#include "utlprint.h"

struct pim4InterfaceT;

// Parameter slots (the descriptors' ids).
enum : uint8_t {
    PIM4_P_INTERFACE = 0,
    PIM4_P_DLCI,
    PIM4_P_GROUP,
    PIM4_P_MASK,
    PIM4_P_RPCANDIDATE,
    PIM4_P_PRIORITY,
    PIM4_P_PREFERENCE,
    PIM4_P_DRPRIORITY,
    PIM4_P_ELECTBY,
    PIM4_P_MODE,
    PIM4_P_DEBUG,
    PIM4_P_HELLOINTERVAL,
    PIM4_P_JPINTERVAL,
    PIM4_P_PROBETIME,
    PIM4_P_SUPPRESSIONTIME,
    PIM4_P_KEEPALIVETIME,
    PIM4_P_BSMINTERVAL,
    PIM4_P_ADVINTERVAL,
    PIM4_P_HASHMASKLENGTH,
    PIM4_P_SRCAPABLE,
    PIM4_P_PRUNEHOLDTIME,
    PIM4_P_SOURCEALIVETIME,
    PIM4_P_SRINTERVAL,
    PIM4_P_LOG,
    PIM4_P_TRAP,
    PIM4_P_CANDIDATE_INTERFACE,
    PIM4_P_BSRCANDIDATE,  // the command keyword of the C-BSR commands
    PIM4_P_KEYWORD,       // a command keyword that takes no value
};
inline constexpr uint32_t PIM4_CMD_SLOTS = 39;

// Keyword values.
inline constexpr uint32_t PIM4_ELECTBY_DRPRIORITY = 0;
inline constexpr uint32_t PIM4_ELECTBY_IPADDRESS = 1;
inline constexpr uint32_t PIM4_DEBUG_OPTIONS_MAX = 0x13FF;
inline constexpr uint32_t PIM4_DEBUG_MROUTE = 0x1000;
inline constexpr uint32_t PIM4_LOG_NO_VALUE = 1;
inline constexpr uint32_t PIM4_HELLO_INFINITE = 65535;
inline constexpr uint32_t PIM4_HELLO_INTERVAL_MAX = 15000;
inline constexpr uint32_t PIM4_HELLO_STEP = 10;
inline constexpr uint32_t PIM4_DR_PRIORITY_BY_ADDRESS = 65535;
inline constexpr uint32_t PIM4_MASK_HOST = 0xFFFFFFFF;
inline constexpr uint32_t PIM4_C_RP_ADV_SOON = 5;

// One PIM command line's parameters.
struct pim4CmdParamsT {
    uint32_t interface[2];  // interface id, logical interface number
    uint32_t dlci;
    uint32_t group;
    uint32_t mask;
    uint32_t rpAddress;
    uint32_t priority;  // PRIORITY, PREFERENCE and DRPRIORITY
    uint32_t electBy;
    uint32_t mode;
    uint32_t debugOptions;
    uint32_t helloInterval;
    uint32_t jpInterval;
    uint32_t probeTime;
    uint32_t suppressionTime;
    uint32_t keepAliveTime;
    uint32_t bsmInterval;
    uint32_t advInterval;
    uint32_t hashMaskLength;
    uint32_t srCapable;
    uint32_t pruneHoldTime;
    uint32_t sourceAliveTime;
    uint32_t srInterval;
    uint16_t logTrap;  // LOG in the low byte, TRAP in the high byte
    uint32_t candidateAddress;  // INTERFACE of the candidate commands
    uint32_t candidateIfIndex;
    uint32_t candidateLogInt;
    uint8_t present[PIM4_CMD_SLOTS];
    uint8_t valueGiven[PIM4_CMD_SLOTS];
};

// The block of the line the context runs.
pim4CmdParamsT *pim4CmdParams(cmdContextT *context);
inline bool pim4CmdGiven(const pim4CmdParamsT *params, uint32_t slot) { return params->present[slot] != 0; }
// Clears the block, MODE sparse and HASHMASKLENGTH 30; 1.
int32_t pim4CmdParamsReset(cmdContextT *context, const utlCmdRecordT *record);
// Files one parameter: 1, or 0 after message 0 for a parameter given twice.
int32_t pim4CmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);
// The INTERFACE of the candidate commands: the address of a VLAN or local
// logical interface that has one; message 4 otherwise.
int32_t pim4CmdCandidateIntParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                 utlCmdItemT *item);
// DEBUG: option names (a list) or a number up to 0x13FF; message 17 above it.
int32_t pim4CmdDebugParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                          utlCmdItemT *item);
extern const utlKeywordT pim4CmdDebugKeywords_g[];
// The address and keys of a VLAN or local logical interface with an
// address; false when it is neither or has none.
bool pim4CmdCandidateInterface(uint32_t ifId, uint32_t logIntNumber, uint32_t *address, uint32_t *ifIndex);

// Messages of module 97 (common numbers) and of the IP module.
inline constexpr uint32_t PIM4_MSG_TWICE = 0;
inline constexpr uint32_t PIM4_MSG_INTERNAL = 1;
inline constexpr uint32_t PIM4_MSG_SUCCESS = 3;
inline constexpr uint32_t PIM4_MSG_INVALID_INTERFACE = 4;
inline constexpr uint32_t PIM4_MSG_SYNTAX = 6;
inline constexpr uint32_t PIM4_MSG_VALUE_REQUIRED = 10;
inline constexpr uint32_t PIM4_MSG_TOO_HIGH = 17;
inline constexpr uint32_t PIM4_MSG_BAD_ADDRESS = 25;
inline constexpr uint32_t PIM4_MSG_EXCLUSIVE = 46;
inline constexpr uint32_t PIM4_MSG_NOT_ENABLED = 49;
inline constexpr uint32_t PIM4_MSG_PURGED = 51;
inline constexpr uint32_t PIM4_MSG_ENABLED = 52;
inline constexpr uint32_t PIM4_MSG_DISABLED = 53;
inline constexpr uint32_t PIM4_MSG_ALREADY_ENABLED = 54;
inline constexpr uint32_t PIM4_MSG_ALREADY_DISABLED = 55;
inline constexpr uint32_t PIM4_MSG_HAS_BEEN_DISABLED = 56;
inline constexpr uint32_t PIM4_MSG_HAS_BEEN_ENABLED = 57;
inline constexpr uint32_t PIM4_MSG_NONE_CONFIGURED = 58;
inline constexpr uint32_t PIM4_MSG_REQUIRED = 59;
inline constexpr uint32_t PIM4_MSG_NOTHING = 60;
inline constexpr uint32_t PIM4_MSG_NOT_FOUND = 61;
inline constexpr uint32_t PIM4_MSG_EXISTS = 63;
inline constexpr uint32_t PIM4_MSG_BAD_SYNTAX = 66;
inline constexpr uint32_t PIM4_MSG_ROUNDED = 80;
inline constexpr uint32_t PIM4_IP_MSG_REQUIRED_FOR = 259;
inline constexpr uint32_t PIM4_IP_MSG_INVALID_FOR = 260;

// The texts the commands and displays print, kept in one place.
namespace pim4Text {
inline constexpr const char *INTERFACE = "INTERFACE";
inline constexpr const char *DLCI = " DLCI";
inline constexpr const char *FRAME_RELAY = "Frame Relay";
inline constexpr const char *NON_FRAME_RELAY = "non Frame Relay";
inline constexpr const char *PIM_INTERFACE = "PIM interface";
inline constexpr const char *DVMRP_INTERFACE = "DVMRP interface";
inline constexpr const char *SRCAPABLE_SPARSE = "SRCAPABLE when MODE=SPARSE";
inline constexpr const char *ELECTBY_DENSE = "ELECTBY when MODE=DENSE";
inline constexpr const char *DRPRIORITY_DENSE = "DRPRIORITY when MODE=DENSE";
inline constexpr const char *HELLOINTERVAL = "HELLOINTERVAL";
inline constexpr const char *SET_INTERFACE_NEEDS = "MODE / DRPRIORITY / ELECTBY / SRCAPABLE / HELLOINTERVAL\r\n";
inline constexpr const char *BSR_CANDIDATE_CONFIG = "BSR Candidate configuration";
inline constexpr const char *BSR_CANDIDATE = "BSR Candidate";
inline constexpr const char *BSR = "BSR";
inline constexpr const char *IP_ADDRESS = "IP Address";
inline constexpr const char *PREFERENCE_OR_HASH = "PREFERENCE or HASHMASKLENGTH";
inline constexpr const char *RPCANDIDATE = "RPCANDIDATE";
inline constexpr const char *NOT_UNICAST = "Not a valid unicast address";
inline constexpr const char *GROUP = "GROUP";
inline constexpr const char *NOT_MULTICAST = "Not a multicast address";
inline constexpr const char *MASK = "MASK";
inline constexpr const char *PRIORITY_STATIC = "PRIORITY not valid when RPCANDIDATE=<static-rp-address>";
inline constexpr const char *ADVINTERVAL_STATIC = "ADVINTERVAL not valid when RPCANDIDATE=<static-rp-address>";
inline constexpr const char *INTERFACE_STATIC = "INTERFACE not valid when RPCANDIDATE=<static-rp-address>";
inline constexpr const char *STATIC_RP_GROUP = "Static RP Mapping for group";
inline constexpr const char *RP_CANDIDATE_GROUP = "RP Candidate for group";
inline constexpr const char *PRIORITY_OR_INTERFACE = "PRIORITY or INTERFACE";
inline constexpr const char *PIM_DEBUG = "PIM Debug";
inline constexpr const char *ALL_PIM_DEBUGGING = "All PIM Debugging";
inline constexpr const char *PIM_DEBUG_OPTION = "PIM Debug option";
inline constexpr const char *RP_CANDIDATE_GROUPS = "RP Candidate groups";
inline constexpr const char *STATIC_RP_SET = "Static RP Set";
inline constexpr const char *GROUPS_FOR_RP = "Groups for this RP";
inline constexpr const char *RP_SET = "RP Set";
inline constexpr const char *DIRECTLY_CONNECTED = "Directly connected";
}  // namespace pim4Text

// Prints message `number` of module 97 (or, for the IP numbers, of the IP
// module) to the command's output with the severity. The error and
// information forms return 0 so that a refusing handler can end with them.
void pim4CmdMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...);
int32_t pim4CmdError(const cmdContextT *context, uint32_t number, ...);
int32_t pim4CmdRefuse(const cmdContextT *context, uint32_t number, ...);
// Message 3, then 49 while PIM routing is off; 1.
int32_t pim4CmdSucceeded(const cmdContextT *context);
// Prints message 60 or message 58 (with its text) of module 97 to a display's handle.
void pim4ShowNothing(utlPrintHandleT out);
void pim4ShowNone(utlPrintHandleT out, const char *what);
// The handler's name line on the debug handle while the develop option is on.
void pim4CmdTraceName(const char *name);
// An indented develop trace line of a handler.
void pim4CmdTrace(const char *format, ...);

// The interface checks of the four interface commands: the logical
// interface's keys (DLCI 0 off frame relay); false after the message.
bool pim4CmdInterfaceCheck(const cmdContextT *context, const pim4CmdParamsT *params, uint32_t *ifIndex,
                           uint32_t *logIntNumber, uint32_t *dlci);
// The mode checks of ADD and SET PIM INTERFACE with the mode they apply to;
// false after message 46 with the given severity.
bool pim4CmdModeCheck(const cmdContextT *context, const pim4CmdParamsT *params, uint32_t mode, uint32_t severity);
// The HELLOINTERVAL limit; false after message 17.
bool pim4CmdHelloCheck(const cmdContextT *context, const pim4CmdParamsT *params);
// Applies HELLOINTERVAL to the interface (65535 infinite, else rounded
// down to a multiple of 10 with message 80).
void pim4CmdHelloApply(const cmdContextT *context, pim4InterfaceT *pimInt, uint32_t interval);
// A group, a mask and an RP address checked as the RP commands check them;
// false after the message.
bool pim4CmdRpAddressCheck(const cmdContextT *context, const pim4CmdParamsT *params);
bool pim4CmdGroupCheck(const cmdContextT *context, const pim4CmdParamsT *params, bool required);
// The C-RP-Adv timer brought forward to 5 seconds while PIM is enabled.
void pim4CmdCRPAdvSoon();

// The names of the log and trap option values: "None", "Status", "Error",
// "All", "Invalid".
const char *pim4LogOptionName(uint32_t value);

// Handlers of the command records.
int32_t pim4CmdAddBSRCandidatePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdAddInterfacePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdAddRPCandidatePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdDeleteBSRCandidatePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdDeleteInterfacePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdDeleteRPCandidatePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdDisablePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdDisableDebugPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdDisableBsmSecurityCheckPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdEnablePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdEnableDebugPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdEnableBsmSecurityCheckPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdPurgePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdResetInterfacePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdSetBSRCandidatePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdSetInterfacePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdSetRPCandidatePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdSetTimersPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdSetLogPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdShowPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdShowInterfacePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdShowRoutePostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdShowNeighbourPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdShowCountersPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdShowDebugPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdShowRPCPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdShowBSRPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdShowRPSetPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdShowTimersPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdShowConfigPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t pim4CmdShowStateRefreshPostHandler(cmdContextT *context, const utlCmdRecordT *record);

// The displays (each prints to the handle and changes nothing).
void pim4ShowInterfaces(utlPrintHandleT out);
void pim4ShowTib(utlPrintHandleT out);
// The dense-mode part of pim4ShowTib.
void pim4ShowDenseTib(utlPrintHandleT out);
void pim4ShowNeighbours(utlPrintHandleT out);
void pim4ShowCounters(utlPrintHandleT out);
void pim4ShowDebug(utlPrintHandleT out);
void pim4ShowRPCandidate(utlPrintHandleT out);
void pim4ShowBSRCandidate(utlPrintHandleT out);
void pim4ShowRPSet(utlPrintHandleT out);
void pim4ShowTimers(utlPrintHandleT out);
void pim4ShowStateRefresh(utlPrintHandleT out);
// A title line and its rule of 79 '-'.
inline constexpr int32_t PIM4_SHOW_RULE = 79;
void pim4ShowTitle(utlPrintHandleT out, const char *title);
// An output-interface list: "None", or the names joined by ", ", a new
// line indented by 35 spaces once a line has passed 66 characters.
// `used` is the column the list starts at.
struct pim4ShowListT {
    utlPrintHandleT out;
    uint32_t used;
    uint32_t count;
};
void pim4ShowListAdd(pim4ShowListT *list, const char *name);
void pim4ShowListEnd(pim4ShowListT *list);
// Between the rows of a long display: waits while the session has no room
// for more output (other sessions' lines run meanwhile). False when the
// display is to stop: its reader quit, the PIM interface it was on (when
// not null) went away, or the list it walks (when not null) changed.
bool pim4ShowPace(utlPrintHandleT out, const pim4InterfaceT *pimInt, const utlListIterT *walk);

// The module debug display and switch-off of the common debug commands.
uint32_t pim4DebugModuleShow(uint32_t handle);
void pim4DebugModuleOff();

// The PIM subtrees of the verbs.
extern const utlCmdEntryT pim4CmdAddTable_g[];
extern const utlCmdEntryT pim4CmdDeleteTable_g[];
extern const utlCmdEntryT pim4CmdDisableTable_g[];
extern const utlCmdEntryT pim4CmdEnableTable_g[];
extern const utlCmdEntryT pim4CmdPurgeTable_g[];
extern const utlCmdEntryT pim4CmdResetTable_g[];
extern const utlCmdEntryT pim4CmdSetTable_g[];
extern const utlCmdEntryT pim4CmdShowTable_g[];

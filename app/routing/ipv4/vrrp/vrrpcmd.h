// The VRRP commands: the parameter block every VRRP command record fills
// through its callbacks, the messages, the handlers and the records the
// verbs' VRRP entries point at.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "utlcmd.h"
#include "utlmsg.h"
#include "vrrpint.h"

// Parameter numbers (the descriptors' ids and the block's slots).
enum : uint8_t {
    VRRP_P_VRRP = 0,
    VRRP_P_OVER = 1,
    VRRP_P_IPADDRESS = 2,
    VRRP_P_ADINTERVAL = 3,
    VRRP_P_AUTHENTICATION = 4,
    VRRP_P_PASSWORD = 5,
    VRRP_P_PREEMPT = 6,
    VRRP_P_PRIORITY = 7,
    VRRP_P_DEBUG = 8,
    VRRP_P_MONITOREDINTERFACE = 9,
    VRRP_P_NEWPRIORITY = 10,
    VRRP_P_PORTMONITORING = 11,
    VRRP_P_STEPVALUE = 12,
    VRRP_P_ADOPTVRIP = 13,
    VRRP_P_DELAY = 14,
    VRRP_P_ADVERTISEMENTS = 15,
};
inline constexpr uint32_t VRRP_CMD_SLOTS = 16;

// VRRP=ALL, and VRRP given without a value on ENABLE and DISABLE.
inline constexpr int32_t VRRP_CMD_ALL = -1;
inline constexpr int32_t VRRP_CMD_NO_VALUE = -2;

// The keywords (count byte, upper case) the tables and the configuration
// lines share.
inline constexpr char VRRP_KW_VRRP[] = "\004VRRP";
inline constexpr char VRRP_KW_ADVERTISEMENTS[] = "\003ADVERTISEMENTS";
inline constexpr char VRRP_KW_NO[] = "\002NO";

// One VRRP command line's parameters, cleared by vrrpCmdParamsInit.
struct vrrpParamBlockT {
    uint8_t given[VRRP_CMD_SLOTS];   // by parameter number
    uint8_t valued[VRRP_CMD_SLOTS];  // a value came with the keyword
    int32_t vrid;                    // 1..255, VRRP_CMD_ALL, VRRP_CMD_NO_VALUE, or 0
    uint32_t ifNumber;               // OVER
    uint32_t ifType;
    uint32_t address;
    uint32_t adInterval;  // seconds
    uint32_t authType;
    char password[VRRP_PASSWORD_MAX + 1];  // the first 16 characters, zero-filled
    uint32_t passwordLength;               // as typed
    uint32_t preempt;
    uint32_t priority;
    interfaceIdT monitored;
    uint32_t newPriority;
    uint32_t portMonitoring;
    uint32_t stepValue;  // 1..254 or VRRP_STEP_PROPORTIONAL
    uint32_t adopt;
    uint32_t delay;
    uint32_t advertisements;
};

// The parameter block of the line the context runs.
vrrpParamBlockT *vrrpCmdParams(cmdContextT *context);
// Before parsing: the block at its initial values; 1.
int32_t vrrpCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);
// The store callback of every VRRP record: 1, or 0 after the message of a
// parameter given twice or of a password that cannot be written back.
int32_t vrrpCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                          uint32_t size, uint32_t op);
// 1 when the command line gave the parameter, with a value for `valued`.
bool vrrpCmdGiven(const vrrpParamBlockT *params, uint32_t number);
bool vrrpCmdValued(const vrrpParamBlockT *params, uint32_t number);

// Common message numbers the commands print.
inline constexpr uint32_t VRRP_CMSG_INTERNAL = 1;
inline constexpr uint32_t VRRP_CMSG_SUCCESS = 3;
inline constexpr uint32_t VRRP_CMSG_MISSING = 7;
inline constexpr uint32_t VRRP_CMSG_TOO_MANY = 8;
inline constexpr uint32_t VRRP_CMSG_VALUE_REQUIRED = 10;  // %s
inline constexpr uint32_t VRRP_CMSG_TOO_LONG = 22;        // %s, %u
inline constexpr uint32_t VRRP_CMSG_NOT_ENABLED = 49;     // %m
inline constexpr uint32_t VRRP_CMSG_DISABLED = 56;        // %s
inline constexpr uint32_t VRRP_CMSG_NONE = 58;            // %s
inline constexpr uint32_t VRRP_CMSG_REQUIRED = 59;        // %s
inline constexpr uint32_t VRRP_CMSG_NOT_FOUND = 61;       // %s
inline constexpr uint32_t VRRP_CMSG_EXISTS = 63;          // %s
// The module's own messages.
inline constexpr uint32_t VRRP_MSG_NO_ROUTERS = 256;
inline constexpr uint32_t VRRP_MSG_ADDRESS_NOT_ADDED = 257;
inline constexpr uint32_t VRRP_MSG_ADDRESS_NOT_FOUND = 258;
inline constexpr uint32_t VRRP_MSG_UNACCEPTABLE = 259;       // %I
inline constexpr uint32_t VRRP_MSG_OWNER_PRIORITY = 260;
inline constexpr uint32_t VRRP_MSG_ALREADY_ENABLED = 261;
inline constexpr uint32_t VRRP_MSG_ALREADY_DISABLED = 262;
inline constexpr uint32_t VRRP_MSG_MODULE_DISABLED = 264;
inline constexpr uint32_t VRRP_MSG_CANNOT_ENABLE = 265;
inline constexpr uint32_t VRRP_MSG_MONITORED_ALREADY = 267;  // %u
inline constexpr uint32_t VRRP_MSG_NOT_MONITORED = 268;      // %u
inline constexpr uint32_t VRRP_MSG_MONITORED_FULL = 269;     // %u
inline constexpr uint32_t VRRP_MSG_VR_ENABLED = 270;         // %u
inline constexpr uint32_t VRRP_MSG_VR_DISABLED = 271;        // %u
inline constexpr uint32_t VRRP_MSG_PORT_MONITOR_ON = 272;
inline constexpr uint32_t VRRP_MSG_PORT_MONITOR_OFF = 273;
inline constexpr uint32_t VRRP_MSG_ADOPTION = 274;

// The texts the common messages take as their argument.
inline constexpr char VRRP_TEXT_VRRP[] = "VRRP";
inline constexpr char VRRP_TEXT_SPECIFIED[] = "Specified VRRP";

// A message of module 88 (common below 256) with the severity its table
// gives it, to the output; the context's form prints to the command's.
void vrrpCmdMessageTo(utlPrintHandleT out, uint32_t number, ...);
void vrrpCmdMessage(const cmdContextT *context, uint32_t number, ...);
// Common message 10 with a severity of the caller's choice.
void vrrpCmdValueRequired(const cmdContextT *context, uint32_t severity, const char *what);
// Common message 3; 1.
int32_t vrrpCmdDone(const cmdContextT *context);
// The router the line names; nullptr after 59 "VRRP" (no value) or 61
// "Specified VRRP" (no such router).
vrrpVrT *vrrpCmdRouter(const cmdContextT *context, const vrrpParamBlockT *params);
// The authentication checks of CREATE and SET: true, or false after 59 or 22.
bool vrrpCmdAuthenticationCheck(const cmdContextT *context, const vrrpParamBlockT *params);
// The handle on which CREATE keeps the adoption warning to itself.
inline constexpr uint16_t VRRP_CMD_QUIET_HANDLE = 14;

// The handlers of the records: 1 when done, 0 after the message of a refusal.
int32_t vrrpCmdCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t vrrpCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t vrrpCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t vrrpCmdDestroy(cmdContextT *context, const utlCmdRecordT *record);
int32_t vrrpCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t vrrpCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t vrrpCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t vrrpCmdShow(cmdContextT *context, const utlCmdRecordT *record);

// The records under the verbs' VRRP entries.
extern const utlCmdRecordT vrrpCmdAddRecord_g;
extern const utlCmdRecordT vrrpCmdCreateRecord_g;
extern const utlCmdRecordT vrrpCmdDeleteRecord_g;
extern const utlCmdRecordT vrrpCmdDestroyRecord_g;
extern const utlCmdRecordT vrrpCmdDisableRecord_g;
extern const utlCmdRecordT vrrpCmdEnableRecord_g;
extern const utlCmdRecordT vrrpCmdSetRecord_g;
extern const utlCmdRecordT vrrpCmdShowRecord_g;

// The trigger commands' tables under MODULE=VRRP, registered by vrrpCmdInstall.
extern const utlCmdEntryT vrrpTrgCreateTable_g[];
extern const utlCmdEntryT vrrpTrgSetTable_g[];
// Deletes the router's UPMASTER and DOWNMASTER triggers from the trigger
// module, so that none outlives its router.
void vrrpTriggersDelete(const vrrpVrT *vr);

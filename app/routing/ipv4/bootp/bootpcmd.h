// The BOOTP relay commands: the parameter block every BOOTP command record
// fills through its callbacks, the handlers, the messages, and the tables
// the verbs' BOOTP entries point at.
#pragma once

#include <cstdint>

#include "bootpint.h"
#include "cmd.h"
#include "utlcmd.h"
#include "utlmsg.h"

// Parameter numbers (the descriptors' ids).
enum : uint8_t {
    BOOTP_P_RELAY = 1,
    BOOTP_P_MAXHOPS = 2,
    BOOTP_P_CHECK = 4,
    BOOTP_P_POLICY = 5,
    BOOTP_P_PORT = 6,
    BOOTP_P_SUBSCRIBERID = 7,
    BOOTP_P_TRUSTED = 8,
};
inline constexpr uint32_t BOOTP_CMD_SLOTS = 9;

// The keywords (count byte, upper case) that the tables, the messages and
// the configuration output name.
inline constexpr char BOOTP_KW_RELAY[] = "\004RELAY";
inline constexpr char BOOTP_KW_MAXHOPS[] = "\004MAXHOPS";
inline constexpr char BOOTP_KW_OPTION82[] = "\003OPTION82";
inline constexpr char BOOTP_KW_DEBUG[] = "\003DEBUG";
inline constexpr char BOOTP_KW_CHECK[] = "\003CHECK";
inline constexpr char BOOTP_KW_POLICY[] = "\004POLICY";
inline constexpr char BOOTP_KW_PORT[] = "\002PORT";
inline constexpr char BOOTP_KW_SUBSCRIBERID[] = "\004SUBSCRIBERID";
inline constexpr char BOOTP_KW_TRUSTED[] = "\002TRUSTED";

// The values of CHECK and TRUSTED, and of POLICY.
extern const utlKeywordT bootpCmdYesNo_g[];
extern const utlKeywordT bootpCmdPolicy_g[];

// One BOOTP command line's parameters.
struct bootpCmdParamsT {
    switchPortMapT ports;
    uint8_t given[BOOTP_CMD_SLOTS];  // by parameter number
    uint32_t relay;
    uint32_t maxHops;
    uint32_t check;
    uint32_t policy;
    char subscriberId[BOOTP_SUBSCRIBER_ID_MAX + 1];
    uint32_t trusted;
};

// The parameter block of the line the context runs.
bootpCmdParamsT *bootpCmdParams(cmdContextT *context);
// Before parsing: the block at its initial values; 1.
int32_t bootpCmdParamsInit(cmdContextT *context, const utlCmdRecordT *record);
// The store callback of the SET and SHOW records: 1, or 0 after the
// message of a parameter given twice, a port list refused or a board
// without switch ports.
int32_t bootpCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t op);
// 1 and the next port after the cursor, in port order, that is in the map
// and has an interface index (both set); 0 at the end.
uint32_t bootpCmdPortNext(const switchPortMapT *ports, absPortNumT *cursor, absPortNumT *port, uint32_t *ifIndex);
// The store callback of the ADD, DELETE and PURGE records (RELAY only).
int32_t bootpCmdRelayStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                           uint32_t size, uint32_t op);

// Common message numbers the commands print.
inline constexpr uint32_t BOOTP_CMSG_SUCCESS = 3;
inline constexpr uint32_t BOOTP_CMSG_REQUIRED = 59;     // %s
inline constexpr uint32_t BOOTP_CMSG_UNAVAILABLE = 79;  // %s
// The module's own messages.
inline constexpr uint32_t BOOTP_MSG_TOO_MANY = 257;
inline constexpr uint32_t BOOTP_MSG_NO_SUCH = 258;
inline constexpr uint32_t BOOTP_MSG_EXISTS = 259;
inline constexpr uint32_t BOOTP_MSG_ALREADY_DISABLED = 260;
inline constexpr uint32_t BOOTP_MSG_ALREADY_ENABLED = 261;
inline constexpr uint32_t BOOTP_MSG_INTERNAL = 262;
inline constexpr uint32_t BOOTP_MSG_BAD_DESTINATION = 263;
inline constexpr uint32_t BOOTP_MSG_NOT_ENABLED = 264;
inline constexpr uint32_t BOOTP_MSG_DHCP_CONFLICT = 265;

// A message of the module (common below 256) to the command's output.
void bootpCmdMessage(const cmdContextT *context, uint32_t severity, uint32_t number, ...);
// Common message 3 "Operation successful"; 1.
int32_t bootpCmdDone(const cmdContextT *context);
// The message of a settings operation's status (common 3 for BOOTP_OK).
void bootpCmdStatusPrint(uint32_t handle, uint32_t status);
// 1 on a board with switch ports; else 0 after common 79 with `what`.
uint32_t bootpCmdSwitchCheck(const cmdContextT *context, const char *what);

// The handlers of the records: 1 when done, 0 after the message of a refusal.
int32_t bootpCmdAdd(cmdContextT *context, const utlCmdRecordT *record);
int32_t bootpCmdDelete(cmdContextT *context, const utlCmdRecordT *record);
int32_t bootpCmdPurge(cmdContextT *context, const utlCmdRecordT *record);
int32_t bootpCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t bootpCmdShowPort(cmdContextT *context, const utlCmdRecordT *record);
// The handlers of the keywords without parameters.
int32_t bootpCmdEnable(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t bootpCmdDisable(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t bootpCmdOption82Enable(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t bootpCmdOption82Disable(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t bootpCmdDebugEnable(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t bootpCmdDebugDisable(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t bootpCmdShow(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

// The displays' rules: this many "-".
inline constexpr uint32_t BOOTP_CMD_RULE_LENGTH = 75;

// The tables under the verbs' BOOTP entries.
extern const utlCmdEntryT bootpCmdAddTable_g[];
extern const utlCmdEntryT bootpCmdDeleteTable_g[];
extern const utlCmdEntryT bootpCmdDisableTable_g[];
extern const utlCmdEntryT bootpCmdEnableTable_g[];
extern const utlCmdEntryT bootpCmdPurgeTable_g[];
extern const utlCmdEntryT bootpCmdSetTable_g[];
extern const utlCmdEntryT bootpCmdShowTable_g[];

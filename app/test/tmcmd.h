// The test manager's commands: ENABLE, DISABLE, RESET and SHOW TEST, SET
// TEST FABRIC, and the top-level SET PHY and SHOW PHY entries; the
// parameter workspace every TEST command fills through its two callbacks,
// the board checks, the module's numbered messages and the tables under the
// verbs' TEST and PHY entries.
#pragma once

#include <cstdint>

#include "utl_types.h"
#include "utlcmd.h"
#include "utlmsg.h"

struct cmdContextT;

inline constexpr uint32_t TM_MODULE_ID = 18;

// Parameter ids (the descriptors' numbers).
enum : uint8_t {
    TM_P_TEST = 1,
    TM_P_INTERFACE_DISABLE = 2,
    TM_P_INTERFACE_ENABLE = 3,
    TM_P_INTERFACE_SHOW = 4,
    TM_P_COUNTERS = 5,
    TM_P_MORE = 6,
    TM_P_TIME = 7,
    TM_P_TYPE = 8,
    TM_P_INTERFACE_RESET = 9,
    TM_P_AUTOBURNIN = 13,
    TM_P_PASSWORD = 15,
    TM_P_CABLE = 17,  // CABLE, and LED of DISABLE
    TM_P_PORT = 18,
    TM_P_SIZE = 19,
    TM_P_RAM = 20,
    TM_P_PCI = 21,
    TM_P_DMA = 22,
    TM_P_FABRIC = 23,
    TM_P_LED = 24,
    TM_P_DEVICE = 25,
};
inline constexpr uint32_t TM_CMD_PARAM_IDS = 26;

// Interface groups (masks of the rows' groups); CABLE stands for the cable rows.
inline constexpr uint32_t TM_CMD_GROUP_NONE = 0;  // a single interface
inline constexpr uint32_t TM_CMD_GROUP_BASE = 1;
inline constexpr uint32_t TM_CMD_GROUP_EXPANSION = 2;
inline constexpr uint32_t TM_CMD_GROUP_ENGINE = 4;
inline constexpr uint32_t TM_CMD_GROUP_ENCO = 8;  // also MAC and PAC
inline constexpr uint32_t TM_CMD_GROUP_ALL = 15;
inline constexpr uint32_t TM_CMD_GROUP_CABLE = 16;

// Values of TYPE, TIME, PORT and FABRIC.
inline constexpr uint32_t TM_CMD_TYPE_FULL = 1;
inline constexpr uint32_t TM_CMD_TYPE_BASIC = 2;
inline constexpr uint32_t TM_CMD_TIME_DEFAULT = 4;  // minutes
inline constexpr uint32_t TM_CMD_TIME_CONTINUOUS = 0xFFFFFFFF;
inline constexpr uint32_t TM_CMD_TIME_MAX = 99999;
inline constexpr uint32_t TM_CMD_PORT_ALL = 0x101;
inline constexpr uint32_t TM_CMD_FABRIC_FRONT = 0;
inline constexpr uint32_t TM_CMD_FABRIC_LEFT = 1;
inline constexpr uint32_t TM_CMD_FABRIC_RIGHT = 2;
inline constexpr uint32_t TM_CMD_FABRIC_BOTH = 3;
inline constexpr uint32_t TM_CMD_PASSWORD_MAX = 32;  // characters

// One TEST command line's parameters.
struct tmCmdParamsT {
    uint32_t seen[TM_CMD_PARAM_IDS];  // 1: the parameter of that id was given
    uint32_t group;                   // TM_CMD_GROUP_* mask, 16 for cable commands, 0 for one interface
    uint32_t row;                     // the test row INTERFACE or PORT named
    uint32_t type;                    // TYPE, default FULL
    uint32_t time;                    // TIME in minutes (TM_CMD_TIME_CONTINUOUS), default 4
    uint32_t more;                    // MORE given
    uint32_t fabric;                  // FABRIC, default FRONT
    char password[TM_CMD_PASSWORD_MAX + 1];
    uint32_t device;                  // DEVICE
    uint32_t size;                    // SIZE in kilobytes, default 0
};

// The workspace of the line the context runs.
tmCmdParamsT *tmCmdParams(cmdContextT *context);
// Before parsing: seen flags cleared, the defaults set; 1.
int32_t tmCmdBegin(cmdContextT *context, const utlCmdRecordT *record);
// Files one parameter: 1, or 0 after the message of a parameter given
// twice, an INTERFACE value that names neither a group nor a row, or a PORT
// the switch layer refuses.
int32_t tmCmdParam(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                   uint32_t size, uint32_t op);
// After the command: the PASSWORD text wiped from the workspace.
void tmCmdEnd(cmdContextT *context);

// The keyword-value tables: the interface groups (INTERFACE), TYPE of
// INTERFACE, TIME's CONTINUOUS, PORT's ALL and FABRIC.
extern const utlKeywordT tmCmdGroups_g[];
extern const utlKeywordT tmCmdTypes_g[];
extern const utlKeywordT tmCmdContinuous_g[];
extern const utlKeywordT tmCmdPortAll_g[];
extern const utlKeywordT tmCmdFabrics_g[];

// The rows a command names: the running ones among the group's rows (or the
// single row when the group is 0), and whether the group has rows.
BOOL tmCmdRowsRunning(uint32_t group, uint32_t row);
BOOL tmCmdGroupHasRows(uint32_t group);

// The module's numbered messages 256 to 293, installed in the message
// system by tmCmdMessagesInstall (the module's initialiser calls it).
inline constexpr uint32_t TM_MSG_FIRST = 256;
inline constexpr uint32_t TM_MSG_LAST = 293;
extern const char *const tmMsgTable_g[TM_MSG_LAST - TM_MSG_FIRST + 1];
void tmCmdMessagesInstall();
// Message `number` of module 18 (a common one below 256) at `severity`
// (UTL_MSG_SEVERITY_*) to the command's output handle.
void tmCmdMessage(const cmdContextT *context, uint32_t severity, uint32_t number, ...);

// The board checks: TRUE when the base board's type accepts the command;
// FALSE after common message 90 "Command unavailable on this product".
// Board type 0xFF accepts every TEST command.
BOOL tmCmdBoardCheck(const cmdContextT *context);     // CABLE, RAM, PCI, DMA
BOOL tmCmdLedBoardCheck(const cmdContextT *context);  // LED
// The type codes each check accepts.
BOOL tmCmdBoardTypeAccepted(uint32_t boardType);
BOOL tmCmdLedBoardTypeAccepted(uint32_t boardType);

// The handlers (records' execute callbacks): 1 done, 0 after the message
// of a refusal.
int32_t tmCmdEnableInterface(cmdContextT *context, const utlCmdRecordT *record);
int32_t tmCmdDisableInterface(cmdContextT *context, const utlCmdRecordT *record);
int32_t tmCmdResetInterface(cmdContextT *context, const utlCmdRecordT *record);
int32_t tmCmdShowInterface(cmdContextT *context, const utlCmdRecordT *record);
int32_t tmCmdEnableCable(cmdContextT *context, const utlCmdRecordT *record);
int32_t tmCmdDisableCable(cmdContextT *context, const utlCmdRecordT *record);
int32_t tmCmdResetCable(cmdContextT *context, const utlCmdRecordT *record);
int32_t tmCmdShowCable(cmdContextT *context, const utlCmdRecordT *record);
int32_t tmCmdSetFabric(cmdContextT *context, const utlCmdRecordT *record);
// SHOW TEST alone: the status display of every group.
int32_t tmCmdShowAll(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
// RAM, PCI and DMA (the stress test the record's keyword names).
int32_t tmCmdEnableStress(cmdContextT *context, const utlCmdRecordT *record);
int32_t tmCmdDisableStress(cmdContextT *context, const utlCmdRecordT *record);
int32_t tmCmdResetStress(cmdContextT *context, const utlCmdRecordT *record);
int32_t tmCmdShowStressRecord(cmdContextT *context, const utlCmdRecordT *record);
// The board check, then the display of stress test `index` (TM_STRESS_*).
int32_t tmCmdShowStress(cmdContextT *context, uint32_t index);
// LED (with the LED board check) and DEVICE=CARD.
int32_t tmCmdEnableLed(cmdContextT *context, const utlCmdRecordT *record);
int32_t tmCmdDisableLed(cmdContextT *context, const utlCmdRecordT *record);
int32_t tmCmdEnableDevice(cmdContextT *context, const utlCmdRecordT *record);
// AUTOBURNIN.
int32_t tmCmdEnableAutoburnin(cmdContextT *context, const utlCmdRecordT *record);
int32_t tmCmdDisableAutoburnin(cmdContextT *context, const utlCmdRecordT *record);

// The tables under the verbs' TEST entries, and the PHY entries of SET and SHOW.
extern const utlCmdEntryT tmCmdEnableTable_g[];
extern const utlCmdEntryT tmCmdDisableTable_g[];
extern const utlCmdEntryT tmCmdResetTable_g[];
extern const utlCmdEntryT tmCmdShowTable_g[];
extern const utlCmdEntryT tmCmdSetTable_g[];

// The switch commands: the parameter record the parser fills for every
// SWITCH command, its begin and store callbacks, the port-list parser and
// port-list check other modules share, the module's messages and the
// SWITCH subtrees of the verb tables.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "swi.h"
#include "utlcmd.h"

// Parameter ids: the slot of each parameter in the record.
enum : uint8_t {
    SWITCH_P_PORT = 0,
    SWITCH_P_AGEINGTIMER = 1,
    SWITCH_P_FDB = 2,
    SWITCH_P_VLAN = 3,
    SWITCH_P_ADDRESS = 4,
    SWITCH_P_STATUS = 5,
    SWITCH_P_COUNTER = 6,
    SWITCH_P_INSTANCE = 7,
    SWITCH_P_LINK = 8,
};
inline constexpr uint32_t SWITCH_CMD_SLOTS = 121;
inline constexpr uint32_t SWITCH_CMD_COUNTER_MAX = 8;
inline constexpr uint32_t SWITCH_CMD_VLAN_NAME_MAX = 32;
inline constexpr uint32_t SWITCH_CMD_VID_MAX = 4094;
// The value the port-list parser hands on for PORT=ALL (a list is pairs of words).
inline constexpr uint32_t SWITCH_CMD_PORT_ALL = 1;
inline constexpr uint32_t SWITCH_CMD_PORT_LIST_MAX = 2 * 64;

// The parameter record of one SWITCH command line.
struct switchCmdParamsT {
    switchPortMapT portMap;
    uint8_t allPorts;  // PORT=ALL or a list of every port
    char vlanName[SWITCH_CMD_VLAN_NAME_MAX + 1];
    uint8_t vlanByNumber;
    uint32_t vid;
    uint8_t mac[6];
    char counter[SWITCH_CMD_COUNTER_MAX + 1];
    uint32_t value[SWITCH_CMD_SLOTS];
    uint8_t present[SWITCH_CMD_SLOTS];
    uint8_t valued[SWITCH_CMD_SLOTS];
};
extern switchCmdParamsT switchCmd_g;

inline bool switchCmdGiven(uint32_t id) { return id < SWITCH_CMD_SLOTS && switchCmd_g.present[id] != 0; }
inline bool switchCmdValued(uint32_t id) { return id < SWITCH_CMD_SLOTS && switchCmd_g.valued[id] != 0; }

// Begin callback: every slot not present, the defaults set, the map cleared.
int32_t switchCmdParamsBegin(cmdContextT *context, const utlCmdRecordT *record);
// Store callback of the switch records: 1 stored, 0 the command stops (reported).
int32_t switchCmdParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present, const void *value,
                            uint32_t size, uint32_t op);
// The short records' store of their leading PORT: the record cleared first.
int32_t switchCmdPortParamsBegin(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                 const void *value, uint32_t size, uint32_t op);
// Type-10 parser of port-list parameters: ALL, or ports and ranges in dotted form.
int32_t switchCmdPortListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                               utlCmdItemT *item);
// Checks a dotted port list (pairs when rangeList, else one port in list[0])
// and adds its ports to map when given; 1 when a pair was accepted, 0 when
// the command must stop (reported).
uint32_t switchCmdProcessPortNumList(cmdContextT *context, uint32_t *list, uint32_t words, uint32_t rangeList,
                                     switchPortMapT *map);
// Prints a message of module 87 (256 up) or a common one to the command's handle.
void switchCmdMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...);
// "Operation successful".
void switchCmdSuccess(const cmdContextT *context);

// The module's configuration output for a sequence: 0 the module alone, 1
// before the VLANs, 2 after them, 3 after IP (the heading only), 4 the
// stacking copy (no heading).
void switchConfigWrite(uint16_t output, uint8_t sequence);

// The SWITCH entries' next tables under each verb that has commands so far.
extern const utlCmdEntryT switchCmdDisableTable_g[];
extern const utlCmdEntryT switchCmdEnableTable_g[];
extern const utlCmdEntryT switchCmdSetTable_g[];
extern const utlCmdEntryT switchCmdShowTable_g[];

// Switch-wide settings.
int32_t switchCmdSetAgeingTimer(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdEnableAgeingTimer(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdDisableAgeingTimer(cmdContextT *context, const utlCmdRecordT *record);
// Ports.
int32_t switchCmdEnablePort(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdDisablePort(cmdContextT *context, const utlCmdRecordT *record);
// Displays.
int32_t switchCmdShowFdb(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdShowCounter(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdShowPort(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdShowPortCounter(cmdContextT *context, const utlCmdRecordT *record);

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
    SWITCH_P_CPUTXPRIORITY = 9,
    SWITCH_P_CPUTXQUEUE = 10,
    SWITCH_P_HWLEARNDELAY = 11,
    SWITCH_P_HWROUTEUPDATE = 12,
    SWITCH_P_JUMBO = 13,
    SWITCH_P_DLFLIMIT = 14,
    SWITCH_P_NESTEDTPID = 15,
    SWITCH_P_ENHANCEDMODE = 16,
    SWITCH_P_THRASHLIMIT = 17,
    SWITCH_P_MIRROR = 18,
    SWITCH_P_HASH = 19,
    SWITCH_P_BIST = 20,
    SWITCH_P_FULL = 21,
    SWITCH_P_DEBUG = 22,
    SWITCH_P_ENTRY = 23,
    SWITCH_P_TRACE = 24,
    SWITCH_P_DEPTH = 25,
    SWITCH_P_OUTPUT = 26,
    SWITCH_P_TIMEOUT = 27,
    SWITCH_P_PERSISTENT = 28,
    SWITCH_P_REGISTER = 29,
    SWITCH_P_REGVALUE = 30,
    SWITCH_P_TABLE = 31,
    SWITCH_P_NUMBER = 32,
    SWITCH_P_INTMEMORY = 33,
    SWITCH_P_SWTABLE = 34,
    SWITCH_P_FILTER = 35,
    SWITCH_P_ACTION = 36,
    SWITCH_P_LEARN = 37,
    SWITCH_P_TRUNK = 38,
    SWITCH_P_DESCRIPTION = 39,
    SWITCH_P_FILTER_PORT = 40,
    SWITCH_P_SPEED = 41,
    SWITCH_P_MODE = 42,
    SWITCH_P_POLARITY = 43,
    SWITCH_P_ACCEPTABLE = 44,
    SWITCH_P_LEARNLIMIT = 45,
    SWITCH_P_RELEARN = 46,
    SWITCH_P_INTRUSIONACTION = 47,
    SWITCH_P_PORT_THRASHLIMIT = 48,
    SWITCH_P_THRASHREFILL = 49,
    SWITCH_P_THRASHTIMEOUT = 50,
    SWITCH_P_PORT_MIRROR = 51,
    SWITCH_P_VLANSTATUSTRAP = 52,
    SWITCH_P_LOOPBACK = 53,
    SWITCH_P_BCLIMIT = 54,
    SWITCH_P_FLOW = 55,
    SWITCH_P_AUTOMDI = 56,
    SWITCH_P_EGRESSQUEUE = 57,
    SWITCH_P_TRUNK_SPEED = 58,
    SWITCH_P_THRASHACTION = 59,
    SWITCH_P_INFILTERING = 60,
    SWITCH_P_HWFILTER = 61,       // ADD: one filter number
    SWITCH_P_HWFILTER_LIST = 62,  // DELETE and SHOW: ranges of filter numbers
    SWITCH_P_CLASSIFIER = 63,     // a classifier rule (the first of a list)
    SWITCH_P_HWF_ACTION = 64,
    SWITCH_P_L2QOSQUEUE = 65,
    SWITCH_P_PRIORITY = 66,
    SWITCH_P_BANDWIDTHCLASS = 67,
    SWITCH_P_EGRESSLIMIT = 68,
    SWITCH_P_MULTICASTMODE = 69,
};
inline constexpr uint32_t SWITCH_CMD_SLOTS = 121;
inline constexpr uint32_t SWITCH_CMD_COUNTER_MAX = 8;
inline constexpr uint32_t SWITCH_CMD_TRACE_MAX = 40;
inline constexpr uint32_t SWITCH_CMD_DESCRIPTION_MAX = 47;
inline constexpr uint32_t SWITCH_CMD_TRUNK_MAX = 15;
inline constexpr uint32_t SWITCH_CMD_REGISTER_MAX = 128;
inline constexpr uint32_t SWITCH_CMD_ENTRIES = 320;
inline constexpr uint32_t SWITCH_CMD_QUEUES_MAX = 16;
inline constexpr uint32_t SWITCH_CMD_HWF_RANGES_MAX = 64;
// The single-port value of NONE (MIRROR=NONE).
inline constexpr uint32_t SWITCH_CMD_PORT_NONE = 255;
// HWLEARNDELAY=OFF as the parser hands it on.
inline constexpr uint32_t SWITCH_CMD_OFF = 0xFFFFFFFF;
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
    char description[SWITCH_CMD_DESCRIPTION_MAX + 1];
    char trunk[SWITCH_CMD_TRUNK_MAX + 1];
    uint8_t entry[SWITCH_CMD_ENTRIES];  // the ENTRY list's selection
    uint32_t entryRanges;
    uint32_t entryHighest;
    char registerName[SWITCH_CMD_REGISTER_MAX + 1];
    char counter[SWITCH_CMD_COUNTER_MAX + 1];
    char trace[SWITCH_CMD_TRACE_MAX + 1];
    uint32_t egressQueue[SWITCH_CMD_QUEUES_MAX];  // the EGRESSQUEUE list
    uint32_t egressQueueCount;
    uint32_t hwFilterRanges[2 * SWITCH_CMD_HWF_RANGES_MAX];  // the HWFILTER list: pairs of first and last
    uint32_t hwFilterRangeCount;
    uint32_t value[SWITCH_CMD_SLOTS];
    uint8_t present[SWITCH_CMD_SLOTS];
    uint8_t valued[SWITCH_CMD_SLOTS];
};
extern switchCmdParamsT switchCmd_g;

// The ports of scope 3 in the command's port map, in port order, with
// their records; false when the action stopped the walk.
template <typename actionT>
bool switchCmdEachPort(actionT action)
{
    absPortNumT cursor = SWITCH_PORT_START;
    absPortNumT port = 0;
    while (switchPortGetNext(SWITCH_SCOPE_PLAIN, &cursor, &port) != 0) {
        switchPortT *record = switchPortGet(port);
        if (record != nullptr && switchPortMapIsMember(&switchCmd_g.portMap, port) != 0 && !action(port, record))
            return false;
    }
    return true;
}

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
// The store callback of the records whose ENTRY is a list of filter entries.
int32_t switchCmdFilterEntryParamStore(cmdContextT *context, const utlCmdParamT *param, int32_t present,
                                       const void *value, uint32_t size, uint32_t op);
// Type-10 parser of one port or NONE (255), stored as the absolute port number.
int32_t switchCmdMirrorPortParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                 utlCmdItemT *item);
// Type-10 parser of up to four hexadecimal digits, optionally after "0x".
int32_t switchCmdNestedTpidParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                                 utlCmdItemT *item);
// Type-10 parser of a MAC address written with '-' between its octets.
int32_t switchCmdMacParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                          utlCmdItemT *item);
// Type-10 parser of port-list parameters: ALL, or ports and ranges in dotted form.
int32_t switchCmdPortListParse(cmdContextT *context, const utlCmdRecordT *record, const utlCmdParamT *param,
                               utlCmdItemT *item);
// Stores what switchCmdPortListParse handed a store: ALL (one word) puts
// every switch port into ports and sets *allPorts; else the pairs of ports,
// checked and reported by switchCmdProcessPortNumList. 1 when stored, 0
// when the command must stop (reported).
uint32_t switchCmdPortListStore(cmdContextT *context, const void *value, uint32_t size, switchPortMapT *ports,
                                uint8_t *allPorts);
// Checks a dotted port list (pairs when rangeList, else one port in list[0])
// and adds its ports to map when given; 1 when a pair was accepted, 0 when
// the command must stop (reported).
uint32_t switchCmdProcessPortNumList(cmdContextT *context, uint32_t *list, uint32_t words, uint32_t rangeList,
                                     switchPortMapT *map);
// Checks one port number against the ports of a unit whose ports all exist:
// 1 when it names one, else 0 after "does not exist" (above the last port or
// below 1) or "has not been installed".
uint32_t switchCmdPortNumCheck(const cmdContextT *context, uint32_t port);
// Prints a message of module 87 (256 up) or a common one to the command's handle.
void switchCmdMsg(const cmdContextT *context, uint32_t severity, uint32_t number, ...);
// "Operation successful".
void switchCmdSuccess(const cmdContextT *context);

// The module's configuration output for a sequence: 0 the module alone, 1
// before the VLANs, 2 after them, 3 after IP (the heading only), 4 the
// stacking copy (no heading).
void switchConfigWrite(uint16_t output, uint8_t sequence);
// Its per-port lines, and the lines of ports with egress queues disabled.
void switchConfigPortLines(utlPrintHandleT handle);
void switchConfigEgressQueueLines(utlPrintHandleT handle);

// The SPEED keyword values' bits: full duplex, 10, 100 and 1000 Mbit/s,
// either duplex, autonegotiation at that speed (0 is plain autonegotiation).
inline constexpr uint32_t SWITCH_CMD_SPEED_FULL = 0x01;
inline constexpr uint32_t SWITCH_CMD_SPEED_10 = 0x02;
inline constexpr uint32_t SWITCH_CMD_SPEED_100 = 0x04;
inline constexpr uint32_t SWITCH_CMD_SPEED_1000 = 0x08;
inline constexpr uint32_t SWITCH_CMD_SPEED_EITHER_DUPLEX = 0x40;
inline constexpr uint32_t SWITCH_CMD_SPEED_AUTO_AT = 0x80;
// The port capability of automatic MDI/MDI-X control.
inline constexpr uint32_t SWITCH_CMD_CAP_AUTO_MDI = 0x1000000;
// The SPEED keywords of SET SWITCH PORT and their values.
extern const utlKeywordT switchCmdSpeedValues_g[];

// The SWITCH entries' next tables under each verb that has commands so far.
extern const utlCmdEntryT switchCmdActivateTable_g[];
extern const utlCmdEntryT switchCmdAddTable_g[];
extern const utlCmdEntryT switchCmdCreateTable_g[];
extern const utlCmdEntryT switchCmdDeleteTable_g[];
extern const utlCmdEntryT switchCmdDestroyTable_g[];
extern const utlCmdEntryT switchCmdResetTable_g[];
extern const utlCmdEntryT switchCmdDisableTable_g[];
extern const utlCmdEntryT switchCmdEnableTable_g[];
extern const utlCmdEntryT switchCmdSetTable_g[];
extern const utlCmdEntryT switchCmdShowTable_g[];

// Switch-wide settings.
int32_t switchCmdSetAgeingTimer(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdEnableAgeingTimer(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdDisableAgeingTimer(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdEnableLearning(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdDisableLearning(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdEnableMcLimiting(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdDisableMcLimiting(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdEnableStpForward(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdDisableStpForward(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdSetCpuTxPriority(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdSetCpuTxQueue(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdSetHwLearnDelay(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdSetHwRouteUpdate(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdSetJumbo(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdSetDlfLimit(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdSetNestedTpid(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdSetEnhancedMode(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdSetThrashLimit(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdEnableHash(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdDisableHash(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdEnableBist(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdSetRegister(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdReset(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdSetMirror(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdEnableMirror(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdDisableMirror(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdDisableDebug(cmdContextT *context, const utlCmdRecordT *record);




// Trunk groups.
int32_t switchCmdCreateTrunk(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdSetTrunk(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdAddTrunk(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdDeleteTrunk(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdDestroyTrunk(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdShowTrunk(cmdContextT *context, const utlCmdRecordT *record);
// Static filter entries.
int32_t switchCmdAddFilter(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdDeleteFilter(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdShowFilter(cmdContextT *context, const utlCmdRecordT *record);
// Hardware filters.
int32_t switchCmdAddHwFilter(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdDeleteHwFilter(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdShowHwFilter(cmdContextT *context, const utlCmdRecordT *record);
// Ports.
int32_t switchCmdEnablePort(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdDisablePort(cmdContextT *context, const utlCmdRecordT *record);
// VLAN with ENABLE or DISABLE SWITCH PORT: true refused (a parameter
// that does not go with VLAN, a port outside the named VLAN).
bool switchCmdPortVlanRefused(const cmdContextT *context, bool withLink);
// The listed ports back into (enable) or out of the named VLAN or each of theirs.
int32_t switchCmdPortVlanSet(cmdContextT *context, uint32_t enable);
int32_t switchCmdSetPort(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdResetPort(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdActivatePortAutoneg(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdActivatePortLock(cmdContextT *context, const utlCmdRecordT *record);
// Displays.
int32_t switchCmdShowFdb(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdShowCounter(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdShowPort(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdShowPortCounter(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdShowPortIntrusion(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdShow(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdShowDebug(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdShowTable(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdShowSwTable(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdShowRegister(cmdContextT *context, const utlCmdRecordT *record);
int32_t switchCmdShowBist(cmdContextT *context, const utlCmdRecordT *record);
// 1 when the index names an existing instance.
bool switchCmdInstanceValid(uint32_t index);
// The number of instances of the unit.
uint32_t switchCmdInstanceCount();
// The number of plain ports being mirrored.
uint32_t switchCmdMirroredPortCount();

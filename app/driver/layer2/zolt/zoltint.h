// Ring protection's own records and the operations its files call each
// other by: the domain and data-VLAN records, the module tables, the frame
// layout, the state machines, notifications and port-event logs, and the
// commands. Everything here runs on the main-loop thread, unlocked. Each
// group names the file stem that defines it.
#pragma once

#include <cstdint>

#include "swi.h"
#include "utlfree.h"
#include "utllist.h"
#include "utlprint.h"
#include "utltimer.h"
#include "zolt.h"

struct vlanKeyT;
struct cmdContextT;
struct utlCmdRecordT;

// ---------------------------------------------------------------- limits

inline constexpr uint32_t ZOLT_DOMAINS = 16;
inline constexpr uint32_t ZOLT_DATA_VLANS = 512;  // per domain
inline constexpr uint32_t ZOLT_NAME_SIZE = 16;    // 15 characters and the terminator
inline constexpr uint32_t ZOLT_VLAN_NAME_MAX = 32;
inline constexpr uint32_t ZOLT_VLAN_NAME_SIZE = 36;
inline constexpr uint32_t ZOLT_VID_MAX = 4094;
inline constexpr uint8_t ZOLT_NO_INDEX = 0xFF;

// Modes.
inline constexpr uint8_t ZOLT_MODE_MASTER = 1;
inline constexpr uint8_t ZOLT_MODE_TRANSIT = 2;

// Ring states, as carried in frames.
inline constexpr uint8_t ZOLT_STATE_IDLE = 0;
inline constexpr uint8_t ZOLT_STATE_COMPLETE = 1;
inline constexpr uint8_t ZOLT_STATE_FAILED = 2;
inline constexpr uint8_t ZOLT_STATE_LINKS_UP = 3;
inline constexpr uint8_t ZOLT_STATE_LINKS_DOWN = 4;
inline constexpr uint8_t ZOLT_STATE_PRE_FORWARDING = 5;
inline constexpr uint8_t ZOLT_STATE_COUNT = 6;

// Block states of a ring port.
inline constexpr uint8_t ZOLT_BLOCK_NOT_SET = 0;
inline constexpr uint8_t ZOLT_BLOCK_BLOCKED = 1;
inline constexpr uint8_t ZOLT_BLOCK_FORWARDING = 2;

// Directions of a transit node's ring port.
inline constexpr uint8_t ZOLT_DIRECTION_UNKNOWN = 0;
inline constexpr uint8_t ZOLT_DIRECTION_UPSTREAM = 1;
inline constexpr uint8_t ZOLT_DIRECTION_DOWNSTREAM = 2;

// Trap setting.
inline constexpr uint8_t ZOLT_TRAP_ENABLED = 1;
inline constexpr uint8_t ZOLT_TRAP_DISABLED = 2;

// Debug flags, and the output handle debugging falls back to.
inline constexpr uint32_t ZOLT_DEBUG_INFO = 1;
inline constexpr uint32_t ZOLT_DEBUG_MSG = 2;
inline constexpr uint32_t ZOLT_DEBUG_PKT = 4;
inline constexpr uint32_t ZOLT_DEBUG_STATE = 8;
inline constexpr uint32_t ZOLT_DEBUG_ALL = 15;
inline constexpr utlPrintHandleT ZOLT_DEBUG_OUTPUT_DEFAULT = 16;

// Defaults and timer ticks (tick queue 0: 100 ms).
inline constexpr uint32_t ZOLT_HELLO_DEFAULT_MS = 1000;
inline constexpr uint32_t ZOLT_FAILOVER_DEFAULT_MS = 2000;
inline constexpr uint32_t ZOLT_MS_PER_TICK = 100;
inline constexpr uint32_t ZOLT_DOUBLE_FAIL_TICKS = 40;

// Counters of a domain, by index.
enum zoltCounterT : uint32_t {
    ZOLT_TX_HEALTH,
    ZOLT_TX_RING_UP,
    ZOLT_TX_RING_DOWN,
    ZOLT_TX_LINK_DOWN,
    ZOLT_RX_HEALTH,
    ZOLT_RX_RING_UP,
    ZOLT_RX_RING_DOWN,
    ZOLT_RX_LINK_DOWN,
    ZOLT_RX_INVALID,
    ZOLT_COUNTERS,
};

// ---------------------------------------------------------------- records

// One data VLAN of a domain, on the domain's list sorted by VID.
struct zoltDataVlanT {
    char name[ZOLT_VLAN_NAME_SIZE];
    uint32_t vid;
};

// One ring protection domain. Index 0 of the per-port pairs is the
// primary (master) or first (transit) ring port, index 1 the secondary or
// second.
struct zoltDomainT {
    uint8_t enabled;
    char name[ZOLT_NAME_SIZE];
    uint8_t index;  // slot in the domain-by-index table
    uint8_t mode;   // ZOLT_MODE_*
    uint32_t controlVid;
    utlListT dataVlans;  // zoltDataVlanT, ascending VID
    absPortNumT ringPort[2];
    uint8_t blockState[2];  // ZOLT_BLOCK_*
    uint8_t direction[2];   // ZOLT_DIRECTION_*, transit only
    uint8_t link[2];        // 1 link up and the port usable
    uint8_t masterMac[6];   // own MAC (master), learned master's MAC or zero (transit)
    uint8_t state;          // ZOLT_STATE_*
    uint32_t helloMs;
    uint32_t failoverMs;
    uint32_t ringFlapS;  // 0: none
    utlTimerT helloTimer;
    utlTimerT failoverTimer;
    utlTimerT ringFlapTimer;
    utlTimerT doubleFailTimer;
    uint32_t helloSequence;
    uint8_t trap;  // ZOLT_TRAP_*
    uint32_t debugFlags;
    uint32_t debugOutput;
    uint32_t debugTimeout;  // seconds, 0 never
    utlTimerT debugTimer;   // tick queue 1
    uint32_t counter[ZOLT_COUNTERS];
    switchPortMapT filterPorts;  // the ports whose ingress filter creating the domain turned on
};

// The control-VLAN table's entry of one VID.
struct zoltCtrlVlanEntryT {
    uint8_t isControl;
    uint8_t index;  // ZOLT_NO_INDEX for none
};

// The values of the last state-change notification, readable through SNMP.
struct zoltNotifyVarsT {
    uint32_t nodeType;  // 1 master, 2 transit
    char name[ZOLT_NAME_SIZE];
    uint32_t oldState;  // state + 1
    uint32_t newState;
    uint32_t vid;
    uint32_t ifIndex0;
    uint32_t blockState0;
    uint32_t ifIndex1;
    uint32_t blockState1;
};

// ---------------------------------------------------------------- zoltmain

// The module's tables (zoltmain.cpp).
struct zoltModuleT {
    utlFreeListT domainRecords;
    utlFreeListT dataVlanRecords;
    utlTimerQueueT timers;  // tick queue 0, per-timer timeouts
    zoltDomainT *byIndex[ZOLT_DOMAINS];
    uint8_t inUse[ZOLT_DOMAINS];
    zoltCtrlVlanEntryT ctrlVlan[ZOLT_VID_MAX + 1];
    uint8_t ownMac[6];
};
extern zoltModuleT zolt_g;
// All domains in creation order; matched by name ignoring case.
extern utlListT zoltDomainList_f;
extern zoltNotifyVarsT zoltNotifyVars_g;

// The module's fatal assertion, naming the source file stem.
[[noreturn]] void zoltAssertFail(const char *stem, uint32_t line);

// A new disabled domain in state Idle on the first free slot (see the
// command for the seventeenth). Not on zoltDomainList_f: the caller turns
// the ingress filter on (zoltIngressFilterSet) and appends it.
zoltDomainT *zoltDomainCreate(const char *name, uint8_t mode, uint32_t controlVid, absPortNumT port0,
                              absPortNumT port1, uint32_t helloMs, uint32_t failoverMs, uint32_t ringFlapS,
                              uint8_t trap);
// Without force a domain that still has data VLANs is left alone (0). Else
// deletes its data VLANs, stops its timers, turns the ingress filter off
// where creating it turned it on, frees the slot and the record: 1. The
// caller takes it off zoltDomainList_f.
uint32_t zoltDomainDestroy(zoltDomainT *domain, uint32_t force, utlPrintHandleT handle);
// Turns the ingress filter on for the ring ports, remembering the ports it
// changed.
void zoltIngressFilterSet(zoltDomainT *domain, utlPrintHandleT handle);
// 1 when done, 0 when already in that state or the switch layer refused.
uint32_t zoltDomainEnable(zoltDomainT *domain, utlPrintHandleT handle);
uint32_t zoltDomainDisable(zoltDomainT *domain, utlPrintHandleT handle);

zoltDomainT *zoltDomainFind(const char *name);  // ignoring case; null when none
zoltDomainT *zoltDomainByIndex(uint32_t index);
zoltDomainT *zoltDomainByControlVid(uint32_t vid);

// Data VLANs: 1 added / deleted (the record goes back to its free list).
uint32_t zoltDataVlanAdd(zoltDomainT *domain, const vlanKeyT *key);
uint32_t zoltDataVlanDelete(zoltDomainT *domain, zoltDataVlanT *record);
// The domain's data VLAN by name (ignoring case) or VID; null when none.
zoltDataVlanT *zoltDataVlanFind(const zoltDomainT *domain, const char *name, uint32_t vid);

// Ring port i (0, 1) out of / back into every data VLAN, block state 1 / 2.
void zoltPortBlock(zoltDomainT *domain, uint32_t portIndex);
void zoltPortUnblock(zoltDomainT *domain, uint32_t portIndex);
// Learned addresses and ARP entries of both ring ports in every data VLAN.
void zoltFdbFlush(zoltDomainT *domain);
// 1 when the port (or, for a trunk member, any member of its trunk) is up
// and enabled.
uint32_t zoltPortIsUp(absPortNumT port);
// The ring ports as a map, a trunk member replaced by all its trunk's members.
void zoltRingPortMapGet(absPortNumT port0, absPortNumT port1, switchPortMapT *map);

// Checks reporting numbered errors of module 136 to the handle: 1 passes.
uint32_t zoltCtrlVlanCheck(uint32_t vid, utlPrintHandleT handle);
uint32_t zoltRingPortsCheck(utlPrintHandleT handle, absPortNumT port0, absPortNumT port1);
// The ring ports of a new domain on the control VLAN: from the primary port
// list when given (null: the first two tagged ports, a trunk as one).
uint32_t zoltRingPortsFind(uint32_t vid, const switchPortMapT *primary, absPortNumT ports[2],
                           utlPrintHandleT handle);

// Prints numbered error `number` of module 136 to the handle; returns 0
// so that a failing check can end with it.
uint32_t zoltMsgError(utlPrintHandleT handle, uint32_t number, ...);

// Debug text on the domain's debug output when one of the flags is on.
void zoltDebugPrint(const zoltDomainT *domain, uint32_t flags, const char *format, ...);
// The domain's debug timer ran out: debugging off, output back to 16.
void zoltDebugTimeout(zoltDomainT *domain);

// ---------------------------------------------------------------- zoltmainpkt

// The frame as sent, and the received length with the frame check sequence.
inline constexpr uint32_t ZOLT_FRAME_SIZE = 110;
inline constexpr uint32_t ZOLT_FRAME_RX_SIZE = 114;
inline constexpr uint32_t ZOLT_FRAME_TX_OFFSET = 380;  // where the frame starts in its buffer
inline constexpr uint32_t ZOLT_PKT_DUMP_MAX = 68;

// Offsets of the fields.
inline constexpr uint32_t ZOLT_OFF_DA = 0;
inline constexpr uint32_t ZOLT_OFF_SA = 6;
inline constexpr uint32_t ZOLT_OFF_TPID = 12;
inline constexpr uint32_t ZOLT_OFF_TCI = 14;
inline constexpr uint32_t ZOLT_OFF_LENGTH = 16;
inline constexpr uint32_t ZOLT_OFF_LLC = 18;
inline constexpr uint32_t ZOLT_OFF_OUI = 21;
inline constexpr uint32_t ZOLT_OFF_PID = 24;
inline constexpr uint32_t ZOLT_OFF_EEP = 26;  // version
inline constexpr uint32_t ZOLT_OFF_EEP_RESERVED = 27;
inline constexpr uint32_t ZOLT_OFF_EEP_LENGTH = 28;
inline constexpr uint32_t ZOLT_OFF_EEP_CHECKSUM = 30;
inline constexpr uint32_t ZOLT_OFF_EEP_RESERVED2 = 32;
inline constexpr uint32_t ZOLT_OFF_EEP_RESERVED3 = 34;
inline constexpr uint32_t ZOLT_OFF_EEP_MAC = 36;
inline constexpr uint32_t ZOLT_OFF_FIXED = 42;
inline constexpr uint32_t ZOLT_OFF_DATA_LENGTH = 44;
inline constexpr uint32_t ZOLT_OFF_VERSION = 46;
inline constexpr uint32_t ZOLT_OFF_TYPE = 47;
inline constexpr uint32_t ZOLT_OFF_CTRL_VLAN = 48;
inline constexpr uint32_t ZOLT_OFF_SYSTEM_MAC = 54;
inline constexpr uint32_t ZOLT_OFF_HELLO_TIME = 60;
inline constexpr uint32_t ZOLT_OFF_FAIL_TIME = 62;
inline constexpr uint32_t ZOLT_OFF_STATE = 64;
inline constexpr uint32_t ZOLT_OFF_HELLO_SEQ = 66;
inline constexpr uint32_t ZOLT_OFF_TLV = 106;

inline constexpr uint16_t ZOLT_LENGTH_8023 = 0x005C;
inline constexpr uint16_t ZOLT_SNAP_PID = 0x00BB;
inline constexpr uint16_t ZOLT_EEP_LENGTH = 0x0054;
inline constexpr uint16_t ZOLT_FIXED_VALUE = 0x990B;
inline constexpr uint16_t ZOLT_DATA_LENGTH = 0x0040;
inline constexpr uint8_t ZOLT_TLV_NULL = 0x99;
inline constexpr uint16_t ZOLT_TLV_LENGTH = 4;

// Message types.
inline constexpr uint8_t ZOLT_MSG_HEALTH = 5;
inline constexpr uint8_t ZOLT_MSG_RING_UP = 6;    // Ring-Up-Flush-FDB
inline constexpr uint8_t ZOLT_MSG_RING_DOWN = 7;  // Ring-Down-Flush-FDB
inline constexpr uint8_t ZOLT_MSG_LINK_DOWN = 8;

// Directions of the debug prints.
inline constexpr uint32_t ZOLT_DIR_RX = 0;
inline constexpr uint32_t ZOLT_DIR_TX = 1;

// Reads a big-endian field of a frame.
inline uint16_t zoltGet16(const uint8_t *frame, uint32_t offset)
{
    return static_cast<uint16_t>(frame[offset] << 8 | frame[offset + 1]);
}

// Builds the 110-byte frame of the type and state, its checksum included.
void zoltMsgBuild(const zoltDomainT *domain, uint8_t type, uint8_t state, uint8_t frame[ZOLT_FRAME_SIZE]);
// The RFC 1071 checksum of the 84 bytes from offset 26, the checksum field as 0.
uint16_t zoltMsgChecksum(const uint8_t frame[ZOLT_FRAME_SIZE]);
// Sends one frame out of the domain's ring port: 1 handed to the switch
// layer, 0 not sent (port not usable, no buffer, no trunk master).
uint32_t zoltMsgSend(zoltDomainT *domain, absPortNumT port, uint8_t type, uint8_t state);
// The MSG decode and the PKT dump of a frame (direction ZOLT_DIR_*).
void zoltPktDebugDecode(const zoltDomainT *domain, const switchPktT *packet, absPortNumT port,
                        uint32_t direction);
void zoltPktDebugDump(const zoltDomainT *domain, const switchPktT *packet, absPortNumT port, uint32_t direction);
// Names used in prints: "HEALTH" ..., "IDLE" ...; other values as their number.
const char *zoltMsgTypeName(uint32_t type, char buffer[12]);
const char *zoltStateName(uint32_t state, char buffer[12]);

// ---------------------------------------------------------------- zoltstate

// Port and ring events of the log.
enum zoltEventT : uint32_t {
    ZOLT_EVENT_DOWN,
    ZOLT_EVENT_BLOCKING,
    ZOLT_EVENT_FORWARDING,
    ZOLT_EVENT_RING_FAILED,
    ZOLT_EVENT_RING_COMPLETE,
    ZOLT_EVENT_LINK_DOWN_MSG,
};

// Message dispatch of a valid frame received on ring port i of an enabled domain.
void zoltMasterProcessMsg(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame);
void zoltTransitProcessMsg(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame);
void zoltMasterRxHealth(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame);
void zoltMasterRxRingUp(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame);
void zoltMasterRxLinkDown(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame);
void zoltTransitRxHealth(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame);
void zoltTransitRxRingUp(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame);
void zoltTransitRxRingDown(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame);
void zoltTransitRxLinkDown(zoltDomainT *domain, uint32_t portIndex, const uint8_t *frame);

// Link events of ring port i, from zoltApiLinkUpDown.
void zoltMasterRingPortUp(zoltDomainT *domain, uint32_t portIndex);
void zoltMasterRingPortDown(zoltDomainT *domain, uint32_t portIndex);
void zoltTransitRingPortUp(zoltDomainT *domain, uint32_t portIndex);
void zoltTransitRingPortDown(zoltDomainT *domain, uint32_t portIndex);

// Timer expiries: 1, or 0 for hello and failover of a disabled or transit domain.
uint32_t zoltHelloTimeout(zoltDomainT *domain);
uint32_t zoltFailOverTimeout(zoltDomainT *domain);
uint32_t zoltRingFlapTimeout(zoltDomainT *domain);
uint32_t zoltDoubleFailTimeout(zoltDomainT *domain);

// The state-change notification, and Notify: the notification followed by
// the STATE debug line.
void zoltTrapSend(zoltDomainT *domain, uint32_t oldState, uint32_t newState);
void zoltNotify(zoltDomainT *domain, uint32_t oldState, uint32_t newState);
// A port or ring event in the log; mac is the frame's system MAC for
// ZOLT_EVENT_LINK_DOWN_MSG, else null.
void zoltPortEventLog(const zoltDomainT *domain, uint32_t portIndex, uint32_t event, const uint8_t *mac);
// Registers the notification variables' objects with the SNMP agent.
void zoltMibRegister();

// ---------------------------------------------------------------- zoltcmd

// Installs the module's message texts (256 to 289).
void zoltMsgTableInstall();
// The debug callbacks of shellDebugModuleRegister.
void zoltDebugDisableAll();
uint32_t zoltDebugShow(uint32_t handle);

int32_t zoltCmdCreate(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdDestroy(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdPurge(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdAddDataVlan(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdDeleteDataVlan(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdEnable(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdEnableDebug(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdDisable(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdSet(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdSetPortType(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdShow(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdShowCounter(cmdContextT *context, const utlCmdRecordT *record);
int32_t zoltCmdShowDebug(cmdContextT *context, const utlCmdRecordT *record);

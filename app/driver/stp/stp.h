// Spanning tree (module 92): named instances that each own a set of VLANs
// and run IEEE 802.1D or 802.1w over the ports of those VLANs.
// This header holds the records every part of the module and its callers
// work on, the start-up, the instance management the commands call and the
// services the switch, chip and VLAN layers call.
#pragma once

#include <cstdint>

#include "swi.h"
#include "utllist.h"
#include "utlprint.h"
#include "utltimer.h"

struct vlanKeyT;
struct vlanRecordT;

inline constexpr uint32_t STP_MODULE_ID = 92;
inline constexpr uint32_t STP_INSTANCE_MAX = 256;  // STP indexes 0..255
inline constexpr uint32_t STP_INDEX_NONE = 257;    // the VLAN layer's "no STP index"
inline constexpr uint32_t STP_PORTS_MAX = 64;      // ports 0..63 of switch instance 0
inline constexpr uint32_t STP_NAME_SIZE = 16;      // up to 15 characters
inline constexpr uint32_t STP_ID_SIZE = 8;         // u16 priority, then the MAC
inline constexpr char STP_DEFAULT_NAME[] = "default";
inline constexpr uint32_t STP_DEFAULT_INSTANCE = 0;  // the default instance's STP index
inline constexpr utlPrintHandleT STP_CONSOLE = 16;

// Port states; 4 and 5 count as forwarding.
inline constexpr uint32_t STP_PORT_STATE_DISABLED = 0;
inline constexpr uint32_t STP_PORT_STATE_BLOCKING = 1;
inline constexpr uint32_t STP_PORT_STATE_LISTENING = 2;
inline constexpr uint32_t STP_PORT_STATE_LEARNING = 3;
inline constexpr uint32_t STP_PORT_STATE_FORWARDING = 4;
inline constexpr uint32_t STP_PORT_STATE_STP_DISABLED = 5;  // spanning tree off on the port: it forwards
inline constexpr uint32_t STP_PORT_STATES = 6;
constexpr bool stpStateForwards(uint32_t state)
{
    return state == STP_PORT_STATE_FORWARDING || state == STP_PORT_STATE_STP_DISABLED;
}
constexpr bool stpStateOff(uint32_t state)
{
    return state == STP_PORT_STATE_DISABLED || state == STP_PORT_STATE_STP_DISABLED;
}

inline constexpr uint32_t STP_STATUS_DISABLED = 0;
inline constexpr uint32_t STP_STATUS_ENABLED = 6;
inline constexpr uint32_t STP_MODE_STANDARD = 0;
inline constexpr uint32_t STP_MODE_RAPID = 1;
inline constexpr uint32_t STP_RSTP_TYPE_COMPATIBLE = 0;
inline constexpr uint32_t STP_RSTP_TYPE_NORMAL = 2;
inline constexpr absPortNumT STP_NO_ROOT_PORT = 64;

// Defaults.
inline constexpr uint16_t STP_DEFAULT_BRIDGE_PRIORITY = 32768;
inline constexpr uint8_t STP_DEFAULT_PORT_PRIORITY = 128;
inline constexpr uint16_t STP_DEFAULT_MAX_AGE = 20;
inline constexpr uint16_t STP_DEFAULT_HELLO_TIME = 2;
inline constexpr uint16_t STP_DEFAULT_FORWARD_DELAY = 15;
inline constexpr uint16_t STP_HOLD_TIME = 1;

// Disable reasons of a port (bits).
inline constexpr uint32_t STP_DISABLED_BY_COMMAND = 1;
inline constexpr uint32_t STP_DISABLED_TRUNK_MEMBER = 2;  // a non-master member of a trunk group

// Port debug modes (bits).
inline constexpr uint32_t STP_DEBUG_DECODE = 1;
inline constexpr uint32_t STP_DEBUG_DUMP = 2;
inline constexpr uint32_t STP_DEBUG_STATE = 4;
inline constexpr uint32_t STP_DEBUG_PROTOCOL = 0x8000;

// Instance initialisation kinds.
inline constexpr uint32_t STP_INIT_CREATE = 0;
inline constexpr uint32_t STP_INIT_RESET = 1;
inline constexpr uint32_t STP_INIT_PURGE = 2;
inline constexpr uint32_t STP_INIT_ENABLE = 3;

// BPDU body sizes and the buffer of a port's configuration BPDU: the body,
// then the topology change acknowledge and topology change bytes.
inline constexpr uint32_t STP_CONFIG_BPDU_SIZE = 35;
inline constexpr uint32_t STP_TCN_BPDU_SIZE = 4;
inline constexpr uint32_t STP_RST_BPDU_SIZE = 36;
inline constexpr uint32_t STP_CONFIG_BUFFER_SIZE = 37;
inline constexpr uint32_t STP_FRAME_HEADER_SIZE = 21;

// The 20 BPDU counters of an instance.
struct stpCountersT {
    uint32_t rxTotal;
    uint32_t rxConfig;
    uint32_t rxTcn;
    uint32_t invalid;
    uint32_t invalidProtocol;
    uint32_t invalidType;
    uint32_t configLength;
    uint32_t tcnLength;
    uint32_t invalidMessageAge;
    uint32_t portDisabled;
    uint32_t txTotal;
    uint32_t txConfig;
    uint32_t txTcn;
    uint32_t rxRst;
    uint32_t rxTcFlag;
    uint32_t txTcFlag;
    uint32_t rstLength;
    uint32_t loopback;
    uint32_t rstpInvalidVersion;
    uint32_t txRst;
};

// The values of one protocol variant of a port: `plain` holds the 802.1D
// port identifier (priority in the high byte, port number in the low byte),
// path cost and designated values; `rapid` their 802.1w copies (priority in
// the top four bits of the identifier).
struct stpPortVariantT {
    uint16_t portId;
    uint32_t pathCost;
    uint8_t designatedRoot[STP_ID_SIZE];
    uint32_t designatedCost;
    uint8_t designatedBridge[STP_ID_SIZE];
    uint16_t designatedPort;
};

// An RSTP priority vector: root bridge, root path cost, designated bridge,
// designated port and the port it is held on (the bridge port identifier).
struct stprVectorT {
    uint8_t rootId[STP_ID_SIZE];
    uint32_t rootPathCost;
    uint8_t designatedBridgeId[STP_ID_SIZE];
    uint16_t designatedPortId;
    uint16_t bridgePortId;
};

// RSTP times in whole seconds.
struct stprTimesT {
    uint16_t messageAge;
    uint16_t maxAge;
    uint16_t forwardDelay;
    uint16_t helloTime;
};

// The RSTP variables of a port: the settings the commands store and the
// state of the port's machines (flags 0/1, timers in seconds, machine
// states as machine number * 256 + state).
struct stpRapidPortT {
    uint32_t adminEdgePort;
    uint32_t adminPointToPointMAC;  // 0 forced false, 1 forced true, 2 auto
    uint32_t adminPortEnabled;
    uint32_t portEnabled;  // administrative enable, switch port enabled and link up
    uint32_t operEdge;
    uint32_t operPointToPointMAC;
    uint32_t bpduSeen;  // a valid BPDU arrived (bridge detection)
    // Machine states.
    uint32_t pimState;
    uint32_t prtState;
    uint32_t pstState;
    uint32_t tcmState;
    uint32_t ppmState;
    uint32_t ptxState;
    uint32_t bdtState;
    // Timers, counted down by the one-second tick.
    uint32_t fdWhile;
    uint32_t helloWhen;
    uint32_t mdelayWhile;
    uint32_t rbWhile;
    uint32_t rcvdInfoWhile;
    uint32_t rrWhile;
    uint32_t tcWhile;
    // Flags.
    uint32_t agreed;
    uint32_t forward;
    uint32_t forwarding;
    uint32_t learn;
    uint32_t learning;
    uint32_t initPm;
    uint32_t mcheck;
    uint32_t newInfo;
    uint32_t proposed;
    uint32_t proposing;
    uint32_t rcvdBPDU;
    uint32_t rcvdRSTP;
    uint32_t rcvdSTP;
    uint32_t rcvdTc;
    uint32_t rcvdTcAck;
    uint32_t rcvdTcn;
    uint32_t reRoot;
    uint32_t reselect;
    uint32_t selected;
    uint32_t sendRSTP;
    uint32_t sync;
    uint32_t synced;
    uint32_t tc;
    uint32_t tcAck;
    uint32_t tcProp;
    uint32_t updtInfo;
    uint32_t infoIs;   // STPR_INFO_*
    uint32_t rcvdMsg;  // STPR_MSG_*
    uint32_t role;     // STPR_ROLE_*
    uint32_t selectedRole;
    stprVectorT designatedPriority;
    stprVectorT msgPriority;
    stprVectorT portPriority;
    stprTimesT designatedTimes;
    stprTimesT msgTimes;
    stprTimesT portTimes;
    uint32_t txCount;  // BPDUs sent in the current second
    // The BPDU being processed (body and its length), set only while the receive path runs.
    const uint8_t *rcvdBpdu;
    uint32_t rcvdBpduLength;
    // Own-BPDU protection.
    uint32_t loopbackSeen;
    uint32_t loopbackBlocked;
    uint32_t loopbackEvents;
    uint64_t loopbackLastTime;  // microseconds
};

// The RSTP variables of an instance (the force version is `rstpType`, the
// configured times `rapidBridgeTimes`).
struct stpRapidBridgeT {
    uint32_t begin;  // 1 while the machines are being initialised, and while the instance is disabled
    stprVectorT bridgePriority;
    stprVectorT rootPriority;
    stprTimesT rootTimes;
    uint32_t prsState;
    uint32_t topologyChange;  // some port's tcWhile runs
    switchPortMapT topologyChangePorts;
};

struct stpInstanceT;

// A port in an instance. Its timers carry (STP index << 16) | port.
struct stpPortT {
    absPortNumT port;
    stpPortVariantT plain;
    stpPortVariantT rapid;
    uint32_t state;
    uint32_t topologyChangeAck;
    uint32_t configPending;
    uint32_t changeDetectionEnabled;
    uint8_t pathCostSetByUser;
    uint32_t forwardTransitions;
    uint32_t vlanCount;       // the instance's VLANs holding the port (STP limit on)
    uint32_t disableReasons;  // STP_DISABLED_*
    uint32_t debugModes;      // STP_DEBUG_*
    utlPrintHandleT debugHandle;
    uint32_t debugTimeout;  // seconds, 0 none
    utlTimerT debugTimer;   // tick queue 1
    utlTimerT messageAgeTimer;
    utlTimerT forwardDelayTimer;
    utlTimerT holdTimer;
    utlTimerT rapidTickTimer;
    uint8_t configBpdu[STP_CONFIG_BUFFER_SIZE];
    uint8_t tcnBpdu[STP_TCN_BPDU_SIZE];
    stpRapidPortT rapidVars;
};

struct stpTimesT {
    uint16_t maxAge;
    uint16_t helloTime;
    uint16_t forwardDelay;
};

// A VLAN of an instance (its VLAN list holds them in VID order), its name
// as the VLAN record holds it.
inline constexpr uint32_t STP_VLAN_NAME_SIZE = 36;
struct stpVlanEntryT {
    char name[STP_VLAN_NAME_SIZE];
    uint32_t vid;
};

inline constexpr uint32_t STP_VLAN_BITMAP_SIZE = 512;  // one bit per VID

struct stpInstanceT {
    char name[STP_NAME_SIZE];
    utlListT vlanList;  // stpVlanEntryT, ascending VID
    uint8_t designatedRoot[STP_ID_SIZE];
    uint32_t rootPathCost;
    absPortNumT rootPort;  // STP_NO_ROOT_PORT when this bridge is the root
    stpTimesT times;       // in use: learned from the root, or the bridge's own
    stpTimesT bridgeTimes;  // configured
    uint8_t bridgeId[STP_ID_SIZE];
    uint16_t bridgePriority;
    uint16_t rapidBridgePriority;  // bridgePriority & 0xF000
    uint32_t topologyChangeDetected;
    uint32_t topologyChange;
    uint32_t topologyChangeCount;
    uint16_t topologyChangeTime;  // bridge max age + bridge forward delay
    uint16_t holdTime;
    uint32_t lastTopologyChange;  // up-time ticks
    uint32_t protocolMode;        // STP_MODE_*
    uint32_t rstpType;            // force version: STP_RSTP_TYPE_*
    stpTimesT rapidBridgeTimes;  // configured, as the rapid protocol uses them
    stpRapidBridgeT rapid;
    stpPortT *ports[STP_PORTS_MAX];
    switchPortMapT forwardingMap;  // ports in state 4 or 5
    utlTimerT helloTimer;
    utlTimerT tcnTimer;
    utlTimerT topologyChangeTimer;
    utlTimerT fastFlushTimer;
    utlTimerT arpFlushTimer;  // tick queue 3
    stpCountersT counters;
    uint32_t status;  // STP_STATUS_*
    uint32_t stpIndex;
    uint16_t receivedMessageAge;  // 1/256 s, of the root port's last configuration BPDU
    uint32_t ownerModule;
    uint8_t flushVlans[STP_VLAN_BITMAP_SIZE];
};

// ---------------------------------------------------------------- tables and start-up

// The instances by STP index; null where none.
extern stpInstanceT *stpInstanceTable_g[STP_INSTANCE_MAX];
// Every instance in creation order, matched by name ignoring case.
extern utlListT stpInstanceList_g;
extern stpInstanceT *stpDefaultInstance_g;
// The switch layer's STP-limit setting as it was at start-up.
extern uint32_t stpLimitEnabled_g;

// The module initialiser: the default instance holding every port in state 5.
void stpInit();
// A new instance, disabled, 802.1D, no VLANs, the lowest free STP index;
// the caller appends it to the instance list (stpInstanceListAppend).
stpInstanceT *stpInstanceCreate(const char *name, uint32_t ownerModule);
void stpInstanceListAppend(stpInstanceT *instance);
void stpInstanceListRemove(stpInstanceT *instance);
// The instance after `instance` in creation order; the first for null; null after the last.
stpInstanceT *stpInstanceNext(const stpInstanceT *instance);
uint32_t stpInstanceCount();
// The lowest free STP index, marked used (assertion when none); frees one; 1 when all 256 are used.
uint32_t stpIndexAllocate();
void stpIndexFree(uint32_t index);
uint32_t stpIndexAllUsed();
// Initialises an instance with its defaults (STP_INIT_*).
void stpInstanceInitialise(stpInstanceT *instance, uint32_t kind);

// ---------------------------------------------------------------- lookups

stpInstanceT *stpInstanceFindByName(const char *name);
stpInstanceT *stpInstanceFindByIndex(uint32_t index);
// The instance whose VLAN list holds the VID, or null.
stpInstanceT *stpInstanceFindByVid(uint32_t vid);
stpPortT *stpInstancePortGet(const stpInstanceT *instance, absPortNumT port);
// The first (first 1) or next instance holding the port in list order;
// null after the last. `cursor` carries the walk.
stpInstanceT *stpPortNextInstance(absPortNumT port, const stpInstanceT *after);
// The first instance holding the port and its record there; null when none.
stpInstanceT *stpPortFirstInstance(absPortNumT port, stpPortT **record);
// The number of the instance's VLANs that hold the port.
uint32_t stpPortInstanceVlanCount(const stpInstanceT *instance, absPortNumT port);

// ---------------------------------------------------------------- ports, identifiers, costs

// Creates the port's record in the instance and enables or disables it by the instance's status.
stpPortT *stpPortAdd(stpInstanceT *instance, absPortNumT port);
// Releases the port's record from the instance.
void stpPortRecordFree(stpInstanceT *instance, absPortNumT port);
// The 802.1D state setter, with LACP's hold at Learning.
void stpPortStateSet(stpInstanceT *instance, absPortNumT port, uint32_t state);
void stpPortPrioritySet(stpInstanceT *instance, absPortNumT port, uint8_t priority);
void stpPortPriorityReset(stpInstanceT *instance, absPortNumT port);
// Stores the 802.1D path cost and re-evaluates the tree.
void stpPortPathCostSet(stpInstanceT *instance, absPortNumT port, uint32_t cost);
void stpBridgePrioritySet(stpInstanceT *instance, uint16_t priority);
// Stores the configured bridge times (both protocol copies); 0 keeps a value.
void stpBridgeTimesSet(stpInstanceT *instance, uint16_t maxAge, uint16_t helloTime, uint16_t forwardDelay);
// Takes the configured bridge times into use when this bridge is the root.
void stpBridgeTimesApply(stpInstanceT *instance);
// The identifiers from a priority: 802.1D and the rapid form.
uint16_t stpPortIdFromPriority(uint32_t displayNumber, uint8_t priority);
uint16_t stpRapidPortIdFromPriority(uint16_t rapidPortId, uint8_t priority);
uint16_t stpRapidBridgePriority(uint16_t priority);
// The default 802.1D cost of a port when it is created (by its ability) and for a speed
// (0 when the speed has none).
uint32_t stpDefaultPathCost(absPortNumT port);
uint32_t stpPathCostForSpeed(uint32_t speedMbps);
// Path cost conversions between the rapid and the 802.1D scales.
uint32_t stpPathCostRapidTo8021d(uint32_t cost);
uint32_t stpPathCost8021dToRapid(uint32_t cost);
// Display words of a state (802.1D and rapid) and its debug word.
const char *stpPortStateName(uint32_t state, uint32_t mode);
const char *stpPortStateDebugWord(uint32_t state);

// ---------------------------------------------------------------- instance management

// Destroys an instance (force 0 leaves an instance with VLANs); the caller removes it from the list.
void stpInstanceDestroy(stpInstanceT *instance, uint32_t force);
// Moves one VLAN from the default instance into the instance, and back.
void stpInstanceVlanJoin(stpInstanceT *instance, const vlanKeyT *key);
void stpInstanceVlanLeave(stpInstanceT *instance, const vlanKeyT *key);
// Enables a disabled instance, or re-enables the Disabled ports of an enabled one.
void stpInstanceEnable(stpInstanceT *instance, utlPrintHandleT out);
void stpInstanceDisable(stpInstanceT *instance);
// Re-initialises an instance, keeping disabled ports disabled.
void stpInstanceReset(stpInstanceT *instance);
// Every user instance destroyed, the default instance back to its defaults.
void stpPurge();
// Enables or disables spanning tree on ports of the named instance ("ALL":
// every instance holding them); 1 done, 0 refused with a message to `out`.
uint32_t stpPortsEnable(const char *name, const switchPortMapT *ports, utlPrintHandleT out);
uint32_t stpPortsDisable(const char *name, const switchPortMapT *ports, utlPrintHandleT out);
// 1 when an instance of this module is enabled.
uint32_t stpAnyInstanceEnabled();
// 1 while an instance is in a topology change (the address ageing is then fast).
uint32_t stpTopologyChangeActiveGet();

// ---------------------------------------------------------------- BPDUs

// The receive entry of every tagged frame to 01-80-C2-00-00-00 with LLC
// 42-42; takes the packet.
void stpBpduReceive(switchPktT *packet, absPortNumT port);
// Fills the 21-byte header of a BPDU for the port; 0 when no VID is found.
uint32_t stpBpduFrameBuild(const stpInstanceT *instance, uint8_t *header, absPortNumT port, uint32_t bodyLength,
                           uint32_t *untagged);

// ---------------------------------------------------------------- services

uint32_t stpPortStateGet(uint32_t stpIndex, absPortNumT port);
void stpForwardingMapUpdate(uint32_t stpIndex, absPortNumT port, uint32_t add);
// 1 when the instance is disabled or the port is in state 0, 4 or 5 there.
uint32_t stpPortForwardingGet(uint32_t stpIndex, uint32_t vid, absPortNumT port);
// ANDs the map with the forwarding map of the VID's enabled instance; 0 when the VID has no instance.
uint32_t stpVlanForwardingPortMapApply(uint32_t vid, switchPortMapT *map);
uint32_t stpVlanPortForwarding(uint32_t vid, absPortNumT port);
uint32_t stpPortCanForwardByName(const char *name, absPortNumT port);
uint32_t stpInstanceEnabledGet(uint32_t stpIndex);
// 1 with the index (or name, STP_NAME_SIZE bytes) of the first (first 1) or
// next instance holding the port; 0 after the last.
uint32_t stpPortStpIndexGet(absPortNumT port, uint32_t first, uint32_t *index);
uint32_t stpPortStpNameGet(absPortNumT port, uint32_t first, char *name);
// The first instance holding the port, or null.
stpInstanceT *stpPortFirstInstanceGet(absPortNumT port);
uint32_t stpPortMemberByName(const char *name, absPortNumT port);
uint32_t stpPortActiveAnywhere(absPortNumT port);
uint32_t stpPortHighestState(absPortNumT port);
// The highest state of the port over every instance that holds it: the
// spanning-tree instances, or the MSTP trees while MSTP runs; 0 when none holds it.
uint32_t stpPortStateMaxGet(absPortNumT port);
// 1 when some instance holding the port is disabled or has it in state 3, 4 or 5 (it may learn).
uint32_t stpPortActiveGet(absPortNumT port);
uint32_t stpVlanStpIndexGet(uint32_t vid);
// The STP index a new VLAN gets: the default instance's.
uint32_t stpVlanDefaultStpIndexGet(uint32_t vid);
// The name of the index's instance into STP_NAME_SIZE bytes; "None" when none.
void stpIndexNameGet(uint32_t stpIndex, char *name);
uint32_t stpInstanceIndexByName(const char *name);
uint32_t stpInstanceExists(const char *name);
uint32_t stpNoInstanceEnabled();
// MSTP's enable withdraws every instance's GVRP application and VLAN
// registrations; its disable gives every instance its VLANs back in the VLAN
// layer, the switch chips (member ports forwarding) and GVRP.
void stpGarpDetach();
void stpVlansToHardware();
uint32_t stpVlanInEnabledInstance(uint32_t vid);
// 1 when the ports are in the same first instance with equal priority and path-cost settings.
uint32_t stpPortMapSettingsMatch(const switchPortMapT *ports);
// 0 with "NAME " of the first enabled instance ("M" under MSTP); 1 with an empty buffer.
uint32_t stpBpduForwardingBlockerGet(char *buffer, uint32_t size);
uint32_t stpInstanceHasAuthPort(const stpInstanceT *instance);

// ---------------------------------------------------------------- events

// 802.1D enable and disable of one port (bridge MIB, trunks, commands).
void stpEnablePort(stpInstanceT *instance, absPortNumT port);
void stpDisablePort(stpInstanceT *instance, absPortNumT port);
void stpPortDisableByCommand(stpInstanceT *instance, absPortNumT port);
// The chip layer's link and speed changes.
void stpPortLinkStateChanged(absPortNumT port, uint32_t up);
void stpPortPathCostUpdate(absPortNumT port, uint32_t speedMbps);
// A trunk member is (1) or is not (0) its trunk's master; a port left trunking.
void stpTrunkingUpdatePort(absPortNumT port, uint32_t master);
void stpTrunkingDeletePort(absPortNumT port);
// 1 with the port a non-master member's BPDU is processed on.
uint32_t stpReceivedBpduTrunkingCheck(const stpInstanceT *instance, absPortNumT port, absPortNumT *master);
// Floods a BPDU to the other members of its VLAN while BPDU forwarding is on; the caller frees it.
void stpForwardRxPkt(switchPktT *packet, absPortNumT port);
// The VLAN layer's VLAN and port events.
void stpVlanCreated(const vlanRecordT *vlan);
void stpVlanDestroyed(const char *instanceName, const vlanKeyT *key);
void stpVlanPortsJoin(const char *vlanName, const char *instanceName, const switchPortMapT *ports, uint32_t count);
void stpVlanPortsLeave(const char *vlanName, const char *instanceName, const switchPortMapT *ports);
void stpVlanMove(uint32_t vid, const char *instanceName, const switchPortMapT *ports, uint32_t join);
uint32_t stpVlanAddByName(const char *instanceName, const vlanKeyT *key);
// Moves ports of a VLAN that changes instance.
void stpMovePorts(stpInstanceT *destination, stpInstanceT *source, const switchPortMapT *ports, uint32_t vid,
                  uint32_t notifyGarp, uint32_t create);
// Debug settings of the ports whose output went to a closed session are reset.
void stpDebugHandleClosed(utlPrintHandleT handle);
// A switch instance came up: its ports join the default instance.
void stpSwitchInstancePortsAdd(uint32_t switchInstance);

// ---------------------------------------------------------------- configuration and GUI

// The configuration writer (module table slot 2): pass 0 all, 1 the
// instances' general parts, 2 their port parts and the stored port lines.
void stpConfigWrite(uint16_t handle, uint8_t pass);

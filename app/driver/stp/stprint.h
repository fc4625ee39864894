// The rapid spanning tree's machines and the calls they make on each other:
// machine and state codes, the scheduler, the port control operations, the
// Port Information and Port Protocol Migration machines, the role, state,
// topology change and transmit machines (their debug lines and names are
// in stpdebug.h).
// The variables they work on are the stpRapidPortT and stpRapidBridgeT
// records of stp.h.
#pragma once

#include "stp.h"

// ---------------------------------------------------------------- machines and states

// Machine numbers; a state code is machine number * 256 + state number, and
// state number 0 ("none") means the machine has not run.
inline constexpr uint32_t STPR_PIM = 1;
inline constexpr uint32_t STPR_PRS = 2;
inline constexpr uint32_t STPR_PRT = 3;
inline constexpr uint32_t STPR_PST = 4;
inline constexpr uint32_t STPR_TCM = 5;
inline constexpr uint32_t STPR_PPM = 6;
inline constexpr uint32_t STPR_PTX = 7;
inline constexpr uint32_t STPR_BDT = 8;
inline constexpr uint32_t STPR_MACHINES = 8;
constexpr uint32_t stprStateCode(uint32_t machine, uint32_t state)
{
    return machine * 256 + state;
}
constexpr uint32_t stprStateMachine(uint32_t code)
{
    return code / 256;
}
constexpr uint32_t stprStateNumber(uint32_t code)
{
    return code % 256;
}
inline constexpr uint32_t STPR_STATE_NONE = 0;  // state number 0 of any machine

// The scheduler's machine bits, run in this order (highest first).
inline constexpr uint32_t STPR_BIT_PIM = 0x40;
inline constexpr uint32_t STPR_BIT_PRS = 0x20;
inline constexpr uint32_t STPR_BIT_PRT = 0x10;
inline constexpr uint32_t STPR_BIT_PST = 0x08;
inline constexpr uint32_t STPR_BIT_TCM = 0x04;
inline constexpr uint32_t STPR_BIT_PPM = 0x02;
inline constexpr uint32_t STPR_BIT_PTX = 0x01;
inline constexpr uint32_t STPR_BITS_PORT = 0x5F;   // every port machine
inline constexpr uint32_t STPR_BITS_LIMIT = 0x80;  // bits from here on are a fault

// Port Information.
inline constexpr uint32_t STPR_PIM_DISABLED = stprStateCode(STPR_PIM, 1);
inline constexpr uint32_t STPR_PIM_AGED = stprStateCode(STPR_PIM, 2);
inline constexpr uint32_t STPR_PIM_UPDATE = stprStateCode(STPR_PIM, 3);
inline constexpr uint32_t STPR_PIM_CURRENT = stprStateCode(STPR_PIM, 4);
inline constexpr uint32_t STPR_PIM_SUPERIOR = stprStateCode(STPR_PIM, 5);
inline constexpr uint32_t STPR_PIM_REPEAT = stprStateCode(STPR_PIM, 6);
inline constexpr uint32_t STPR_PIM_AGREEMENT = stprStateCode(STPR_PIM, 7);
inline constexpr uint32_t STPR_PIM_RECEIVE = stprStateCode(STPR_PIM, 8);
// Port Role Selection.
inline constexpr uint32_t STPR_PRS_INIT_BRIDGE = stprStateCode(STPR_PRS, 1);
inline constexpr uint32_t STPR_PRS_ROLE_SELECTION = stprStateCode(STPR_PRS, 2);
// Port Role Transitions.
inline constexpr uint32_t STPR_PRT_INIT_PORT = stprStateCode(STPR_PRT, 1);
inline constexpr uint32_t STPR_PRT_BLOCK_PORT = stprStateCode(STPR_PRT, 2);
inline constexpr uint32_t STPR_PRT_BACKUP_PORT = stprStateCode(STPR_PRT, 3);
inline constexpr uint32_t STPR_PRT_BLOCKED_PORT = stprStateCode(STPR_PRT, 4);
inline constexpr uint32_t STPR_PRT_ROOT_PROPOSED = stprStateCode(STPR_PRT, 5);
inline constexpr uint32_t STPR_PRT_ROOT_AGREED = stprStateCode(STPR_PRT, 6);
inline constexpr uint32_t STPR_PRT_REROOT = stprStateCode(STPR_PRT, 7);
inline constexpr uint32_t STPR_PRT_ROOT_FORWARD = stprStateCode(STPR_PRT, 8);
inline constexpr uint32_t STPR_PRT_ROOT_LEARN = stprStateCode(STPR_PRT, 9);
inline constexpr uint32_t STPR_PRT_REROOTED = stprStateCode(STPR_PRT, 10);
inline constexpr uint32_t STPR_PRT_ROOT_PORT = stprStateCode(STPR_PRT, 11);
inline constexpr uint32_t STPR_PRT_DESIGNATED_PROPOSE = stprStateCode(STPR_PRT, 12);
inline constexpr uint32_t STPR_PRT_DESIGNATED_SYNCED = stprStateCode(STPR_PRT, 13);
inline constexpr uint32_t STPR_PRT_DESIGNATED_RETIRED = stprStateCode(STPR_PRT, 14);
inline constexpr uint32_t STPR_PRT_DESIGNATED_FORWARD = stprStateCode(STPR_PRT, 15);
inline constexpr uint32_t STPR_PRT_DESIGNATED_LEARN = stprStateCode(STPR_PRT, 16);
inline constexpr uint32_t STPR_PRT_DESIGNATED_LISTEN = stprStateCode(STPR_PRT, 17);
inline constexpr uint32_t STPR_PRT_DESIGNATED_PORT = stprStateCode(STPR_PRT, 18);
// Port State Transition.
inline constexpr uint32_t STPR_PST_DISCARDING = stprStateCode(STPR_PST, 1);
inline constexpr uint32_t STPR_PST_LEARNING = stprStateCode(STPR_PST, 2);
inline constexpr uint32_t STPR_PST_FORWARDING = stprStateCode(STPR_PST, 3);
// Topology Change.
inline constexpr uint32_t STPR_TCM_INIT = stprStateCode(STPR_TCM, 1);
inline constexpr uint32_t STPR_TCM_INACTIVE = stprStateCode(STPR_TCM, 2);
inline constexpr uint32_t STPR_TCM_DETECTED = stprStateCode(STPR_TCM, 3);
inline constexpr uint32_t STPR_TCM_NOTIFIED_TCN = stprStateCode(STPR_TCM, 4);
inline constexpr uint32_t STPR_TCM_NOTIFIED_TC = stprStateCode(STPR_TCM, 5);
inline constexpr uint32_t STPR_TCM_PROPAGATING = stprStateCode(STPR_TCM, 6);
inline constexpr uint32_t STPR_TCM_ACKNOWLEDGED = stprStateCode(STPR_TCM, 7);
inline constexpr uint32_t STPR_TCM_ACTIVE = stprStateCode(STPR_TCM, 8);
// Port Protocol Migration.
inline constexpr uint32_t STPR_PPM_INIT = stprStateCode(STPR_PPM, 1);
inline constexpr uint32_t STPR_PPM_SEND_RSTP = stprStateCode(STPR_PPM, 2);
inline constexpr uint32_t STPR_PPM_SENDING_RSTP = stprStateCode(STPR_PPM, 3);
inline constexpr uint32_t STPR_PPM_SEND_STP = stprStateCode(STPR_PPM, 4);
inline constexpr uint32_t STPR_PPM_SENDING_STP = stprStateCode(STPR_PPM, 5);
// Port Transmit.
inline constexpr uint32_t STPR_PTX_INIT = stprStateCode(STPR_PTX, 1);
inline constexpr uint32_t STPR_PTX_PERIODIC = stprStateCode(STPR_PTX, 2);
inline constexpr uint32_t STPR_PTX_CONFIG = stprStateCode(STPR_PTX, 3);
inline constexpr uint32_t STPR_PTX_TCN = stprStateCode(STPR_PTX, 4);
inline constexpr uint32_t STPR_PTX_RSTP = stprStateCode(STPR_PTX, 5);
inline constexpr uint32_t STPR_PTX_IDLE = stprStateCode(STPR_PTX, 6);
// Bridge detection.
inline constexpr uint32_t STPR_BDT_INIT = stprStateCode(STPR_BDT, 1);
inline constexpr uint32_t STPR_BDT_BPDU_SEEN = stprStateCode(STPR_BDT, 2);

// `infoIs`.
inline constexpr uint32_t STPR_INFO_RECEIVED = 1;
inline constexpr uint32_t STPR_INFO_MINE = 2;
inline constexpr uint32_t STPR_INFO_AGED = 3;
inline constexpr uint32_t STPR_INFO_DISABLED = 4;
// `rcvdMsg`: the received-information check.
inline constexpr uint32_t STPR_MSG_SUPERIOR_DESIGNATED = 1;
inline constexpr uint32_t STPR_MSG_REPEATED_DESIGNATED = 2;
inline constexpr uint32_t STPR_MSG_ROOT_AGREEMENT = 3;
inline constexpr uint32_t STPR_MSG_OTHER = 4;
// Port roles (`role`, `selectedRole`).
inline constexpr uint32_t STPR_ROLE_DISABLED = 1;
inline constexpr uint32_t STPR_ROLE_ROOT = 2;
inline constexpr uint32_t STPR_ROLE_DESIGNATED = 3;
inline constexpr uint32_t STPR_ROLE_ALTERNATE = 4;
inline constexpr uint32_t STPR_ROLE_BACKUP = 5;

// RST BPDU flags.
inline constexpr uint8_t STPR_FLAG_TC = 0x01;
inline constexpr uint8_t STPR_FLAG_PROPOSAL = 0x02;
inline constexpr uint8_t STPR_FLAG_ROLE_MASK = 0x0C;
inline constexpr uint8_t STPR_FLAG_ROLE_ALTERNATE = 0x04;  // alternate or backup
inline constexpr uint8_t STPR_FLAG_ROLE_ROOT = 0x08;
inline constexpr uint8_t STPR_FLAG_ROLE_DESIGNATED = 0x0C;
inline constexpr uint8_t STPR_FLAG_LEARNING = 0x10;
inline constexpr uint8_t STPR_FLAG_FORWARDING = 0x20;
inline constexpr uint8_t STPR_FLAG_AGREEMENT = 0x40;
inline constexpr uint8_t STPR_FLAG_TC_ACK = 0x80;
// BPDU types and the protocol version of RST BPDUs.
inline constexpr uint8_t STPR_TYPE_CONFIG = 0x00;
inline constexpr uint8_t STPR_TYPE_RST = 0x02;
inline constexpr uint8_t STPR_TYPE_TCN = 0x80;
inline constexpr uint8_t STPR_VERSION_RSTP = 2;
inline constexpr uint32_t STPR_TX_HOLD_COUNT = 3;  // BPDUs per port per second
inline constexpr uint32_t STPR_MIGRATE_TIME = 3;   // seconds of `mdelayWhile`

// Classification codes of a BPDU received in rapid mode: 1 to 5 are
// processed, the others counted as invalid and dropped.
inline constexpr uint32_t STPR_RX_TCN = 1;
inline constexpr uint32_t STPR_RX_CONFIG = 2;
inline constexpr uint32_t STPR_RX_RST_TC = 3;
inline constexpr uint32_t STPR_RX_CONFIG_TC = 4;
inline constexpr uint32_t STPR_RX_RST = 5;
inline constexpr uint32_t STPR_RX_BAD_PROTOCOL = 6;
inline constexpr uint32_t STPR_RX_SHORT_TCN = 7;
inline constexpr uint32_t STPR_RX_SHORT_CONFIG = 8;
inline constexpr uint32_t STPR_RX_SHORT_RST = 9;
inline constexpr uint32_t STPR_RX_BAD_TYPE = 10;
inline constexpr uint32_t STPR_RX_BAD_VERSION = 11;
inline constexpr uint32_t STPR_RX_LOOPBACK_CONFIG = 12;
inline constexpr uint32_t STPR_RX_LOOPBACK_RST = 13;

// Body offsets of the fields the machines read.
inline constexpr uint32_t STPR_BPDU_VERSION = 2;
inline constexpr uint32_t STPR_BPDU_TYPE = 3;
inline constexpr uint32_t STPR_BPDU_FLAGS = 4;
inline constexpr uint32_t STPR_BPDU_ROOT_ID = 5;
inline constexpr uint32_t STPR_BPDU_ROOT_PATH_COST = 13;
inline constexpr uint32_t STPR_BPDU_BRIDGE_ID = 17;
inline constexpr uint32_t STPR_BPDU_PORT_ID = 25;
inline constexpr uint32_t STPR_BPDU_MESSAGE_AGE = 27;
inline constexpr uint32_t STPR_BPDU_MAX_AGE = 29;
inline constexpr uint32_t STPR_BPDU_HELLO_TIME = 31;
inline constexpr uint32_t STPR_BPDU_FORWARD_DELAY = 33;
inline constexpr uint32_t STPR_BPDU_VERSION1_LENGTH = 35;

// One machine as the scheduler runs it: its number, the state it enters
// under BEGIN, its enter function (the state's actions; returns scheduler
// bits) and its next-state function (the state to enter, or none).
struct stprMachineT {
    uint32_t number;
    uint32_t initialState;
    uint32_t (*enter)(stpInstanceT *instance, stpPortT *record, uint32_t state);
    uint32_t (*next)(const stpInstanceT *instance, const stpPortT *record);
};
// Runs one machine of a port: under BEGIN it enters the initial state; else
// it steps until no transition applies. Returns the bits the states asked for.
uint32_t stprMachineStep(stpInstanceT *instance, stpPortT *record, const stprMachineT &machine);

// ---------------------------------------------------------------- scheduler and port control

// Runs the machines named by the bits on the port (bits exactly STPR_BIT_PRS
// with no port record needed: role selection alone, then what it asks of
// every port).
void stprMachinesRun(stpInstanceT *instance, absPortNumT port, uint32_t bits);
// stprMachinesRun on every port of the instance but exceptPort (STP_PORTS_MAX: none excepted).
void stprMachinesRunAllPorts(stpInstanceT *instance, uint32_t bits, absPortNumT exceptPort);
// The configured bridge times as RSTP times (message age 0).
stprTimesT stprBridgeTimesGet(const stpInstanceT *instance);
// 1 when the root priority vector names this bridge as the root.
uint32_t stprInstanceIsRoot(const stpInstanceT *instance);
// While the instance is enabled: reselect on every port and role selection run.
void stprReselectAll(stpInstanceT *instance);
// While the instance is enabled: mcheck on every port and its migration machine run.
void stprMcheckAll(stpInstanceT *instance);
// The port's record, or null; `check` 1 makes a missing record an assertion.
stpPortT *stprPortRecordGet(const stpInstanceT *instance, absPortNumT port, uint32_t check);

// Port enable: the common part (0 without a record), one port, a map of ports.
uint32_t stprEnablePortCommon(stpInstanceT *instance, absPortNumT port);
void stprEnablePort(stpInstanceT *instance, absPortNumT port);
void stprEnablePortByPortMap(stpInstanceT *instance, const switchPortMapT *ports);
// Starts a port's machines under BEGIN (start 1), or runs role selection (port STP_PORTS_MAX, start 0).
void stprPortMachinesStart(stpInstanceT *instance, absPortNumT port, uint32_t start);
void stprDisablePort(stpInstanceT *instance, absPortNumT port, uint32_t byCommand);
void stprDisableInstance(stpInstanceT *instance);
// RSTP initialisation of an instance (STP_INIT_*), in place of the 802.1D one in rapid mode.
void stprInitialisation(stpInstanceT *instance, uint32_t kind);
void stprPortInitialise(stpInstanceT *instance, absPortNumT port);
// Keep the RSTP values ready while the instance runs 802.1D.
void stprPortVarsRefresh(stpInstanceT *instance, absPortNumT port);
void stprBridgeVarsRefresh(stpInstanceT *instance, uint32_t kind);
// The bridge identifier takes the RSTP bridge priority: an enabled instance
// reselects from its new bridge vector, a disabled one shows it as root.
void stprBridgeIdSet(stpInstanceT *instance);
// The port's designated and port information as this bridge's own (as
// root, with the bridge's times): what a port holds before its machines run.
void stprPortDesignatedOwn(const stpInstanceT *instance, stpPortT *record);
// The switch layer's link change of a port of an enabled rapid instance.
void stprPortLinkStateChanged(stpInstanceT *instance, absPortNumT port, uint32_t up);
// The rapid receive path of a BPDU whose body starts at bodyOffset of the
// packet's `received` frame bytes (the CRC not counted): classifies,
// counts and runs the machines of `port`; frees the packet.
void stprBpduRx(switchPktT *packet, stpInstanceT *instance, absPortNumT port, uint32_t bodyOffset, uint32_t received);
// The classification (STPR_RX_*) of a received body of `available` bytes
// whose 802.3 length field is lengthField; frame gives the source MAC. The
// first own BPDU sets the port's loopback-seen flag.
uint32_t stprBpduClassify(const stpInstanceT *instance, stpPortT *record, const uint8_t *frame, const uint8_t *body,
                          uint32_t available, uint32_t lengthField);
// Counts a classified BPDU in the instance's counters.
void stprBpduCount(stpInstanceT *instance, uint32_t code);
// The one-second tick of a port; argument (STP index << 16) | port.
void stprTickExpiry(uintptr_t argument);
// Switches the protocol mode (STP_MODE_*), of a disabled or an enabled instance.
void stprModeSet(stpInstanceT *instance, uint32_t mode);
// Sets the force version (STP_RSTP_TYPE_*; others are ignored); MCheck message to `out`.
void stprForceVersionSet(stpInstanceT *instance, uint32_t version, utlPrintHandleT out);
// Path costs: the rapid cost (reselects), the 802.1D cost from the speed
// (clears the user flag), and the rapid default for the port's speed.
void stprPortPathCostSet(stpInstanceT *instance, absPortNumT port, uint32_t cost);
void stprPortPathCostFromSpeed(stpInstanceT *instance, absPortNumT port);
uint32_t stprDefaultPathCostGet(absPortNumT port);
// The speed update of a port's costs; `both` also updates the 802.1D cost.
void stprPortPathCostSpeedUpdate(stpPortT *record, uint32_t speedMbps, uint32_t both);
// The port identifiers from a priority in rapid mode.
void stprPortIdSet(stpInstanceT *instance, absPortNumT port, uint8_t priority);
// operPointToPointMAC from the setting, the trunk and the duplex.
void stprPointToPointUpdate(stpInstanceT *instance, absPortNumT port);
// One bridge-detection step (operational edge).
void stprBdtRun(stpInstanceT *instance, stpPortT *record);

// ---------------------------------------------------------------- Port Information, Port Protocol Migration

uint32_t stprPimEnter(stpInstanceT *instance, stpPortT *record, uint32_t state);
uint32_t stprPimNext(const stpInstanceT *instance, const stpPortT *record);
uint32_t stprPimRun(stpInstanceT *instance, stpPortT *record);
uint32_t stprPpmEnter(stpInstanceT *instance, stpPortT *record, uint32_t state);
uint32_t stprPpmNext(const stpInstanceT *instance, const stpPortT *record);
uint32_t stprPpmRun(stpInstanceT *instance, stpPortT *record);
// The received-information check of the BPDU being processed (STPR_MSG_*).
uint32_t stprRcvInfo(stpPortT *record);
// Priority vectors compared on root, root path cost, designated bridge and
// designated port: < 0 when a is better, 0 equal, > 0 worse.
int32_t stprVectorCompare(const stprVectorT &a, const stprVectorT &b);
// The same comparison going on to the bridge port identifier.
int32_t stprVectorCompareFull(const stprVectorT &a, const stprVectorT &b);
uint32_t stprMsgTimesEqual(const stpPortT *record);
uint32_t stprRecordProposed(const stpPortT *record);
void stprUpdtBpduVersion(const stpInstanceT *instance, stpPortT *record);
void stprUpdtRcvdTcFlags(stpPortT *record);
void stprUpdtRcvdInfoWhile(stpPortT *record);
// max age / 16 rounded to the nearest second, at least 1.
uint16_t stprMessageAgeIncrement(uint16_t maxAge);

// ---------------------------------------------------------------- role selection, transitions, states, topology change, transmit

uint32_t stprPrsEnter(stpInstanceT *instance, uint32_t state);
uint32_t stprPrsNext(const stpInstanceT *instance);
// Runs role selection; returns the bits to run on every port.
uint32_t stprPrsRun(stpInstanceT *instance);
uint32_t stprPrtEnter(stpInstanceT *instance, stpPortT *record, uint32_t state);
uint32_t stprPrtNext(const stpInstanceT *instance, const stpPortT *record);
uint32_t stprPrtRun(stpInstanceT *instance, stpPortT *record);
// The role change that moves PRT before each step; returns its bits.
uint32_t stprPrtRoleChange(stpInstanceT *instance, stpPortT *record);
uint32_t stprPstEnter(stpInstanceT *instance, stpPortT *record, uint32_t state);
uint32_t stprPstNext(const stpInstanceT *instance, const stpPortT *record);
uint32_t stprPstRun(stpInstanceT *instance, stpPortT *record);
uint32_t stprTcmEnter(stpInstanceT *instance, stpPortT *record, uint32_t state);
uint32_t stprTcmNext(const stpInstanceT *instance, const stpPortT *record);
uint32_t stprTcmRun(stpInstanceT *instance, stpPortT *record);
uint32_t stprPtxEnter(stpInstanceT *instance, stpPortT *record, uint32_t state);
uint32_t stprPtxNext(const stpInstanceT *instance, const stpPortT *record);
uint32_t stprPtxRun(stpInstanceT *instance, stpPortT *record);
// The RSTP state setter (hardware, GARP, forwarding map, own-BPDU protection).
void stprPortStateSet(stpInstanceT *instance, absPortNumT port, uint32_t state);
// The setter's forms for the states the port machines ask for: discarding
// (Listening for a Root or Designated port, else Blocking), learning (no
// LACP hold) and forwarding.
void stprPortStateSetDiscarding(stpInstanceT *instance, absPortNumT port);
void stprPortStateSetLearning(stpInstanceT *instance, absPortNumT port);
void stprPortStateSetForwarding(stpInstanceT *instance, absPortNumT port);
// Role selection's update of the root priority vector, root port and every port's selected role.
void stprUpdtRolesBridge(stpInstanceT *instance);
// 1 when every other port of the instance is synced; when the port alone still runs rrWhile.
bool stprAllSynced(const stpInstanceT *instance, absPortNumT port);
bool stprReRooted(const stpInstanceT *instance, absPortNumT port);
// sync, reRoot on every port of the instance.
void stprSetSyncBridge(stpInstanceT *instance);
void stprSetReRootBridge(stpInstanceT *instance);
// tcProp on every port but `except`, whose topology change machines then run.
void stprSetTcPropBridge(stpInstanceT *instance, absPortNumT except);
// Starts the port's tcWhile (counting a new topology change), or stops it.
void stprNewTcWhile(stpInstanceT *instance, stpPortT *record);
void stprTcWhileStop(stpInstanceT *instance, stpPortT *record);
// Deletes the addresses learnt on the port (and on its trunk group).
void stprFlush(absPortNumT port);
// The BPDUs of the transmit machine; each counts in txCount.
void stprTxConfig(stpInstanceT *instance, stpPortT *record);
void stprTxTcn(stpInstanceT *instance, stpPortT *record);
void stprTxRstp(stpInstanceT *instance, stpPortT *record);
// Fills the 36-byte RST BPDU body of the port; returns its length.
uint32_t stprRstBpduBuild(const stpInstanceT *instance, const stpPortT *record, uint8_t *body);

// ---------------------------------------------------------------- edge

// After the edge setting changed: operEdge takes adminEdgePort unless a BPDU was seen.
void stprEdgeReevaluate(stpInstanceT *instance, absPortNumT port);

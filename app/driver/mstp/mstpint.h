// MSTP's records and the operations that read and change them: the bridge,
// the CIST and its MSTIs, the per-port and per-tree-port records, the VID to
// MSTI map with its digest trigger, the start-up and the configuration model
// that commands, displays and the protocol machines go through.
// A tree is named by its tree id everywhere: 0 the CIST, 1..4094 an MSTI.
#pragma once

#include <cstdint>

#include "mstp.h"
#include "swi.h"
#include "utlfree.h"
#include "utllist.h"
#include "utltimer.h"

// ---------------------------------------------------------------- limits

inline constexpr uint32_t MSTP_PORTS_MAX = 64;      // per-port arrays, ports 0..63
inline constexpr uint32_t MSTP_MSTI_MAX = 64;       // MSTIs at most
inline constexpr uint32_t MSTP_VID_MIN = 1;         // VIDs of the map
inline constexpr uint32_t MSTP_VID_MAX = 4094;
inline constexpr uint32_t MSTP_VLAN_MAP_SIZE = 4096;
inline constexpr uint32_t MSTP_ALL_TREES = 0xFFF;   // every tree, for change requests
inline constexpr uint16_t MSTP_ROOT_PORT_NONE = 0xFFFF;  // a tree without a root port
inline constexpr uint32_t MSTP_CONFIG_NAME_SIZE = 32;
inline constexpr uint32_t MSTP_DIGEST_SIZE = 16;
inline constexpr uint32_t MSTP_COUNTERS = 13;
inline constexpr utlPrintHandleT MSTP_CONSOLE = 16;

// ---------------------------------------------------------------- defaults

inline constexpr uint16_t MSTP_DEFAULT_BRIDGE_PRIORITY = 0x8000;
inline constexpr uint8_t MSTP_DEFAULT_PORT_PRIORITY = 128;
inline constexpr uint16_t MSTP_DEFAULT_MESSAGE_AGE = 0;
inline constexpr uint16_t MSTP_DEFAULT_MAX_AGE = 20;
inline constexpr uint16_t MSTP_DEFAULT_FORWARD_DELAY = 15;
inline constexpr uint16_t MSTP_DEFAULT_HELLO_TIME = 2;
inline constexpr uint16_t MSTP_DEFAULT_MAX_HOPS = 20;
inline constexpr uint32_t MSTP_DEFAULT_FORCE_VERSION = 3;
inline constexpr uint32_t MSTP_TX_HOLD_COUNT = 3;   // BPDUs per port per second

// Force versions.
inline constexpr uint32_t MSTP_FORCE_STP = 0;
inline constexpr uint32_t MSTP_FORCE_RSTP = 2;
inline constexpr uint32_t MSTP_FORCE_MSTP = 3;

// Path costs by port speed.
inline constexpr uint32_t MSTP_COST_100M = 200000;
inline constexpr uint32_t MSTP_COST_1G = 20000;
inline constexpr uint32_t MSTP_COST_10G = 2000;
inline constexpr uint32_t MSTP_COST_OTHER = 2000000;

// ---------------------------------------------------------------- codes

// Port roles (role, selectedRole).
inline constexpr uint32_t MSTP_ROLE_DISABLED = 0;
inline constexpr uint32_t MSTP_ROLE_ROOT = 1;
inline constexpr uint32_t MSTP_ROLE_DESIGNATED = 2;
inline constexpr uint32_t MSTP_ROLE_ALTERNATE = 3;
inline constexpr uint32_t MSTP_ROLE_BACKUP = 4;
inline constexpr uint32_t MSTP_ROLE_MASTER = 5;

// infoIs.
inline constexpr uint32_t MSTP_INFO_RECEIVED = 1;
inline constexpr uint32_t MSTP_INFO_MINE = 2;
inline constexpr uint32_t MSTP_INFO_AGED = 3;
inline constexpr uint32_t MSTP_INFO_DISABLED = 4;

// rcvdInfo, the result of rcvInfo.
inline constexpr uint32_t MSTP_RCVD_SUPERIOR_DESIGNATED = 1;
inline constexpr uint32_t MSTP_RCVD_REPEATED_DESIGNATED = 2;
inline constexpr uint32_t MSTP_RCVD_ROOT = 3;
inline constexpr uint32_t MSTP_RCVD_OTHER = 4;

// External states of a tree port, as other layers see them.
inline constexpr uint32_t MSTP_STATE_BLOCKING = 1;
inline constexpr uint32_t MSTP_STATE_LISTENING = 2;
inline constexpr uint32_t MSTP_STATE_LEARNING = 3;
inline constexpr uint32_t MSTP_STATE_FORWARDING = 4;
inline constexpr uint32_t MSTP_STATE_NON_MASTER = 5;  // forwarding non-master trunk member

// Disable reasons of a port and a tree port.
inline constexpr uint32_t MSTP_REASON_NON_MASTER = 0x01;
inline constexpr uint32_t MSTP_REASON_LINK_DOWN = 0x02;
inline constexpr uint32_t MSTP_REASON_USER = 0x04;  // per tree only

// Path cost flags of a tree port.
inline constexpr uint32_t MSTP_COST_INTERNAL_USER = 0x01;
inline constexpr uint32_t MSTP_COST_EXTERNAL_USER = 0x10;

// adminPointToPointMAC.
inline constexpr uint32_t MSTP_P2P_FALSE = 0;
inline constexpr uint32_t MSTP_P2P_TRUE = 1;
inline constexpr uint32_t MSTP_P2P_AUTO = 2;

// BPDU counters of a port.
inline constexpr uint32_t MSTP_CNT_RX_MST = 0;
inline constexpr uint32_t MSTP_CNT_RX_RST = 1;
inline constexpr uint32_t MSTP_CNT_RX_CONFIG = 2;  // Configuration or TCN
inline constexpr uint32_t MSTP_CNT_RX_INVALID = 3;
inline constexpr uint32_t MSTP_CNT_RX_ANY = 4;
inline constexpr uint32_t MSTP_CNT_TX_MST = 5;
inline constexpr uint32_t MSTP_CNT_TX_RST = 6;
inline constexpr uint32_t MSTP_CNT_TX_CONFIG = 7;  // Configuration or TCN
inline constexpr uint32_t MSTP_CNT_TX_ANY = 8;
inline constexpr uint32_t MSTP_CNT_RX_DISCARD = 9;
inline constexpr uint32_t MSTP_CNT_BAD_PROTOCOL = 10;
inline constexpr uint32_t MSTP_CNT_BAD_TYPE = 11;
inline constexpr uint32_t MSTP_CNT_TOO_SHORT = 12;

// Kinds of the vector and times accessors.
inline constexpr uint32_t MSTP_KIND_PORT = 0;
inline constexpr uint32_t MSTP_KIND_MESSAGE = 1;
inline constexpr uint32_t MSTP_KIND_DESIGNATED = 2;
inline constexpr uint32_t MSTP_KIND_BRIDGE = 3;
inline constexpr uint32_t MSTP_KIND_ROOT = 4;

// Debug modes and the state-machine mask of a debug block.
inline constexpr uint32_t MSTP_DEBUG_MSG = 1;
inline constexpr uint32_t MSTP_DEBUG_PKT = 2;
inline constexpr uint32_t MSTP_DEBUG_STATE = 4;
inline constexpr uint32_t MSTP_DEBUG_MASK_ALL = 511;

// Results of mstpMstiCreate.
inline constexpr uint32_t MSTP_CREATE_EXISTS = 0;
inline constexpr uint32_t MSTP_CREATE_OK = 1;
inline constexpr uint32_t MSTP_CREATE_LIMIT = 2;     // 64 MSTIs already
inline constexpr uint32_t MSTP_CREATE_NO_INDEX = 3;  // the STP index table is full
inline constexpr uint32_t MSTP_CREATE_BAD_ID = 4;    // not 1..4094

// ---------------------------------------------------------------- big-endian fields

inline uint16_t mstpGet16(const uint8_t *p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}
inline uint32_t mstpGet32(const uint8_t *p)
{
    return (static_cast<uint32_t>(mstpGet16(p)) << 16) | mstpGet16(p + 2);
}
inline void mstpPut16(uint8_t *p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v >> 8);
    p[1] = static_cast<uint8_t>(v);
}
inline void mstpPut32(uint8_t *p, uint32_t v)
{
    mstpPut16(p, v >> 16);
    mstpPut16(p + 2, v);
}

// ---------------------------------------------------------------- records

// Bridge identifier as on the wire: priority (top 4 bits used), then the MAC.
struct mstpBridgeIdT {
    uint8_t priority[2];
    uint8_t mac[6];
};

// A priority vector as on the wire (36 octets, big-endian); MSTI vectors
// leave the root identifier and external root path cost 0.
struct mstpPriorityVectorT {
    mstpBridgeIdT rootId;
    uint8_t externalRootPathCost[4];
    mstpBridgeIdT regionalRootId;
    uint8_t internalRootPathCost[4];
    mstpBridgeIdT designatedBridgeId;
    uint8_t designatedPortId[2];
    uint8_t receivingPortId[2];
};

// Times in seconds and hops.
struct mstpTimesT {
    uint16_t messageAge;
    uint16_t maxAge;
    uint16_t forwardDelay;
    uint16_t helloTime;
    uint16_t remainingHops;
};

// The MST configuration identifier, 51 octets sent as they are.
struct mstpConfigIdT {
    uint8_t formatSelector;
    char name[MSTP_CONFIG_NAME_SIZE];  // NUL-padded
    uint8_t revisionLevel[2];
    uint8_t digest[MSTP_DIGEST_SIZE];
};

struct mstpTopologyChangeT {
    uint32_t count;
    uint32_t current;     // a tcWhile of the tree runs
    uint32_t lastChange;  // uptime second of the last change
};

// The debug settings of a tree port; the timer's argument is the block.
struct mstpDebugBlockT {
    uint32_t modes;    // MSTP_DEBUG_*
    uint32_t mask;     // state-machine mask
    uint32_t output;   // output handle, 16 the console
    uint32_t timeout;  // seconds, 0 none
    utlTimerT timer;   // tick queue 1
};

// The per-tree variables of a tree port.
struct mstpTreePortVarsT {
    uint32_t pimState;
    uint32_t prtState;
    uint32_t pstState;
    uint32_t tcmState;
    uint32_t externalState;
    uint32_t portEnabled;
    uint32_t disableReasons;
    uint32_t forward;
    uint32_t forwarding;
    uint32_t infoIs;
    uint32_t learn;
    uint32_t learning;
    uint32_t proposed;
    uint32_t proposing;
    uint32_t rcvdTc;
    uint32_t reRoot;
    uint32_t reselect;
    uint32_t selected;
    uint32_t tcProp;
    uint32_t updtInfo;
    uint32_t fdWhile;
    uint32_t rbWhile;
    uint32_t rcvdInfoWhile;
    uint32_t rrWhile;
    uint32_t tcWhile;
    uint32_t agreed;
    uint16_t portId;
    uint32_t rcvdInfo;
    uint32_t role;
    uint32_t selectedRole;
    uint32_t sync;
    uint32_t synced;
    uint32_t agree;
    uint32_t rcvdMsg;
    uint32_t staticMember;
    mstpDebugBlockT debug;
};

// One per tree and port: the CIST ports hang off the bridge record, the
// MSTI ports off their MSTI.
struct mstpTreePortT {
    absPortNumT port;
    uint8_t portPriority;  // low 4 bits 0
    mstpPriorityVectorT designatedPriority;
    mstpTimesT designatedTimes;
    mstpPriorityVectorT messagePriority;
    mstpTimesT messageTimes;
    mstpPriorityVectorT portPriorityVector;
    mstpTimesT portTimes;
    uint32_t externalPathCost;  // CIST port only
    uint32_t master;            // MSTI port only: sent as the master flag
    uint32_t mastered;          // MSTI port only: the master flag received
    uint32_t internalPathCost;
    uint32_t pathCostFlags;     // MSTP_COST_*_USER
    mstpTreePortVarsT vars;
    // CIST port: protocol identifier (2), version, type (4 for MST), flags;
    // MSTI port: octet 0 holds the flags of the last MSTI message.
    uint8_t rcvdHeader[6];
};

// A tree: the CIST inside the bridge record, each MSTI a free-list buffer.
struct mstpTreeT {
    uint32_t prsState;
    uint32_t mstiId;  // 0 for the CIST
    uint32_t stpIndex;
    mstpBridgeIdT bridgeId;
    mstpPriorityVectorT bridgePriority;
    mstpTimesT bridgeTimes;
    uint16_t rootPortId;  // MSTP_ROOT_PORT_NONE without a root port
    mstpPriorityVectorT rootPriority;
    mstpTimesT rootTimes;
    mstpTopologyChangeT topologyChange;
    switchPortMapT forwardingMap;  // ports at external state 4 or 5
    mstpTreePortT *ports[MSTP_PORTS_MAX];  // MSTI only, by port number
};

// One per port: the port-wide machines and variables.
struct mstpPortT {
    uint32_t prxState;
    uint32_t ppmState;
    uint32_t ptxState;
    uint32_t bdtState;
    absPortNumT port;
    utlTimerT portTimer;  // once a second on mstpTimerQueue_g
    uint32_t txCount;
    uint32_t operEdge;
    uint32_t adminEdge;
    uint32_t adminPointToPointMAC;
    uint32_t operPointToPointMAC;
    uint32_t portEnabled;
    uint32_t disableReasons;
    uint32_t infoInternal;
    uint32_t newInfo;
    uint32_t newInfoMsti;
    uint32_t rcvdInternal;
    uint32_t initPm;
    uint32_t rcvdBpdu;
    uint32_t rcvdRSTP;
    uint32_t rcvdSTP;
    uint32_t rcvdTcAck;
    uint32_t rcvdTcn;
    uint32_t sendRSTP;
    uint32_t tcAck;
    uint32_t mdelayWhile;
    uint32_t helloWhen;
    uint32_t mcheck;
    switchPktT *pendingBpdu;  // owned by the port until PRX frees it
    uint32_t counters[MSTP_COUNTERS];
};

struct mstpBridgeT {
    uint32_t enabled;
    uint32_t forceVersion;
    uint32_t begin;
    uint32_t transmitGate;
    uint32_t roleSelectionGate;
    mstpConfigIdT configId;
    uint32_t staticVlans;
    mstpTreeT cist;
    mstpTreePortT *cistPorts[MSTP_PORTS_MAX];
    utlListT mstiList;  // ascending MSTI id
    mstpPortT *ports[MSTP_PORTS_MAX];
    utlFreeListT portFree;
    utlFreeListT cistPortFree;
    utlFreeListT mstiFree;
    utlFreeListT mstiPortFree;
};

extern mstpBridgeT mstpBridge_g;
#define mstpMstiList_g (mstpBridge_g.mstiList)
// The MST configuration table: by VID, the MSTI id (0 the CIST), as stored
// in MST configuration digests (big-endian two-octet entries).
extern uint16_t mstpVlanMap_g[MSTP_VLAN_MAP_SIZE];
// Every port timer (tick queue 1, per-timer timeouts).
extern utlTimerQueueT mstpTimerQueue_g;

// ---------------------------------------------------------------- helpers

// The module's assertion, naming the source file stem and line.
[[noreturn]] void mstpAssertFail(const char *stem, uint32_t line);

// Octet-string comparison: 1 when a is better (lower), 2 when worse, 0 equal.
inline uint32_t mstpVectorCompare(const void *a, const void *b, uint32_t length)
{
    const auto *x = static_cast<const uint8_t *>(a);
    const auto *y = static_cast<const uint8_t *>(b);
    for (uint32_t i = 0; i < length; ++i) {
        if (x[i] != y[i])
            return x[i] < y[i] ? 1 : 2;
    }
    return 0;
}
// Port identifier: priority (top 4 bits) and port number + 1.
inline uint16_t mstpPortIdMake(uint8_t priority, absPortNumT port)
{
    return static_cast<uint16_t>(((priority & 0xF0u) << 8) | ((port + 1) & 0x0FFFu));
}
// The default path cost of a port running at the speed.
inline uint32_t mstpPathCostBySpeed(uint32_t speedMbps)
{
    switch (speedMbps) {
    case 100:
        return MSTP_COST_100M;
    case 1000:
        return MSTP_COST_1G;
    case 10000:
        return MSTP_COST_10G;
    default:
        return MSTP_COST_OTHER;
    }
}
// 1 for a port number with a record (scope 3 at start-up).
inline bool mstpPortValid(absPortNumT port)
{
    return port < MSTP_PORTS_MAX && mstpBridge_g.ports[port] != nullptr;
}

// ---------------------------------------------------------------- start-up (mstpmain.cpp; records in mstpmainrec.cpp)

// Module 124's initialiser: timer queue, records, CIST STP index and kit
// group, GVRP "CIST", defaults, VLAN map and digest, debug callbacks.
void mstpInitialise();

// ------------------------------------------- configuration writer (mstpcfg.cpp, mstpcfgvlan.cpp)

// Module 124's configuration writer: the module heading, then the MSTP
// commands that rebuild the settings differing from the defaults (the
// pass is not used: MSTP is written once, after STP's second pass).
void mstpConfigWrite(uint16_t handle, uint8_t pass);
// The ADD MSTP lines of the MSTI's VLANs (mstpcfgvlan.cpp); nothing for an
// MSTI without VLANs.
void mstpConfigVlansWrite(utlPrintHandleT out, uint32_t msti);

// ---------------------------------------------------------------- VLAN map (mstpmainvlan.cpp)

// Every change ends by recomputing the configuration digest.
uint32_t mstpVlanMapGet(uint32_t vid);                 // 0 outside 1..4094
uint32_t mstpVlanMapSet(uint32_t vid, uint32_t msti);  // 0 and nothing for a bad VID
// Maps the VIDs in order, stopping at the first outside 1..4094 (0 then).
uint32_t mstpVlanMapListSet(const uint32_t *vids, uint32_t count, uint32_t msti);
uint32_t mstpVlanMapMstiClear(uint32_t msti);
uint32_t mstpVlanMapAllSet(uint32_t msti);
uint32_t mstpVlanMapReset();
uint32_t mstpVlanMapIsMapped(uint32_t vid, uint32_t msti);
uint32_t mstpVlanMapMstiUnused(uint32_t msti);   // 1 when no VID maps to it
uint32_t mstpVlanMapAllEqual(uint32_t msti);     // 1 when every VID 1..4094 maps to it
uint32_t mstpVlanMapOnlyOrNone(uint32_t msti);   // 1 when every mapped VID maps to it
uint32_t mstpVlanMapNextGet(uint32_t msti, uint32_t vid);  // next VID above, 0 at the end
// The MSTI's VIDs as "1-3,7,9-10" into buffer (NUL-ended); 0 when it does
// not fit in size (the buffer then holds an empty string).
uint32_t mstpVlanListFormat(uint32_t msti, char *buffer, uint32_t size);
// 1 for a configuration name the commands may set (1..32 characters).
uint32_t mstpConfigNameCheck(const char *name);

// ---------------------------------------------------------------- module (mstpmaincfg.cpp)

uint32_t mstpEnable();   // 0 while a classic STP instance is enabled
uint32_t mstpDisable();
uint32_t mstpPurge();
uint32_t mstpDefaultsLoad();
uint32_t mstpEnabledGet();

// ------------------------------------------- trees (mstpmaincfgmsti.cpp; look-ups in mstpmaincfgget.cpp)

// MSTP_CREATE_*: the MSTI count is checked before the STP index table.
uint32_t mstpMstiCreate(uint32_t mstiId, uint16_t priority);
// For an existing MSTI (callers check it and its VIDs): the kit group and
// GVRP application go first, then 0 when a VID still maps to it.
uint32_t mstpMstiDestroy(uint32_t mstiId);
uint32_t mstpMstiExists(uint32_t mstiId);
uint32_t mstpMstiCount();
mstpTreeT *mstpMstiFind(uint32_t mstiId);
uint32_t mstpTreeBridgePrioritySet(uint32_t tree, uint16_t priority);
uint32_t mstpTreeStpIndexGet(uint32_t tree);  // STP_INDEX_NONE for an unknown tree
// 1 with the tree that owns the STP index.
uint32_t mstpStpIndexTreeGet(uint32_t stpIndex, uint32_t *tree);
mstpTopologyChangeT *mstpTreeTopologyChangeGet(uint32_t tree);
uint32_t mstpTreeTopologyChangeSet(uint32_t tree);      // flag set, change counted, time kept
uint32_t mstpTreeTopologyChangeFlagClear(uint32_t tree);
uint32_t mstpTreeTopologyChangeClear(uint32_t tree);    // count, flag and time

// VLAN moves (mstpmaincfgvlan.cpp): the map (and digest) first, then while enabled the VLAN
// layer and GVRP, the trees' ports and a restart.
uint32_t mstpMstiVlansAdd(uint32_t mstiId, const uint32_t *vids, uint32_t count);
uint32_t mstpMstiVlanAdd(uint32_t mstiId, uint32_t vid);
uint32_t mstpMstiVlansAddAll(uint32_t mstiId);
uint32_t mstpMstiVlansRemove(uint32_t mstiId, const uint32_t *vids, uint32_t count);
uint32_t mstpMstiVlanRemove(uint32_t mstiId, uint32_t vid);
uint32_t mstpMstiVlansRemoveAll(uint32_t mstiId);
uint32_t mstpVlanToCist(uint32_t mstiId, uint32_t vid);

// ---------------------------------------------------------------- ports (mstpmaincfgport.cpp)

uint32_t mstpTreePortsEnable(uint32_t tree, const switchPortMapT *ports);
uint32_t mstpTreePortsDisable(uint32_t tree, const switchPortMapT *ports);
// clear 0 adds the reasons, 1 removes them; on the port and every tree port.
uint32_t mstpPortReasonSet(absPortNumT port, uint32_t clear, uint32_t reasons);
uint32_t mstpTreePortPrioritySet(uint32_t tree, absPortNumT port, uint8_t priority);
// Cost 0 returns to the speed's default.
uint32_t mstpTreePortPathCostSet(uint32_t tree, absPortNumT port, uint32_t cost, uint32_t user);
uint32_t mstpCistPortExtPathCostSet(absPortNumT port, uint32_t cost, uint32_t user);
uint32_t mstpPortPathCostDefaultsApply(uint32_t tree, absPortNumT port);
uint32_t mstpPortAdminEdgeSet(absPortNumT port, uint32_t value);
uint32_t mstpPortAdminP2PSet(absPortNumT port, uint32_t value);
uint32_t mstpPortOperP2PUpdate(absPortNumT port);
uint32_t mstpPortMigrationCheck(absPortNumT port);
uint32_t mstpPortCountersReset(absPortNumT port);
uint32_t mstpPortCounterIncrement(absPortNumT port, uint32_t index);
uint32_t mstpPortCounterGet(absPortNumT port, uint32_t index);

// ---------------------------------------------------------------- accessors (mstpmaincfgget.cpp, mstpmaincfgvar.cpp)

uint32_t mstpForceVersionGet();
uint32_t mstpForceVersionSet(uint32_t value);
uint32_t mstpStaticVlansGet();
uint32_t mstpStaticVlansSet(uint32_t value);
uint32_t mstpBeginGet();
uint32_t mstpBeginSet(uint32_t value);
uint32_t mstpTransmitGateGet();
uint32_t mstpTransmitGateSet(uint32_t value);
uint32_t mstpRoleSelectionGateGet();
uint32_t mstpRoleSelectionGateSet(uint32_t value);
uint32_t mstpHelloTimeSet(uint16_t seconds);
uint32_t mstpForwardDelaySet(uint16_t seconds);
uint32_t mstpMaxAgeSet(uint16_t seconds);
uint32_t mstpMaxHopsSet(uint16_t hops);  // the CIST's and every MSTI's remaining hops
uint32_t mstpConfigNameSet(const char *name);  // up to 32 octets, NUL-padded
uint32_t mstpRevisionLevelSet(uint16_t level);

mstpConfigIdT *mstpConfigIdGet();
mstpTreeT *mstpCistGet();
mstpTimesT *mstpCistTimesGet();
mstpPortT *mstpPortGet(absPortNumT port);
mstpTreePortT *mstpCistPortGet(absPortNumT port);
mstpTreePortT *mstpMstiPortGet(uint32_t mstiId, absPortNumT port);
mstpTreePortT *mstpTreePortGet(uint32_t tree, absPortNumT port);
mstpTreePortVarsT *mstpTreePortVarsGet(uint32_t tree, absPortNumT port);
mstpTreeT *mstpTreeGet(uint32_t tree);
utlListT mstpMstiListGet();
// The MSTIs in ascending id order without moving the list's cursor: the
// first for nullptr, then the one after the given MSTI; nullptr at the end.
mstpTreeT *mstpMstiNext(const mstpTreeT *msti);
uint32_t mstpTreePortPathCostFlagsGet(uint32_t tree, absPortNumT port);
switchPortMapT *mstpTreeForwardingMapGet(uint32_t tree);
mstpBridgeIdT *mstpTreeBridgeIdGet(uint32_t tree);
mstpTimesT *mstpTreeTimesGet(uint32_t tree, uint32_t kind);

// The u32 variables of a tree port by name, for the machines' setters.
enum mstpVarT : uint32_t {
    MSTP_VAR_FORWARD,
    MSTP_VAR_FORWARDING,
    MSTP_VAR_INFO_IS,
    MSTP_VAR_LEARN,
    MSTP_VAR_LEARNING,
    MSTP_VAR_PROPOSED,
    MSTP_VAR_PROPOSING,
    MSTP_VAR_RCVD_TC,
    MSTP_VAR_REROOT,
    MSTP_VAR_RESELECT,
    MSTP_VAR_SELECTED,
    MSTP_VAR_TC_PROP,
    MSTP_VAR_UPDT_INFO,
    MSTP_VAR_FD_WHILE,
    MSTP_VAR_RB_WHILE,
    MSTP_VAR_RCVD_INFO_WHILE,
    MSTP_VAR_RR_WHILE,
    MSTP_VAR_TC_WHILE,
    MSTP_VAR_AGREED,
    MSTP_VAR_RCVD_INFO,
    MSTP_VAR_ROLE,
    MSTP_VAR_SELECTED_ROLE,
    MSTP_VAR_SYNC,
    MSTP_VAR_SYNCED,
    MSTP_VAR_AGREE,
    MSTP_VAR_RCVD_MSG,
    MSTP_VAR_STATIC_MEMBER,
    MSTP_VAR_COUNT
};
uint32_t mstpTreePortVarSet(uint32_t tree, absPortNumT port, mstpVarT var, uint32_t value);
uint32_t mstpPortVarSetAllTrees(absPortNumT port, mstpVarT var, uint32_t value);

// Predicates over the CIST port of a port, for the transmit machine.
uint32_t mstpCistRootTcWhile(absPortNumT port);          // Root, tcWhile running
uint32_t mstpCistRootSelected(absPortNumT port);         // Root, selected, not updtInfo
uint32_t mstpCistRoot(absPortNumT port);
uint32_t mstpCistDesignatedSelected(absPortNumT port);   // Designated, selected, not updtInfo
uint32_t mstpCistDesignated(absPortNumT port);
// The same, true when the port satisfies it in any MSTI.
uint32_t mstpMstiRootTcWhile(absPortNumT port);
uint32_t mstpMstiRootSelected(absPortNumT port);
uint32_t mstpMstiRoot(absPortNumT port);
uint32_t mstpMstiDesignatedSelected(absPortNumT port);
uint32_t mstpMstiDesignated(absPortNumT port);

// ---------------------------------------------------------------- initialisers (mstpmaincfginit.cpp)

// Machine states None, port timer, link and trunk reasons, sendRSTP 1, counters 0.
uint32_t mstpPortRecordInit(mstpPortT *record, absPortNumT port);
// States None, external state 1, infoIs and rcvdInfo 4, static member 1,
// enable and reasons from the port record, debug block reset.
uint32_t mstpTreePortVarsInit(mstpTreePortVarsT *vars, const mstpPortT *record);
// Priority 128, costs by speed, flags 0, vectors, times, port identifier.
uint32_t mstpCistPortInit(mstpTreePortT *treePort, absPortNumT port);
uint32_t mstpMstiPortInit(mstpTreeT *msti, mstpTreePortT *treePort, absPortNumT port);
// Bridge identifier 0x8000 and the MAC, vectors, times, no root port,
// topology change and forwarding map cleared.
uint32_t mstpCistInit();
uint32_t mstpMstiInit(mstpTreeT *msti);
uint32_t mstpConfigIdInit();

// ---------------------------------------------------------------- debug blocks (mstpmaindebug.cpp)

// Initialises the block's timer (tick queue 1, argument the block) and resets it.
uint32_t mstpDebugTimerInit(mstpDebugBlockT *block);
// Modes and mask 0, output 16, timeout 0, timer stopped.
uint32_t mstpDebugBlockReset(mstpDebugBlockT *block);
// Resets the block of every CIST port and every MSTI port.
uint32_t mstpDebugAllReset();
// The system debug display's part for MSTP; 1 when it printed anything.
uint32_t mstpDebugShow(uint32_t handle);

// The least of spanning tree the switch layer calls: the BPDU receive
// entry and the forwarding map of a VLAN. No spanning-tree instance runs
// yet: every VLAN is in one instance whose ports forward (see below).
#pragma once

#include <cstdint>

#include "swi.h"

// Takes a received BPDU; no instance runs, so it is freed.
void stpRxPkt(switchPktT *packet, absPortNumT port);
// Removes the VLAN's non-forwarding ports from the map; 0 when the VLAN has
// no spanning-tree instance, else non-zero.
uint32_t stpVlanForwardingPortMapApply(uint32_t vid, switchPortMapT *map);
// Told of a switch instance that came up after start-up. The one instance
// that runs spans every switch instance, so a new one changes nothing.
void stpSwitchInstanceAdd(uint32_t instIndex);
// 1 when the port may learn addresses: the one instance forwards on every port.
uint32_t stpPortLearnAllowed(absPortNumT port);
// 1 with the name of the first (first 1) or next spanning-tree instance
// holding the port; 0 when there is none: no named instance exists yet.
uint32_t stpPortStpNameGet(absPortNumT port, uint32_t first, char *name);

// The one spanning-tree instance, "default" (number 0): it holds every port
// and forwards everywhere while `forwarding` is 1; `enabled` is 1 while the
// protocol runs in it (never yet). The VLANs' adds, deletes and moves of
// ports are counted.
struct vlanKeyT;
inline constexpr uint32_t STP_DEFAULT_INSTANCE = 0;
inline constexpr uint32_t STP_NAME_SIZE = 16;
struct stpDefaultInstanceT {
    uint32_t forwarding;
    uint32_t vlanCount;
    uint32_t portAdds;
    uint32_t portDeletes;
    uint32_t portMoves;
    uint32_t enabled;
};
extern stpDefaultInstanceT stpDefault_g;
// 1 when the port may pass frames of the VLAN in the instance.
uint32_t stpPortForwardingGet(uint32_t instance, uint32_t vid, absPortNumT port);
// The instance a new VLAN belongs to.
uint32_t stpVlanInstanceGet(uint32_t vid);
// The instance's name into a buffer of STP_NAME_SIZE bytes; "None" when there is none.
void stpInstanceNameGet(uint32_t instance, char *name);
void stpDefaultVlanAdd(const vlanKeyT *key);
void stpVlanRemove(const char *instanceName, const vlanKeyT *key);
void stpVlanPortsAdd(const vlanKeyT *key, const char *instanceName, const switchPortMapT *ports, uint32_t flag);
void stpVlanPortsDelete(const vlanKeyT *key, const char *instanceName, const switchPortMapT *ports);
void stpVlanPortsMove(uint32_t vid, const char *instanceName, const switchPortMapT *ports, uint32_t joined);
uint32_t mstpApiMstpEnabledGet();

// A trunk member is (1) or is not (0) its trunk's master, or left trunking.
void stpTrunkingUpdatePort(absPortNumT port, uint32_t master);
void stpTrunkingDeletePort(absPortNumT port);
// A port's priority and path cost in an instance (the bridge MIB sets
// them; the default instance is the only one, so other instances are
// ignored). 128 and 0 until set.
void stpPortPrioritySet(uint32_t instance, absPortNumT port, uint8_t priority);
void stpPortPathCostSet(uint32_t instance, absPortNumT port, uint32_t cost);
// 1 when the ports' spanning-tree settings are equal: the one instance
// holds every port, so their priorities and path costs decide.
uint32_t stpPortMapSettingsMatch(const switchPortMapT *ports);
// 1 while spanning tree ages addresses fast after a topology change: never here.
uint32_t stpFastAgeingActive();

// A port in a spanning-tree instance: the instance's number, whether the
// protocol runs in it, and the port's state there (2 blocking, 4 learning,
// 5 forwarding).
inline constexpr uint32_t STP_PORT_BLOCKING = 2;
inline constexpr uint32_t STP_PORT_FORWARDING = 5;
struct stpPortInstanceT {
    uint32_t index;
    uint32_t enabled;
    uint32_t state;
};
// The first instance holding the port (first 1) or the one after `after`:
// 1 and its values, 0 when there is none.
uint32_t stpPortInstanceGet(absPortNumT port, uint32_t first, uint32_t after, stpPortInstanceT *out);
// Records the LACP state (non-zero: LACP lets it carry traffic) of a port
// forwarding in the instance; the map of such ports, null for an unknown instance.
void stpLacpForwardingSet(uint32_t instance, absPortNumT port, uint32_t state);
const switchPortMapT *stpLacpForwardingMapGet(uint32_t instance);

// ---------------------------------------------------------------- instance records

// The spanning-tree records as the bridge MIB reads them. The protocol does
// not run yet, so no instance record exists: the table stays empty until it
// does, and every look-up answers none.
inline constexpr uint32_t STP_INSTANCE_MAX = 256;
inline constexpr uint32_t STP_PORTS_MAX = 64;
inline constexpr uint32_t STP_STATUS_ENABLED = 6;
inline constexpr uint32_t STP_MODE_RAPID = 1;
inline constexpr absPortNumT STP_NO_ROOT_PORT = 64;
inline constexpr uint32_t STP_ID_SIZE = 8;  // a bridge identifier: u16 priority, then the MAC
// Port states 0 to 5: 0 and 5 disabled, 4 forwarding.
inline constexpr uint32_t STP_STATE_DISABLED = 0;
inline constexpr uint32_t STP_STATE_FORWARDING = 4;
inline constexpr uint32_t STP_STATE_BROKEN = 5;

// The values of one protocol variant (802.1D or the rapid copy).
struct stpPortVariantT {
    uint16_t portId;
    uint32_t pathCost;
    uint8_t designatedRoot[STP_ID_SIZE];
    uint32_t designatedCost;
    uint8_t designatedBridge[STP_ID_SIZE];
    uint16_t designatedPort;
};
struct stpPortT {
    stpPortVariantT plain;
    stpPortVariantT rapid;
    uint32_t state;
    uint32_t forwardTransitions;
};
struct stpTimesT {
    uint16_t maxAge;
    uint16_t helloTime;
    uint16_t forwardDelay;
};
struct stpInstanceT {
    char name[STP_NAME_SIZE];
    uint32_t stpIndex;
    uint32_t status;        // 0 disabled, STP_STATUS_ENABLED
    uint32_t protocolMode;  // 0 802.1D, STP_MODE_RAPID
    uint32_t rapidOperational;
    uint8_t designatedRoot[STP_ID_SIZE];
    uint8_t rapidRoot[STP_ID_SIZE];
    uint32_t rootPathCost;
    uint32_t rapidRootPathCost;
    absPortNumT rootPort;   // STP_NO_ROOT_PORT when this bridge is the root
    stpTimesT times;        // in use
    stpTimesT rapidTimes;
    stpTimesT bridgeTimes;  // configured
    uint8_t bridgeId[STP_ID_SIZE];
    uint16_t bridgePriority;
    uint16_t holdTime;
    uint32_t topologyChangeCount;
    uint32_t lastTopologyChange;  // uptime ticks
    stpPortT *ports[STP_PORTS_MAX];
};
// The instances by STP index; null where none.
extern stpInstanceT *stpInstanceTable_g[STP_INSTANCE_MAX];
// The instance of that name (case ignored), or null.
stpInstanceT *stpInstanceFindByName(const char *name);
// The port's record in the instance, or null.
stpPortT *stpInstancePortGet(stpInstanceT *instance, absPortNumT port);
// The first instance that holds the port (in index order) and its record there; null when none.
stpInstanceT *stpPortFirstInstance(absPortNumT port, stpPortT **record);
// The bridge priority, also in the bridge identifier.
void stpBridgePrioritySet(stpInstanceT *instance, uint16_t priority);
// Takes the configured bridge times into use when this bridge is the root.
void stpBridgeTimesApply(stpInstanceT *instance);
// A port given to (forwarding) or taken from (disabled) the instance by management.
void stpEnablePort(stpInstanceT *instance, absPortNumT port);
void stpDisablePort(stpInstanceT *instance, absPortNumT port);

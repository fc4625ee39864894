// The switch primitives: the operations through which the rest of the
// application changes the switching hardware. Each walks the active
// instances (swiprimwalk.h), calls the chip layer's driver slot and folds
// the results; and the port services the VLAN module calls.
#pragma once

#include <cstdint>

#include "swi.h"

struct vlanKeyT;
struct vlanAssocT;
struct swmxQosInfoT;

// VLANs in every active instance.
int32_t switchVlanCreate(const vlanKeyT *key, uint32_t type);
int32_t switchVlanDestroy(const vlanKeyT *key, uint32_t type);
uint32_t switchVlanSetStp(uint32_t vid, uint32_t stpIndex);
uint32_t switchVlanSetPortMap(const vlanKeyT *key, const switchPortMapT *untagged, const switchPortMapT *tagged);
uint32_t switchVlanAddAssoc(const vlanKeyT *key, const vlanAssocT *rule);
uint32_t switchVlanDeleteAssoc(const vlanKeyT *key, const vlanAssocT *rule);
uint32_t switchVlanGetMaxNumVlans();
uint32_t switchVlanGetHighestVlanId();
uint32_t switchVlanPrivateSetPorts(const switchPortMapT *privatePorts, const switchPortMapT *uplinkPorts,
                                   uint32_t add, uint32_t out);
// The switch layer's clean-up for ports leaving a VLAN: their learned
// addresses in the VLAN go.
void switchVlanPortsLeave(const vlanKeyT *key, const switchPortMapT *ports, uint32_t out);
uint32_t switchAnyInstanceDeviceReady();

// Forwarding database entries in every instance; 0 or -200.
int32_t switchMacAdd(const uint8_t *mac, uint32_t vid, absPortNumT port, uint32_t isStatic, uint32_t discard,
                     uint32_t sourceCommand);
int32_t switchMacDelete(const uint8_t *mac, uint32_t vid);

// Port services.
inline constexpr uint32_t SWITCH_ACCEPT_ALL = 1;
inline constexpr uint32_t SWITCH_ACCEPT_TAGGED = 2;
int32_t switchPortSetAcceptable(absPortNumT port, uint32_t acceptable, uint32_t out);
// Up (1) or down (0) by one; the member byte follows the count.
int32_t switchPortUntaggedVlanCountUpdate(absPortNumT port, uint32_t up);
int32_t switchPortTaggedVlanCountUpdate(absPortNumT port, uint32_t up);
// 1 when the switch layer has taken the port out of the VLAN.
uint32_t switchPortIsVlanDisabled(absPortNumT port, uint32_t vid);
// Non-zero and the port's speeds: bit/s (0 while the link is down) and Mbit/s.
uint32_t switchPortSpeedGet(absPortNumT port, uint32_t *ifSpeed, uint32_t *ifHighSpeed);
// The ports of the map that are trunk members.
void switchPortMapTrunkMembersGet(uint32_t vid, const switchPortMapT *map, switchPortMapT *out);
// Queues the deletion of the ARP entries learned on the ports.
void switchPortMapArpDelete(uint32_t vid, const switchPortMapT *ports);

// ---------------------------------------------------------------- slot numbers and types

inline constexpr uint32_t SWITCH_SLOT_BIST = 2;
inline constexpr uint32_t SWITCH_SLOT_HASH_MODE = 4;
inline constexpr uint32_t SWITCH_SLOT_TEST_START = 5;
inline constexpr uint32_t SWITCH_SLOT_TEST_STOP = 6;
inline constexpr uint32_t SWITCH_SLOT_VLAN_CREATE = 64;
inline constexpr uint32_t SWITCH_SLOT_VLAN_DESTROY = 65;
inline constexpr uint32_t SWITCH_SLOT_VLAN_SET_STP = 66;
inline constexpr uint32_t SWITCH_SLOT_VLAN_PORT_MAP = 67;
inline constexpr uint32_t SWITCH_SLOT_VLAN_TAGGING = 68;
inline constexpr uint32_t SWITCH_SLOT_VLAN_CHECK_ASSOC = 69;
inline constexpr uint32_t SWITCH_SLOT_VLAN_ADD_ASSOC = 70;
inline constexpr uint32_t SWITCH_SLOT_VLAN_DELETE_ASSOC = 71;
inline constexpr uint32_t SWITCH_SLOT_VLAN_MAX = 72;
inline constexpr uint32_t SWITCH_SLOT_VLAN_HIGHEST = 73;
inline constexpr uint32_t SWITCH_SLOT_VLAN_PRIVATE = 75;
inline constexpr uint32_t SWITCH_SLOT_VLAN_NESTED_MODE = 76;
inline constexpr uint32_t SWITCH_SLOT_VLAN_ETHER_TYPE = 77;
inline constexpr uint32_t SWITCH_SLOT_VLAN_NESTED_ADD = 78;
inline constexpr uint32_t SWITCH_SLOT_VLAN_NESTED_DELETE = 79;
inline constexpr uint32_t SWITCH_SLOT_STP_CREATE = 80;
inline constexpr uint32_t SWITCH_SLOT_STP_DESTROY = 81;
inline constexpr uint32_t SWITCH_SLOT_STP_ADD_PORTS = 82;
inline constexpr uint32_t SWITCH_SLOT_STP_DELETE_PORTS = 83;
inline constexpr uint32_t SWITCH_SLOT_MAC_CPU_ADD = 84;
inline constexpr uint32_t SWITCH_SLOT_MAC_CPU_DELETE = 85;
inline constexpr uint32_t SWITCH_SLOT_MAC_ADD = 86;
inline constexpr uint32_t SWITCH_SLOT_MAC_DELETE = 87;
inline constexpr uint32_t SWITCH_SLOT_MAC_DELETE_BY_PORT_MAP = 90;
inline constexpr uint32_t SWITCH_SLOT_MAC_DELETE_BY_VLAN = 91;
inline constexpr uint32_t SWITCH_SLOT_MAC_DELETE_BY_VLAN_PORT = 92;
inline constexpr uint32_t SWITCH_SLOT_MAC_PORT_NUM = 94;
inline constexpr uint32_t SWITCH_SLOT_L2MC_ADD = 98;
inline constexpr uint32_t SWITCH_SLOT_L2MC_DELETE = 99;
inline constexpr uint32_t SWITCH_SLOT_L2MC_SEARCH = 100;
inline constexpr uint32_t SWITCH_SLOT_L2MC_UPDATE = 101;
inline constexpr uint32_t SWITCH_SLOT_L2MC_EXPIRED = 102;
inline constexpr uint32_t SWITCH_SLOT_IP4_INTF_L2 = 105;
inline constexpr uint32_t SWITCH_SLOT_IP4_INTF_L3 = 106;
inline constexpr uint32_t SWITCH_SLOT_IP4_VRRP_ADD = 107;
inline constexpr uint32_t SWITCH_SLOT_IP4_VRRP_DELETE = 108;
inline constexpr uint32_t SWITCH_SLOT_IP4_ROUTE_DELETE_ALL_BY_ROUTE = 112;
inline constexpr uint32_t SWITCH_SLOT_IP4_ROUTE_DELETE_ALL_BY_PORT = 115;
inline constexpr uint32_t SWITCH_SLOT_IP4_DEF_ROUTE_CHANGE = 122;
inline constexpr uint32_t SWITCH_SLOT_IP4_DEF_DELETE_ALL_BY_PORT = 124;
inline constexpr uint32_t SWITCH_SLOT_IP4_MC_ADD = 126;
inline constexpr uint32_t SWITCH_SLOT_IP4_MC_DELETE = 127;
inline constexpr uint32_t SWITCH_SLOT_IP4_MC_PORT_MAP = 128;
inline constexpr uint32_t SWITCH_SLOT_IP4_MC_SET_CPU = 129;
inline constexpr uint32_t SWITCH_SLOT_IP4_MC_STATUS = 130;
inline constexpr uint32_t SWITCH_SLOT_IP4_MC_CONFIG = 131;
inline constexpr uint32_t SWITCH_SLOT_IP4_MC_HOTSWAP = 133;
inline constexpr uint32_t SWITCH_SLOT_HWF_STATE_GET = 141;
inline constexpr uint32_t SWITCH_SLOT_HWF_STATE_SET = 142;
inline constexpr uint32_t SWITCH_SLOT_QOS_PRIORITY_MAP = 144;
inline constexpr uint32_t SWITCH_SLOT_QOS_UPDATE = 145;

// The primitives' slot types: the instance first, then the primitive's
// arguments (slots 84 and 85 take no instance).
using switchInstFnT = int32_t (*)(switchInstanceT *instance);
using switchValueFnT = int32_t (*)(switchInstanceT *instance, uint32_t value);
using switchValue2FnT = int32_t (*)(switchInstanceT *instance, uint32_t a, uint32_t b);
using switchValue3FnT = int32_t (*)(switchInstanceT *instance, uint32_t a, uint32_t b, uint32_t c);
using switchValue4FnT = int32_t (*)(switchInstanceT *instance, uint32_t a, uint32_t b, uint32_t c, uint32_t d);
using switchValue5FnT = int32_t (*)(switchInstanceT *instance, uint32_t a, uint32_t b, uint32_t c, uint32_t d,
                                    uint32_t e);
// Slot 128: a multicast route's ports in one VLAN (source, group, VID of the
// route's incoming VLAN, the route's forward map, the ports in that VLAN,
// its VID).
using switchIp4McPortMapFnT = int32_t (*)(switchInstanceT *instance, uint32_t source, uint32_t group, uint32_t vid,
                                          const switchPortMapT *forwardMap, const switchPortMapT *vlanMap,
                                          uint32_t vlanVid);
using switchPointerFnT = int32_t (*)(switchInstanceT *instance, const void *pointer);
using switchMacCpuFnT = int32_t (*)(const uint8_t *mac, uint32_t vid);
using switchStpPortsFnT = int32_t (*)(switchInstanceT *instance, const switchPortMapT *map, uint32_t value,
                                      uint32_t stpIndex);
using switchPriorityMapFnT = int32_t (*)(switchInstanceT *instance, const uint8_t *map);
// Slot 145: one QoS update request (swiqos.h).
using switchQosUpdateFnT = int32_t (*)(switchInstanceT *instance, swmxQosInfoT *infoPt);
// The layer-2 multicast entry a search fills: words 2 and 3 are the
// instance's device port mask (ports 32..63, 0..31).
inline constexpr uint32_t SWITCH_L2MC_ENTRY_WORDS = 8;
struct switchL2McEntryT {
    uint32_t word[SWITCH_L2MC_ENTRY_WORDS];
};
// Slot 98: the group's member map and the VLAN's untagged ports.
using switchL2McAddFnT = int32_t (*)(switchInstanceT *instance, const uint8_t *group, uint32_t vid,
                                     const switchPortMapT *map, const switchPortMapT *untagged);
using switchL2McDeleteFnT = int32_t (*)(switchInstanceT *instance, const uint8_t *group, uint32_t vid);
using switchL2McSearchFnT = int32_t (*)(switchInstanceT *instance, const uint8_t *group, uint32_t vid,
                                        switchL2McEntryT *entry);
using switchPortMemberFnT = uint32_t (*)(const switchPortMapT *map, absPortNumT port);
using switchL2McUpdateFnT = int32_t (*)(switchInstanceT *instance, const uint8_t *group, uint32_t value,
                                        uint32_t vid, uint32_t mode, switchPortMemberFnT member);
using switchIp4McHotswapFnT = int32_t (*)(switchInstanceT *instance, uint32_t a, uint32_t b);

// ---------------------------------------------------------------- device, test and QoS

inline constexpr uint32_t SWITCH_ALL_INSTANCES = 65535;
// The instance record that stood at an index before it was taken out
// (null: none); the hash restore reads its three hash settings.
extern switchInstanceT *switchPrevInst_g[SWITCH_INST_MAX];
void switchTestModuleStart();
void switchTestModuleStop();
// Hash setting `which` (1 to 3) of one instance or all (65535): the first
// result below 0, else 0.
int32_t switchDeviceSetHashMode(uint32_t index, uint32_t value, uint32_t which);
// The saved record's three hash settings again: 0, or -200 without one.
int32_t switchRestoreHash(uint32_t index);
uint32_t switchQosPriorityMapGet(uint8_t *map);
// 1 and the map stored (and given to QoS) when no instance refused, else 0.
uint32_t switchQosPriorityMapSet(const uint8_t *map);
// The self test of one instance: -194 no active instance, 2 no slot, else the slot's answer.
inline constexpr int32_t SWITCH_BIST_RUNNING = 7;
int32_t switchDeviceActivateBist(uint32_t index, uint32_t a, uint32_t b, uint32_t c);
// What the self test's polling uses: the thread monitor's software
// watchdog operations, and the yield to the other threads between polls.
struct switchBistOpsT {
    int32_t (*watchdogEnabledGet)(int32_t *enabled);
    int32_t (*watchdogSuspend)();
    int32_t (*watchdogResume)();
    int32_t (*yield)();
};
extern switchBistOpsT switchBistOps_g;
// Runs the self test until it ends, the software watchdog suspended
// meanwhile when `watchdog` is set; the last answer.
int32_t switchDeviceRunBist(uint32_t index, uint32_t value, uint32_t watchdog);
uint32_t switchHwFilterStateGet();
uint32_t switchHwFilterStateSet(uint32_t on);

// ---------------------------------------------------------------- VLANs (more)

// Slot 68 for each port of the map on its own instance.
void switchVlanPortSetTagging(uint32_t value, const switchPortMapT *map, uint32_t value2);
// 0, or -193 when the port's instance refused (the refusal reported on its debug handle).
int32_t switchVlanCheckAddAssoc(const vlanAssocT *rule, absPortNumT port);
// Each 1 on success, else 0 with the failure reported to the handle.
uint32_t switchVlanNestedModeSet(uint32_t on, uint32_t handle);
uint32_t switchVlanSetEtherType(uint16_t etherType, uint32_t handle);
uint32_t switchVlanAddNestedPort(const switchPortMapT *map, uint32_t state, uint32_t handle);
uint32_t switchVlanDeleteNestedPort(absPortNumT port, uint32_t handle);
// Ports leaving a VLAN: out of its disabled maps, their static entries of
// the VID and their learned addresses gone, their hardware routes deleted.
void switchVlanRemovePorts(uint32_t vid, const switchPortMapT *map, uint32_t handle);

// ---------------------------------------------------------------- spanning tree and forwarding database

uint32_t switchStpCreate(uint32_t stpIndex);
uint32_t switchStpDestroy(uint32_t stpIndex);
uint32_t switchStpAddPorts(uint32_t stpIndex, uint32_t value, const switchPortMapT *map);
uint32_t switchStpDeletePorts(uint32_t stpIndex, uint32_t value, const switchPortMapT *map);
void switchStpSetAgeingTimeout(uint32_t seconds);
uint32_t switchStpAgeingTimeoutSupported();
uint32_t switchStpBpduForwardingGet();
void switchStpBpduForwardingClear();
uint32_t switchStpGetMaxInstances();
// LACP's state of the port to slot 32 for each spanning-tree instance that
// holds it: a running instance only where the port forwards (states 4 and
// 5), after spanning tree recorded it; the last non-zero slot result, 0 when
// no instance holds the port, -200 without the slot.
int32_t switchLacpStateSetPerStp(absPortNumT port, uint32_t state);
void switchMacDeleteAllByVlan(uint32_t vid);
void switchMacFlushByVlan(uint32_t vid);
int32_t switchMacDeleteAllByVlanAndPort(uint32_t vid, absPortNumT port, uint32_t staticToo);
// The port an instance holds the address on; -2 when none does.
absPortNumT switchMacGetPortNum(const uint8_t *mac, uint32_t vid);
int32_t switchMacStaticCpuAdd(const uint8_t *mac, uint32_t vid);
int32_t switchMacStaticCpuDelete(const uint8_t *mac, uint32_t vid);
// The port's static address entries in use, into every instance again.
void switchPortRestoreStaticMacs(absPortNumT port);

// ---------------------------------------------------------------- IPv4

uint32_t switchIp4IntfSetL2Properties(uint32_t a, uint32_t b, uint32_t c);
// Slot 106 gets (instance, b, c, a).
uint32_t switchIp4IntfSetL3Properties(uint32_t a, uint32_t b, uint32_t c);
uint32_t switchIp4IntfVrrpAdd(uint32_t a, uint32_t b);
uint32_t switchIp4IntfVrrpDelete(uint32_t a, uint32_t b);
uint32_t switchIp4RouteAddOnInstance(uint32_t index, uint32_t address, uint32_t mask, uint32_t nextHop,
                                     const uint8_t *mac, uint8_t flag, uint32_t hwInterface, absPortNumT port,
                                     uint32_t word, const void *entry);
uint32_t switchIp4RouteDeleteAllByRoutePt(const void *route);
// The hardware and default routes through each port of the map, then its learned ARP entries.
void switchIp4DeleteAllByPortMap(const switchPortMapT *map);
uint32_t switchIp4DefRouteAddOnInstance(uint32_t index, uint32_t destination, uint32_t mask, uint32_t nextHop,
                                        const uint8_t *mac, uint8_t prefixLength, uint32_t vid, absPortNumT port,
                                        uint8_t toCpu, uint32_t word, const void *route);
uint32_t switchIp4DefRouteChange(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
uint32_t switchIp4MulticastSwitchingIsOn();

// ---------------------------------------------------------------- IPv4 and layer-2 multicast

int32_t switchIp4MulticastAdd(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e);
int32_t switchIp4MulticastDelete(uint32_t a, uint32_t b, uint32_t c);
int32_t switchIp4MulticastUpdatePortMap(uint32_t source, uint32_t group, uint32_t vid,
                                        const switchPortMapT *forwardMap, const switchPortMapT *vlanMap,
                                        uint32_t vlanVid);
int32_t switchIp4MulticastSetCPU(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e);
int32_t switchIp4MulticastStatusSet(uint32_t on);
int32_t switchIp4MulticastConfigSet(uint32_t a, uint32_t b, uint32_t c, uint32_t d, uint32_t e);
int32_t switchIp4MulticastAddRoutePostHotswap(switchInstanceT *instance, uint32_t a, uint32_t b);
int32_t switchL2MulticastAdd(const uint8_t *group, uint32_t vid, const switchPortMapT *map,
                             const switchPortMapT *untagged);
// Each instance gets the map with the CPU ports of it and every instance before it.
int32_t switchL2MulticastAddWithCpu(const uint8_t *group, uint32_t vid, const switchPortMapT *map,
                                    const switchPortMapT *untagged);
int32_t switchL2MulticastDelete(const uint8_t *group, uint32_t vid);
// 1 when no instance answered 0 or less, else the last such answer.
int32_t switchL2MulticastSearch(const uint8_t *group, uint32_t vid, switchL2McEntryT *entry);
// 1 and the ports of the instances holding the entry; 0 and an empty map when none does.
uint32_t switchL2MulticastGetPortMap(const uint8_t *group, uint16_t vid, switchPortMapT *map);
uint32_t switchL2MulticastUpdate(const uint8_t *group, uint32_t vid);
uint32_t switchL2MulticastRefresh(const uint8_t *group, uint32_t vid);
uint32_t switchL2MulticastUpdateEntry(const uint8_t *group, uint32_t value, uint32_t vid);
int32_t switchL2MulticastGroupExpired(uint32_t vid);

// ---------------------------------------------------------------- queries and accessors

uint32_t switchInstanceIsActive(uint32_t index);
uint32_t switchPortExists(absPortNumT port);
void switchGetActivePortMap(switchPortMapT *map);
uint32_t switchInstGetNumPorts(uint32_t index, uint32_t *count);
uint32_t switchUnitGetLowestPort(uint32_t index, uint32_t *port);
uint32_t switchMultiInstanceModeGet();
uint32_t switchPortsCanBeAbsent();
uint32_t switchReservedFeatureGet();
// The hardware-variant query: non-zero on a chip that needs a static entry
// to trap the GVRP address; this chip layer traps it itself (0).
uint32_t switchChipVariantCheck();
uint32_t switchGetMtu();
// The ports of scope 2 in the map, and among them those down or disabled.
void switchPortMapCountDown(const switchPortMapT *map, uint32_t *count, uint32_t *down);
// A terminal connection closed: the debugging aimed at it goes back to the console, off.
void switchDebugSessionClosed(uint32_t handle);

// ---------------------------------------------------------------- commands naming ports not there yet

// Stores the line with its port parameter rewritten to the ports: 1, or 0
// for a line without a port parameter, one too long, or a full store.
uint32_t switchSaveFailedPortCmd(absPortNumT first, absPortNumT last, const char *line);
// 1 when the line holds a port parameter.
uint32_t switchRestoreFailedPortCmd(const char *line);
// The stored lines in the order they came; nullptr past the last.
const char *switchFailedPortCmdGet(uint32_t n);
void switchFailedPortCmdClear();

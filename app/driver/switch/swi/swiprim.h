// The switch layer's VLAN primitives and the port services the VLAN module
// calls: each walks the active instances and calls the chip layer's driver
// slot, or reads and updates the port records.
#pragma once

#include <cstdint>

#include "swi.h"

struct vlanKeyT;
struct vlanAssocT;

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

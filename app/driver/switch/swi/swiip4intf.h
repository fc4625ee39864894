// The IPv4 routing interfaces and network routes of the switch instances, as
// the IP module programs them: each call walks the active instances and
// calls their driver slot, skipping an instance whose slot is empty.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t SWITCH_SLOT_IP4_INTF_ADD = 103;
inline constexpr uint32_t SWITCH_SLOT_IP4_INTF_DELETE = 104;
inline constexpr uint32_t SWITCH_SLOT_IP4_INTF_ADDRESS_CHANGE = 106;
inline constexpr uint32_t SWITCH_SLOT_IP4_ROUTE_DELETE_ALL_DYNAMIC = 116;
inline constexpr uint32_t SWITCH_SLOT_IP4_DEF_ROUTE_ADD = 119;

// Slot types (the instance first, as every slot).
using switchIp4IntfAddFnT = int32_t (*)(switchInstanceT *instance, uint32_t *hwInterface, const uint8_t *mac,
                                        uint32_t vid, uint32_t address, uint32_t mask);
using switchIp4IntfDeleteFnT = int32_t (*)(switchInstanceT *instance, uint32_t address);
// The new settings of a logical IP interface whose address changes:
// address, mask and the IP interface's index (its VLAN when the interface
// had no address in hardware before).
struct switchIp4IntfConfigT {
    uint32_t ipAddr;
    uint32_t netMask;
    uint32_t ipIntIndex;
};
// The old address and mask, then the new settings.
using switchIp4IntfAddressChangeFnT = int32_t (*)(switchInstanceT *instance, uint32_t oldAddress, uint32_t oldMask,
                                                  const switchIp4IntfConfigT *config);
using switchIp4NoArgumentFnT = int32_t (*)(switchInstanceT *instance);
// Destination, mask, next hop, its MAC, the prefix length, the VID, the
// port, the to-CPU flag, a word and the route record.
using switchIp4DefRouteAddFnT = int32_t (*)(switchInstanceT *instance, uint32_t destination, uint32_t mask,
                                            uint32_t nextHop, const uint8_t *mac, uint8_t prefixLength,
                                            uint32_t vid, absPortNumT port, uint8_t toCpu, uint32_t word,
                                            const void *route);

// Each answers 1 when every instance called answered 0 or more, else 0.
// The interface add stores the VID in *hwInterface once every instance was called.
uint32_t switchIp4IntfAdd(uint32_t *hwInterface, const uint8_t *mac, uint32_t vid, uint32_t address, uint32_t mask);
uint32_t switchIp4IntfDelete(uint32_t address);
// Moves the interface of the old address to the new one (either may be 0:
// then only the add or only the delete).
uint32_t switchIp4IntfAddressChange(uint32_t oldAddress, uint32_t oldMask, uint32_t address, uint32_t mask,
                                    uint32_t ipIntIndex);
uint32_t switchIp4RouteDeleteAllDynamic();
uint32_t switchIp4DefRouteAdd(uint32_t destination, uint32_t mask, uint32_t nextHop, const uint8_t *mac,
                              uint8_t prefixLength, uint32_t vid, absPortNumT port, uint8_t toCpu, uint32_t word,
                              const void *route);

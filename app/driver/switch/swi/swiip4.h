// The IPv4 host and default routes of the switch instances, as the ARP
// cache and the route table program them: each call walks the active
// instances and calls their driver slot, skipping an instance whose slot is
// empty.
#pragma once

#include <cstdint>

#include "swi.h"

// Driver slots of the IPv4 route operations.
inline constexpr uint32_t SWITCH_SLOT_IP4_ROUTE_ADD = 109;
inline constexpr uint32_t SWITCH_SLOT_IP4_ROUTE_DELETE = 110;
inline constexpr uint32_t SWITCH_SLOT_IP4_ROUTE_DELETE_ALL_BY_ARP = 111;
inline constexpr uint32_t SWITCH_SLOT_IP4_ROUTE_DELETE_ALL_BY_INTF = 113;
inline constexpr uint32_t SWITCH_SLOT_IP4_ROUTE_MTU_SET = 114;
inline constexpr uint32_t SWITCH_SLOT_IP4_ROUTE_HIT_FLAG_CHECK = 117;
inline constexpr uint32_t SWITCH_SLOT_IP4_DEF_ROUTE_DELETE = 120;
inline constexpr uint32_t SWITCH_SLOT_IP4_DEF_DELETE_ALL_BY_ARP = 121;
inline constexpr uint32_t SWITCH_SLOT_IP4_DEF_DELETE_ALL_BY_INTF = 123;
// The VLAN's ports an instance keeps out of software multicast floods.
inline constexpr uint32_t SWITCH_SLOT_VLAN_MCAST_PORTS_GET = 132;
// The hit-flag slot's answer for a host route used since the last check.
inline constexpr int32_t SWITCH_IP4_ROUTE_HIT = 4;

// Slot types (the instance first, as every slot).
using switchIp4RouteAddFnT = int32_t (*)(switchInstanceT *instance, uint32_t address, uint32_t mask,
                                         uint32_t nextHop, const uint8_t *mac, uint8_t flag,
                                         uint32_t hwInterface, absPortNumT port, uint32_t word,
                                         const void *entry);
using switchIp4RouteDeleteFnT = int32_t (*)(switchInstanceT *instance, uint32_t address, const uint8_t *mac,
                                            uint32_t number, absPortNumT port);
using switchIp4ByPointerFnT = int32_t (*)(switchInstanceT *instance, const void *pointer);
using switchIp4ByValueFnT = int32_t (*)(switchInstanceT *instance, uint32_t value);
using switchIp4DefRouteDeleteFnT = int32_t (*)(switchInstanceT *instance, uint32_t destination, uint32_t mask,
                                               uint32_t nextHop);
using switchIp4RouteMtuSetFnT = int32_t (*)(switchInstanceT *instance, uint32_t vid, uint32_t mtu);
// Fills the instance's two words (ports 32..63, 0..31) of the VLAN's ports.
using switchVlanMcastPortsGetFnT = int32_t (*)(switchInstanceT *instance, uint32_t vid, uint32_t *pair);

// The driver slot n of an instance (nullptr when empty or n out of range).
void *switchDriverSlotGet(switchInstanceT *instance, uint32_t n);

// Each answers 1 when every instance called answered 0 or more, else 0.
uint32_t switchIp4RouteAdd(uint32_t address, uint32_t mask, uint32_t nextHop, const uint8_t *mac, uint8_t flag,
                           uint32_t hwInterface, absPortNumT port, uint32_t word, const void *entry);
uint32_t switchIp4RouteDelete(uint32_t address, const uint8_t *mac, uint32_t number, absPortNumT port);
uint32_t switchIp4RouteDeleteAllByArpPt(const void *arpEntry);
uint32_t switchIp4DefDeleteAllByArpPt(const uint8_t *mac);
uint32_t switchIp4RouteDeleteAllByIntf(uint32_t hwInterface);
uint32_t switchIp4DefDeleteAllByIntf(uint32_t hwInterface);
uint32_t switchIp4DefRouteDelete(uint32_t destination, uint32_t mask, uint32_t nextHop);
// The VLAN interface's MTU changed: the routes the chips carry through the
// VLAN take it, so that what is longer goes to the CPU.
uint32_t switchIp4RouteMtuSet(uint32_t vid, uint32_t mtu);
// 1 when some instance reports the host route of the address as hit since
// the last check, else 0.
uint32_t switchIp4RouteHitFlagCheck(uint32_t address);
// Clears from both maps the ports each instance's driver names for the VLAN;
// an instance without the slot, or whose slot fails, changes nothing.
void switchVlanMcastPortsExclude(uint32_t vid, switchPortMapT *tagMap, switchPortMapT *portMap);

// The VRRP module (88) as the rest of the image reaches it: the module
// table entries, the hooks the IPv4 core, ARP and the terminal code call,
// and the questions they ask about virtual addresses and MACs. The ARP
// receive and reply hooks the IPv4 core already calls keep their names in
// ip.h (vrrpArpReceive, vrrpMasterFind, vrrpVirtualMacGet,
// vrrpArpProxyReply, vrrpAdoptedAddressFind, vrrpIsEnabled,
// vrrpMacIsVirtual); this file holds the rest. Everything runs on the
// main loop's thread (command handlers while it waits).
#pragma once

#include <cstdint>

#include "ipgip.h"

inline constexpr uint32_t VRRP_MODULE_ID = 88;
inline constexpr uint32_t VRRP_PROTOCOL = 112;          // IPv4 protocol number
inline constexpr uint32_t VRRP_GROUP = 0xE0000012;      // 224.0.0.18
inline constexpr uint32_t VRRP_TTL = 255;

// Module table slot 0: no router, VRRP disabled, the address-node free
// list, the debug registration.
void vrrpInit();
// Module table slot 2: the module's lines of the configuration script.
void vrrpConfigOutput(uint16_t handle, uint8_t part);
// Module table slot 4: the trigger module's questions about VRRP triggers
// (operation, then the arguments of that operation).
uint32_t vrrpTriggerHandler(uint32_t operation, ...);

// ENABLE VRRP / DISABLE VRRP without a router number. Enable: 0 when
// already enabled, else 1. Disable: 0 when already disabled, else 2.
uint32_t vrrpModuleEnable();
uint32_t vrrpModuleDisable();

// IPv4 local delivery of protocol 112: the datagram (data at the IPv4
// header) and the index of the receiving IP interface. Always releases
// the buffer.
struct switchPktT;
void vrrpReceive(switchPktT *packet, uint32_t ipIntIndex);

// The IPv4 core's hooks: an IP interface went up or down; an address was
// added to or deleted from an IP interface (does nothing).
void vrrpIpInterfaceStateChange(interfaceIdT ifId, uint32_t up);
void vrrpIpAddressChange(uint32_t interfaceNumber, uint32_t address, uint32_t added);

// 1 when a virtual router runs over the interface (the IPv4 core refuses
// to delete it: "Interface is in use by VRRP").
uint32_t vrrpInterfaceInUse(interfaceIdT ifId);
// 1 when a Master router owns the address (the IPv4 output path asks it
// while VRRP is enabled).
uint32_t vrrpMasterAddress(uint32_t address);
// The VRID when the MAC is 00-00-5E-00-01-VRID of an existing Master
// router, else 0.
uint32_t vrrpVirtualMacMasterGet(const uint8_t *mac);
// The first VRID (any state) owning the address, else 0.
uint32_t vrrpAddressOwnerFind(uint32_t address);

// A terminal output closed: the routers' debugging that went there stops.
void vrrpDebugHandleClose(uint32_t handle);

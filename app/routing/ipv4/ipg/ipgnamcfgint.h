// What the name-server configuration files share among themselves: record
// taking and giving, the domain search, interface binding and messages.
#pragma once

#include <cstdint>

#include "ipgnamint.h"

inline constexpr uint32_t IP_DNS_IF_OPER_UP = 1;

// Outcomes of binding a configuration to an interface.
inline constexpr uint32_t IP_DNS_BIND_OK = 0;
inline constexpr uint32_t IP_DNS_BIND_NOT_FOUND = 1;  // no such interface, or not an Ethernet or VLAN one
inline constexpr uint32_t IP_DNS_BIND_NO_VLAN = 2;    // VLAN interface on a board without switch ports

// Message numbers of the configuration operations (module IP).
inline constexpr uint32_t IP_DNS_MSG_NOT_FOUND = 61;
inline constexpr uint32_t IP_DNS_MSG_EXISTS = 63;
inline constexpr uint32_t IP_DNS_MSG_UNAVAILABLE = 78;
inline constexpr uint32_t IP_DNS_MSG_DOMAIN_MAX = 344;
inline constexpr uint32_t IP_DNS_MSG_DEFAULT_FIRST = 345;
inline constexpr uint32_t IP_DNS_MSG_DEFAULT_NEEDED = 346;
inline constexpr uint32_t IP_DNS_MSG_DYNAMIC_FIRST = 360;
inline constexpr uint32_t IP_DNS_MSG_DYNAMIC_UNUSED = 361;
inline constexpr uint32_t IP_DNS_MSG_DYNAMIC_DELETED = 362;

ipgDnsConfigT *ipgDnsConfigTake();
void ipgDnsConfigGive(ipgDnsConfigT *config);
// The domain-specific configuration of exactly this domain text, or none.
ipgDnsConfigT *ipgDnsConfigDomainFind(const char *domain);
// 1 when the MIB interface is operationally up.
uint32_t ipgDnsInterfaceUp(uint32_t ifIndex);
// The MIB interface index of an Ethernet or VLAN interface id: IP_DNS_BIND_*.
uint32_t ipgDnsBindingIndex(interfaceIdT ifId, uint32_t *ifIndex);
// Binds the record to the interface and copies its learned servers when it
// is up: IP_DNS_BIND_*; the record is unchanged when refused.
uint32_t ipgDnsConfigBind(ipgDnsConfigT *config, interfaceIdT ifId, uint32_t logNumber);
// Prints a numbered message of module IP to the handle.
void ipgDnsMsg(uint32_t handle, uint32_t severity, uint32_t number, ...);
// The message of a refused binding.
void ipgDnsBindMsg(uint32_t handle, uint32_t status);

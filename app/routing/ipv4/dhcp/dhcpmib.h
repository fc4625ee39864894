// The DHCP module's objects in the private MIB: the range table (D.1.1.c,
// indexed by the range's position in name order) and the two addresses
// the last no-free-address trap carried (D.2.1.0 and D.2.2.0), all
// read-only.
#pragma once

#include <cstdint>

#include "dhcpint.h"
#include "snmp_mib.h"
#include "sys_product.h"

// D: the module's branch below the private enterprise prefix.
inline constexpr uint32_t DHCP_MIB_BRANCH[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4, DHCP_MODULE_ID};
inline constexpr uint8_t DHCP_MIB_BRANCH_LENGTH = sizeof DHCP_MIB_BRANCH / sizeof DHCP_MIB_BRANCH[0];

// Range table columns (the handler's number of each).
inline constexpr uint32_t DHCP_MIB_COLUMN_INDEX = 1;
inline constexpr uint32_t DHCP_MIB_COLUMN_NAME = 2;
inline constexpr uint32_t DHCP_MIB_COLUMN_FIRST = 3;
inline constexpr uint32_t DHCP_MIB_COLUMN_SIZE = 4;
inline constexpr uint32_t DHCP_MIB_COLUMN_GATEWAY = 5;
// The trap's objects, D.2.n.0.
inline constexpr uint32_t DHCP_MIB_TRAP_RELAY = 1;
inline constexpr uint32_t DHCP_MIB_TRAP_INTERFACE = 2;
// The enterprise trap's number within the module.
inline constexpr uint32_t DHCP_TRAP_NO_ADDRESS = 1;

// The handlers of every column and of both scalars; SNMP_HANDLER_*.
uint32_t dhcpMibRangeGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                         snmpValueT *value);
uint32_t dhcpMibTrapObjectGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                              uint32_t mode, snmpValueT *value);
// The scalar's name D.2.n.0.
void dhcpMibTrapObjectName(uint32_t n, snmpOidT *name);
// An IpAddress value of a host-order address.
void dhcpMibAddressValue(uint32_t address, snmpValueT *value);

// The IP and UDP tables of MIB-II and the IP scalars a manager may set, as
// the IP module answers the SNMP agent for them.
#pragma once

#include <cstdint>

#include "snmp_mib.h"

// The table handlers (the agent's handler contract): ipAddrTable by
// address, ipNetToMediaTable and atTable by (ifIndex, address) from the ARP
// cache, udpTable by (address, port) from the UDP port registry.
uint32_t ipMibAddrTableHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                               uint32_t mode, snmpValueT *value);
uint32_t ipMibNetToMediaHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                                uint32_t mode, snmpValueT *value);
uint32_t ipMibAtTableHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                             uint32_t mode, snmpValueT *value);
uint32_t ipMibUdpTableHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                              uint32_t mode, snmpValueT *value);
// The set of ipForwarding (1 or 2) and ipDefaultTTL (40..255): phase 0
// checks type and range, phase 2 stores; a change of forwarding restarts
// the running IP interfaces once. SNMP_ERR_*.
uint32_t ipMibScalarSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                        uint32_t phase);
// Registers the tables and scalars with the agent (at the module's start).
void ipMibRegister();

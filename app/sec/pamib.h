// Port authentication over SNMP: the PAE MIB of 802.1X (the system
// authentication control and the port, authenticator and supplicant
// tables, one row per port record) and the private port-authentication
// tables (a row per authenticator port and one per attached supplicant),
// their read and write handlers and their registration with the agent.
#pragma once

#include <cstdint>

#include "snmp_mib.h"
#include "sys_product.h"

// The PAE MIB's objects, 1.0.8802.1.1.1.1.
inline constexpr uint32_t PA_MIB_PAE_OBJECTS[] = {1, 0, 8802, 1, 1, 1, 1};
inline constexpr uint8_t PA_MIB_PAE_OBJECTS_LENGTH = 7;
// The port-authentication branch of the private MIB (118 the module id),
// which holds the 802.1X tables and, beside them, the MAC-based ones.
inline constexpr uint32_t PA_MIB_BRANCH[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 4, 118, 1, 1};
inline constexpr uint8_t PA_MIB_BRANCH_LENGTH = 14;
// The highest ifIndex an index may name.
inline constexpr uint32_t PA_MIB_IFINDEX_MAX = 4500;
// The handler's number of dot1xPaeSystemAuthControl.
inline constexpr uint32_t PA_MIB_SYSTEM_AUTH_CONTROL = 900;

// Registers both sets of objects (the module's initialiser calls it).
void paMibRegister();

// The five standard tables: read (SNMP_HANDLER_*) and write (SNMP_ERR_*).
uint32_t paMibPaeGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                     snmpValueT *value);
uint32_t paMibPaeSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                     uint32_t phase);
// dot1xPaeSystemAuthControl's write handler (the agent's scalar handler reads it).
uint32_t paMibSystemAuthControlSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                                   const snmpValueT *value, uint32_t phase);
// The private supplicant, authenticator configuration and statistics tables;
// their writes go through the SET PORTAUTH PORT handlers.
uint32_t paMibGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                  snmpValueT *value);
uint32_t paMibSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                  uint32_t phase);
// The two MAC-based tables (supplicant controls, supplicant status and
// settings); their writes go through the SET PORTAUTH=MACBASED handlers.
uint32_t pamacMibGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                     snmpValueT *value);
uint32_t pamacMibSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                     uint32_t phase);

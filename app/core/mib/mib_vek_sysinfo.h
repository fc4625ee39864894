// The system-information objects under the maker's enterprise subtrees:
// CPU utilisation, restart control, maker text, host id, the slot and
// interface tables of the boards, the files of the default device, the
// configuration names, releases, install events and packages, and the
// environment-monitor tables.
#pragma once

#include <cstdint>

#include "snmp_mib.h"

// The tables registered at start-up beyond those the registry registers
// itself: the slot and interface tables and the file, configuration,
// release, install and package tables under each enterprise subtree.
void sysinfoMibRegister();
// The device id prefix of the unit's product family (enterprises.E1.8.4.4.1,
// E2.2.1 or E3.2.1) into subIds (room for max); its length.
uint32_t sysinfoDeviceIdPrefixGet(uint32_t *subIds, uint32_t max);

// Restart: what a committed restart calls five ticks later (the restart
// kind, SYS_RESTART_*); nullptr puts sysRestartExecute back.
using sysinfoRestartFunctionT = void (*)(uint32_t kind);
void sysinfoRestartFunctionSet(sysinfoRestartFunctionT function);
inline constexpr uint32_t SYSINFO_RESTART_DELAY_TICKS = 5;  // of the 100 ms queue

// Scalars.
uint32_t sysinfoCpuGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                       uint32_t pduType, uint32_t mode, snmpValueT *value);
uint32_t sysinfoRestartGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                           uint32_t pduType, uint32_t mode, snmpValueT *value);
uint32_t sysinfoRestartSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                           const snmpValueT *value, uint32_t phase);
uint32_t sysinfoVendorGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                          uint32_t pduType, uint32_t mode, snmpValueT *value);
uint32_t sysinfoHostIdGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                          uint32_t pduType, uint32_t mode, snmpValueT *value);
uint32_t sysinfoHostIdSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                          const snmpValueT *value, uint32_t phase);

// Board slot and interface tables.
uint32_t boardSlotHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                          uint32_t pduType, uint32_t mode, snmpValueT *value);
uint32_t boardIfHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                        uint32_t pduType, uint32_t mode, snmpValueT *value);

// Files, configuration names, releases, install events and packages.
uint32_t sysinfoFileHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                            uint32_t pduType, uint32_t mode, snmpValueT *value);
uint32_t sysinfoFileSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                        const snmpValueT *value, uint32_t phase);
uint32_t sysinfoFileCountGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                             uint32_t pduType, uint32_t mode, snmpValueT *value);
uint32_t sysinfoConfigGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                          uint32_t pduType, uint32_t mode, snmpValueT *value);
uint32_t sysinfoConfigSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                          const snmpValueT *value, uint32_t phase);
uint32_t sysinfoReleaseHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                               uint32_t pduType, uint32_t mode, snmpValueT *value);
uint32_t sysinfoInstallTableHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                                    uint32_t pduType, uint32_t mode, snmpValueT *value);
uint32_t sysinfoInstallHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                               uint32_t pduType, uint32_t mode, snmpValueT *value);

// Environment-monitor tables.
uint32_t envMibGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                   uint32_t mode, snmpValueT *value);
uint32_t envMibSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                   const snmpValueT *value, uint32_t phase);
// The power supply bays table.
uint32_t envMibBayGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                      uint32_t mode, snmpValueT *value);

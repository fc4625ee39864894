// The descriptor tables of the application core that the registry registers
// at start-up, each named by its first OID (E1 = SYS_ENTERPRISE_E1).
#pragma once

#include "snmp_mib.h"

// MIB-II, interface extensions and MAU objects.
extern const snmpMibObjectT mibSystemObjects_g[];        // 1.3.6.1.2.1.1
extern const snmpMibObjectT mibInterfacesObjects_g[];    // 1.3.6.1.2.1.2
extern const snmpMibObjectT mibMauObjects_g[];           // 1.3.6.1.2.1.26
extern const snmpMibObjectT mibMauJackObjects_g[];       // 1.3.6.1.2.1.26.2.2
extern const snmpMibObjectT mibMauAutoNegObjects_g[];    // 1.3.6.1.2.1.26.5
extern const snmpMibObjectT mibIfXObjects_g[];           // 1.3.6.1.2.1.31
extern const snmpMibObjectT mibIfXMoreObjects_g[];       // 1.3.6.1.2.1.31, second table
extern const snmpMibObjectT mibIfRateObjects_g[];        // E1.8.4.4.5.1
// Host resources and the system-information objects.
extern const snmpMibObjectT mibHostObjects_g[];          // 1.3.6.1.2.1.25
extern const snmpMibObjectT mibSysinfoObjects_g[];       // E1.8.4.4.3.3
extern const snmpMibObjectT mibSysinfoRestartObjects_g[];// E1.8.4.4.3.2
extern const snmpMibObjectT mibSysinfoSystemObjects_g[]; // E1.8.4.4.3
extern const snmpMibObjectT mibSysinfoHostObjects_g[];   // E1.8.4.4.3.9
extern const snmpMibObjectT mibSysinfoEnvObjects_g[];    // E1.8.4.4.3.10
// The stacking objects.
extern const snmpMibObjectT mibStackObjects_g[];         // E1.8.4.4.4.120
// The agent's own MIB-II snmp group.
extern const snmpMibObjectT mibSnmpObjects_g[];          // 1.3.6.1.2.1.11
// The SNMPv3 framework's scalars (1.3.6.1.6) and the USM user table.
extern const snmpMibObjectT mibSnmpV3Objects_g[];        // 1.3.6.1.6
extern const snmpMibObjectT mibUsmUserObjects_g[];       // 1.3.6.1.6.3.15.1.2.2
// The target and view-based access control tables.
extern const snmpMibObjectT mibTargetObjects_g[];        // 1.3.6.1.6.3.12.1.2
extern const snmpMibObjectT mibVacmObjects_g[];          // 1.3.6.1.6.3.16.1.1

// The modules' MIB tables the snmp fuzz target serves beside its own small
// MIB: the bridge MIB with the switch module's private tables, and the IP
// module's address, ARP and UDP tables with ipForwarding and ipDefaultTTL.
#pragma once

// Registers them into the tree (after the target's MIB, which holds
// 1.3.6.1.2.1); their handlers answer from empty tables but read every
// index and value a request brings.
void snmpFuzzTablesRegister();
// Puts back the settings a set of those tables may have changed.
void snmpFuzzTablesReset();

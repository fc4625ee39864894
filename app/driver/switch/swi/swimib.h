// The bridge MIB the switch module answers the SNMP agent for (base group
// and port table, spanning-tree group and port table, transparent-bridging
// scalars, forwarding and port tables, static table), its two private
// tables under the module's enterprise branch 87 (port bandwidth words, port
// VLAN status) and the port VLAN status trap. Bridge MIB port numbers are
// unit × 1000 + local port + 1; only unit 0 occurs.
#pragma once

#include <cstdint>

#include "snmp_mib.h"
#include "swi.h"

inline constexpr uint32_t SWITCH_MIB_STATUS_LEARNED = 3;
inline constexpr uint32_t SWITCH_MIB_STATUS_MGMT = 5;

// The bridge MIB port of a port: local number + 1 for unit 0; 0 (and an
// error report) for any other unit.
uint32_t switchPortGetMibPortByAbsPortNum(absPortNumT port);
// The port a bridge MIB port maps to, or SWITCH_PORT_NONE for another unit.
absPortNumT switchMibPortToAbsPortNum(uint32_t mibPort);
// 1 and the first port of scope 3, in iterator order, whose MIB port is
// above the given one; 0 when none.
uint32_t switchMibPortFindNext(uint32_t mibPort, absPortNumT *port);

// One hardware forwarding entry off the CPU port: its MAC and VID, its port
// and status (3 learned, 5 otherwise). Non-zero ends the walk.
using switchMacVisitT = uint32_t (*)(void *visitor, const uint8_t *mac, uint32_t vid, absPortNumT port,
                                     uint32_t status);
// Visits every hardware forwarding entry; the visitor's non-zero result, or
// 0 at the walk's end (bounded by the table's size).
uint32_t switchMacTableWalk(switchMacVisitT visit, void *visitor);

// A port's counters the bridge MIB reads, brought up to date from the chip.
struct switchPortBridgeCountersT {
    uint64_t inFrames;
    uint64_t outFrames;
    uint64_t inDiscards;
    uint64_t mtuExceeded;
};

// The handlers (the agent's get and set contracts).
uint32_t switchMibBRGBase(const snmpMibObjectT *d, snmpVarBindT *b, uint32_t pdu, uint32_t mode, snmpValueT *v);
uint32_t switchMibBRGBasePort(const snmpMibObjectT *d, snmpVarBindT *b, uint32_t pdu, uint32_t mode, snmpValueT *v);
uint32_t switchMibBRGStp(const snmpMibObjectT *d, snmpVarBindT *b, uint32_t pdu, uint32_t mode, snmpValueT *v);
uint32_t switchMibBRGStpSet(const snmpMibObjectT *d, snmpVarBindT *b, const snmpValueT *v, uint32_t phase);
uint32_t switchMibBRGStpPort(const snmpMibObjectT *d, snmpVarBindT *b, uint32_t pdu, uint32_t mode, snmpValueT *v);
uint32_t switchMibBRGStpPortSet(const snmpMibObjectT *d, snmpVarBindT *b, const snmpValueT *v, uint32_t phase);
uint32_t switchMibBRGTp(const snmpMibObjectT *d, snmpVarBindT *b, uint32_t pdu, uint32_t mode, snmpValueT *v);
uint32_t switchMibBRGTpSet(const snmpMibObjectT *d, snmpVarBindT *b, const snmpValueT *v, uint32_t phase);
uint32_t switchMibBRGTpFdb(const snmpMibObjectT *d, snmpVarBindT *b, uint32_t pdu, uint32_t mode, snmpValueT *v);
uint32_t switchMibBRGTpPort(const snmpMibObjectT *d, snmpVarBindT *b, uint32_t pdu, uint32_t mode, snmpValueT *v);
uint32_t switchMibBRGStatic(const snmpMibObjectT *d, snmpVarBindT *b, uint32_t pdu, uint32_t mode, snmpValueT *v);
uint32_t switchMibBRGStaticSet(const snmpMibObjectT *d, snmpVarBindT *b, const snmpValueT *v, uint32_t phase);
uint32_t switchMibPortExt(const snmpMibObjectT *d, snmpVarBindT *b, uint32_t pdu, uint32_t mode, snmpValueT *v);
uint32_t switchMibPortExtSet(const snmpMibObjectT *d, snmpVarBindT *b, const snmpValueT *v, uint32_t phase);
uint32_t switchMibPortVlanStatus(const snmpMibObjectT *d, snmpVarBindT *b, uint32_t pdu, uint32_t mode,
                                 snmpValueT *v);
uint32_t switchMibPortVlanStatusSet(const snmpMibObjectT *d, snmpVarBindT *b, const snmpValueT *v, uint32_t phase);

// Sends the module's port VLAN status trap: port display number, VID and
// status (1 enabled, 2 disabled).
void switchMibPortVlanStatusTrap(absPortNumT port, uint32_t vid, uint32_t enabled);

// Registers the bridge MIB and the private tables with the agent (at the
// module's start).
void switchMibRegister();

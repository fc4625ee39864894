// SNMP between the units of a stack: one unit, the SNMP host, answers the
// requests sent to any unit; the others hand each request to it as stack
// records, and a unit without IP hands its SNMP output to the units that
// have IP.
#pragma once

#include <cstdint>

// Attaches the record types "SnmpInfo" (14), "SnmpRequest" (15) and
// "SnmpResponse" (16) and empties the reassembly: 1, or 0 when the stack
// refused a type. Called once from the stacking module's start-up.
uint32_t snmpStkInit();

// 1 when this unit answers SNMP itself: stacking is disabled, no SNMP host
// is elected yet, or this unit's host id is the stack's SNMP host.
uint32_t snmpStkIsSnmpHost();

// Sends a received IPv4 datagram (from its IPv4 header on, `length` its
// total length, at most 2032) to the SNMP host as "SnmpRequest" records: 1,
// or 0 when refused or the stack took no record.
uint32_t snmpStkSendRequest(const uint8_t *datagram, uint32_t length);
// Sends an SNMP message as "SnmpResponse" records, for the units with IP to
// send by UDP: 1, or 0 when refused or the stack took no record.
uint32_t snmpStkSendMessage(uint32_t destination, uint16_t destinationPort, uint32_t source, uint16_t sourcePort,
                            const uint8_t *message, uint32_t length);

// A unit joined: the host a live "SnmpInfo" record names when it is a
// member, else the lowest valid host id, becomes the SNMP host.
void snmpStkReElectDefaultSnmpHost();
// A unit left: its messages under reassembly are dropped; when it was the
// SNMP host, this unit withdraws the "SnmpInfo" record it originated and
// another host is chosen.
void snmpStkHostDeleted(uint32_t host);
// Configures a member of the stack as the SNMP host and announces it to
// every unit in an "SnmpInfo" record: 1, or 0 for a host that is not a
// member or when the record could not be added.
uint32_t snmpStkSetSnmpHost(uint32_t host);

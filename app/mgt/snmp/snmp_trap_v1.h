// The SNMPv1 Trap-PDU and its sending to every SNMPv1 trap host.
#pragma once

#include <cstdint>

#include "snmp_varbind.h"

// Room for the encoded Trap-PDU, and for the message header each host's
// copy gets in front of it.
inline constexpr uint32_t SNMP_TRAP_PDU_MAX = 1400;
inline constexpr uint32_t SNMP_TRAP_HEADER_MAX = 48;

// An encoded Trap-PDU inside its pool buffer, with the place of its four
// agent-addr octets.
struct snmpTrapPduT {
    uint8_t *buffer;  // the pool buffer; null when the PDU could not be built
    uint8_t *start;   // the PDU's tag octet
    uint32_t length;
    uint8_t *agentAddress;
};

// The Trap-PDU of the trap (an OID, or null and a generic number) with the
// bindings (or null), encoded backwards with SNMP_TRAP_PDU_MAX octets of
// room and more than SNMP_TRAP_HEADER_MAX free in front of it. The caller
// gives the buffer back with monoAppBufferFree.
snmpTrapPduT snmpTrapPduBuild(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list);
// The trap to every SNMPv1 trap host of the communities with traps on;
// nothing is encoded when there is none. Before the release each message is
// held in the delayed-trap queue, after it sent at once from port 162.
void snmpTrapV1Send(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list);

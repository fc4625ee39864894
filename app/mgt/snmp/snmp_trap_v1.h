// The SNMPv1 Trap-PDU and its sending to every SNMPv1 trap host.
#pragma once

#include <cstdint>

#include "snmp_varbind.h"
#include "sys_product.h"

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

// The OID of the stack host binding: the unit's stack host id, the last
// binding of every trap while stacking is enabled.
inline constexpr uint32_t SNMP_STACK_HOST_OID[] = {1, 3, 6, 1, 4, 1, SYS_ENTERPRISE_E1, 8, 4, 4, 3, 9, 0};

// The caller's bindings in list order (null entries skipped), then, while
// stacking is enabled, the stack host binding, encoded backwards in front
// of `at`; null without room.
uint8_t *snmpTrapBindingsEncode(uint8_t *at, int32_t *room, const snmpVarBindListT *list);
// A trap host's message in front of the PDU: the community, the version
// (SNMP_VERSION_1 or SNMP_VERSION_2C) and the message SEQUENCE within
// SNMP_TRAP_HEADER_MAX octets; its first octet, or null without room.
uint8_t *snmpTrapMessageEncode(const snmpTrapPduT &pdu, const char *community, uint32_t version);

// How one version's trap hosts get a trap: the walk over its hosts (each
// next gives a host and copies its community's name), its PDU, the
// version its messages carry, and each host's source address (0: chosen by
// IP), which may also fill in the PDU.
struct snmpTrapHostWalkT {
    void (*reset)();
    uint32_t (*next)(char *community);
    snmpTrapPduT (*build)(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list);
    uint32_t version;
    uint32_t (*source)(uint32_t host, const snmpTrapPduT &pdu);
};
// The trap to every host of the walk: the PDU built for the first host
// only, each host's message header in front of it, sent from and to port
// 162 (held before the release); nothing is encoded without a host.
void snmpTrapHostsSend(const snmpTrapHostWalkT &walk, const snmpOidT *trap, uint32_t number,
                       const snmpVarBindListT *list);

// The Trap-PDU of the trap (an OID, or null and a generic number) with the
// bindings (or null), encoded backwards with SNMP_TRAP_PDU_MAX octets of
// room and more than SNMP_TRAP_HEADER_MAX free in front of it. The caller
// gives the buffer back with monoAppBufferFree.
snmpTrapPduT snmpTrapPduBuild(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list);
// The trap to every SNMPv1 trap host of the communities with traps on;
// nothing is encoded when there is none. Before the release each message is
// held in the delayed-trap queue, after it sent at once from port 162.
void snmpTrapV1Send(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list);

// Notification origination: the trap as an SNMPv2-Trap PDU, wrapped in a
// community message for every SNMPv2c trap host and, under the notify view
// of each target's user, in an SNMPv3 message for every active SNMPv3
// target (finished and sent by stage 4 from port 161).
#pragma once

#include <cstdint>

#include "snmp_trap_v1.h"
#include "snmp_varbind.h"

struct snmpRequestT;

// snmpTrapOID.0's value for a trap named by no OID: this prefix followed by
// the generic trap number plus 1.
inline constexpr uint32_t SNMP_GENERIC_TRAP_OID[] = {1, 3, 6, 1, 6, 3, 1, 1, 5};

// The SNMPv2-Trap PDU of the trap (an OID, or null and a generic number)
// with the bindings (or null): sysUpTime.0, snmpTrapOID.0, the bindings,
// and the stack host binding while stacking is enabled; the next
// notification request-id. Encoded backwards into a pool buffer with
// SNMP_TRAP_PDU_MAX octets of room; buffer null when it does not fit. The
// caller gives the buffer back with monoAppBufferFree.
snmpTrapPduT snmpV2TrapPduBuild(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list);
// The trap to every SNMPv2c trap host of the communities with traps on,
// from and to UDP port 162 (held before the release); nothing is encoded
// when there is none.
void snmpV2cTrapSend(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list);
// The trap to every active SNMPv3 target whose parameters, user, keys and
// notify view allow it; nothing is encoded without a target.
void snmpV3TrapSend(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list);
// 1 when the record's user (v3.userName) may receive the trap at the
// security level: an access entry of its group for the level whose notify
// view includes the trap OID (1.3.6.1.6.3.1.1.5 for none) and every
// binding's name. Otherwise 0 with the reason among the record's error
// bits. The record's access entry is the one found, or none.
uint32_t snmpV3NotifyAccessCheck(snmpRequestT *record, const snmpVarBindListT *list,
                                 const snmpOidT *trap, uint32_t level);

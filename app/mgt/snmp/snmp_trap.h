// The entry points through which any module raises an SNMP trap. Every trap
// raised is kept in the trap record, which tests read; while the agent is
// enabled it also goes to the trap hosts and the SNMPv3 targets.
#pragma once

#include <cstdint>
#include <vector>

#include "snmp_varbind.h"

// Generic trap numbers.
inline constexpr uint32_t SNMP_TRAP_COLD_START = 0;
inline constexpr uint32_t SNMP_TRAP_LINK_DOWN = 2;
inline constexpr uint32_t SNMP_TRAP_LINK_UP = 3;
inline constexpr uint32_t SNMP_TRAP_AUTHENTICATION_FAILURE = 4;

// Sends a trap named by the trap OID (or none and a generic number) with the
// bindings (or none) to every trap host. The caller keeps and frees both.
// Nothing is recorded or sent when the pool is short (snmpTrapPoolCheck),
// nothing sent while the agent is disabled.
void snmpTrapSend(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list);
// The same to the SNMPv3 targets and the SNMPv2c trap hosts only: no
// SNMPv1 trap, no memory check; nothing sent while the agent is disabled.
void snmpNotifySend(const snmpOidT *trap, uint32_t number, const snmpVarBindListT *list);
// Sends the trap enterprise prefix + group + 0 with the specific number.
void snmpEnterpriseTrapSend(uint32_t group, uint32_t specific, const snmpVarBindListT *list);
// 1 when a trap may be sent: the agent is enabled and snmpTrapPoolCheck
// passes.
uint32_t snmpTrapMemoryCheck();
// 1 when the pool holds at least the mean of its levels 0 and 1 in free
// buffers. The first refusal after a good check is logged.
uint32_t snmpTrapPoolCheck();
// The maker's trap enterprise prefix for a branding code: E1.8.4.4.4 for
// family A, E2.2.4 for family B, E3.2.4 for any other code.
void snmpEnterprisePrefixOf(uint16_t brandingCode, snmpOidT *prefix);

// A trap as it was handed over: its OID (count 0 for none), its number and a
// copy of its bindings (string values copied too: their octets point into
// strings, so they stay valid while the record is kept or moved, not copied).
struct snmpTrapRecordT {
    snmpOidT trap;
    uint32_t number;
    std::vector<snmpNotifyBindT> bindings;
    std::vector<std::vector<uint8_t>> strings;  // the octets of string bindings, by binding
};
// The traps handed over since the last take, oldest first (the most recent
// 64 are kept); taking empties the record.
std::vector<snmpTrapRecordT> snmpTrapRecordedTake();

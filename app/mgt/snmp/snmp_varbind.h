// Variable-binding lists for the traps other modules send, and the trap
// sending itself. No variable bindings exist until the agent's free list
// does: every allocation is refused (and counted), so no trap goes out.
#pragma once

#include <cstdint>

inline constexpr uint32_t SNMP_OID_MAX = 128;

// Type codes of a binding's value.
inline constexpr uint8_t SNMP_TYPE_INTEGER = 2;
inline constexpr uint8_t SNMP_TYPE_OCTET_STRING = 4;
inline constexpr uint8_t SNMP_TYPE_IP_ADDRESS = 0x40;

struct snmpOidT {
    uint32_t subIds[SNMP_OID_MAX];
    uint32_t count;
};

struct snmpVarBindT {
    snmpOidT oid;
    uint8_t type;
    const void *pointer;  // a string's text
    uint32_t number;      // any other value
    uint32_t length;      // a string's length
};

struct snmpVarBindListT {
    snmpVarBindT *entries;
    uint32_t count;
};

// Takes `count` (at most 10) bindings for the list. Non-zero when they could
// be taken; 0 now, as the agent has none to give.
uint32_t snmpVarBindListAlloc(snmpVarBindListT *list, uint32_t count);
// Gives every binding of the list back.
void snmpVarBindListFree(snmpVarBindListT *list);
// Sends the trap to every trap host.
void snmpTrapSend(const snmpOidT *trap, uint32_t reserved, const snmpVarBindListT *list);
// Allocations refused since start-up.
uint32_t snmpVarBindAllocRefusedGet();

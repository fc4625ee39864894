// Variable bindings: the request bindings the agent hands to MIB handlers,
// and the notification binding lists any module builds for a trap.
#pragma once

#include <cstdint>

#include "snmp_oid.h"
#include "utllist.h"

struct snmpMibObjectT;

// A notification binding: a name and its value.
struct snmpNotifyBindT {
    snmpOidT name;
    snmpValueT value;
};

// The longest octet-string answer a request binding keeps a copy of.
inline constexpr uint32_t SNMP_VARBIND_OCTETS_MAX = 255;

// A request binding: name and value, the binding's place in the received
// message, the descriptor of the object that answered (null until a
// lookup found one), and its own copy of an octet-string answer.
struct snmpVarBindT {
    snmpOidT name;
    snmpValueT value;
    const uint8_t *encoded;
    const snmpMibObjectT *descriptor;
    uint8_t octets[SNMP_VARBIND_OCTETS_MAX];
};

// A notification's binding list, kept in the caller's storage; only the
// bindings come from the agent's free list.
inline constexpr uint32_t SNMP_VARBIND_LIST_MAX = 10;
struct snmpVarBindListT {
    uint32_t count;
    snmpNotifyBindT *bindings[SNMP_VARBIND_LIST_MAX];
};

// Takes n (at most 10) bindings from the notification free list: 1, or 0
// (nothing taken) for a null list, n above 10 or an empty free list.
uint32_t snmpVarBindListAlloc(snmpVarBindListT *list, uint32_t n);
// Returns every binding of the first count entries that the pool handed out
// (null pointers, foreign records and bindings already back are skipped);
// the list's count and pointers stay as they are.
void snmpVarBindListFree(snmpVarBindListT *list);
// Allocations refused since start-up.
uint32_t snmpVarBindAllocRefusedGet();
// Notification bindings free in the pool.
uint32_t snmpVarBindFreeCountGet();

// Creates the agent's binding free lists (request bindings from the buffer
// pool down to its record floor, and the notification bindings). Called at
// SNMP start; a second call changes nothing.
void snmpPktInit();
// A request binding, cleared (descriptor null), or null when the pool
// cannot give one: a request with more bindings than that is not decoded.
snmpVarBindT *snmpVarBindGet();
// Gives a request binding back.
void snmpVarBindPut(snmpVarBindT *binding);
// Request bindings handed out and not yet back.
uint32_t snmpVarBindInUseGet();
// A new request binding list (bindings added at its head, so its tail is
// the first binding of the message); null when no list can be had.
utlListT snmpVarBindListCreate();
// Every binding of a request binding list back to the free list, and the
// list destroyed; nothing for a null list.
void snmpVarBindListDestroy(utlListT list);
// The match callback of every request binding list: never a match, so no
// search finds a binding by value.
uint32_t snmpVarBindMatch(uintptr_t key, uintptr_t item);

// The agent's MIB object registry: the object descriptors every module
// supplies in zero-terminated tables, the tree they are registered into,
// the lookup and getnext walk, and the contract of handlers and set
// functions.
#pragma once

#include <cstdint>
#include <initializer_list>

#include "snmp_varbind.h"

inline constexpr uint32_t SNMP_MIB_OID_MAX = 18;

// Request codes a handler is called with.
inline constexpr uint32_t SNMP_PDU_GET = 0xA0;
inline constexpr uint32_t SNMP_PDU_GETNEXT = 0xA1;
inline constexpr uint32_t SNMP_PDU_SET = 0xA3;

// Lookup modes: the next instance after the binding's, the exact instance
// (get, set check, scalar getnext), the first instance.
inline constexpr uint32_t SNMP_MODE_NEXT = 0;
inline constexpr uint32_t SNMP_MODE_EXACT = 1;
inline constexpr uint32_t SNMP_MODE_FIRST = 2;

// Handler results.
inline constexpr uint32_t SNMP_HANDLER_OK = 0;
inline constexpr uint32_t SNMP_HANDLER_NO_INSTANCE = 1;
inline constexpr uint32_t SNMP_HANDLER_NOT_WRITABLE = 2;
inline constexpr uint32_t SNMP_HANDLER_END = 3;
inline constexpr uint32_t SNMP_HANDLER_BAD_INDEX = 4;
inline constexpr uint32_t SNMP_HANDLER_NO_CREATION = 5;

// SNMP error statuses (set functions and object access).
inline constexpr uint32_t SNMP_ERR_NONE = 0;
inline constexpr uint32_t SNMP_ERR_NO_SUCH_NAME = 2;
inline constexpr uint32_t SNMP_ERR_GEN = 5;
inline constexpr uint32_t SNMP_ERR_NO_ACCESS = 6;
inline constexpr uint32_t SNMP_ERR_WRONG_TYPE = 7;
inline constexpr uint32_t SNMP_ERR_WRONG_LENGTH = 8;
inline constexpr uint32_t SNMP_ERR_WRONG_VALUE = 10;
inline constexpr uint32_t SNMP_ERR_NO_CREATION = 11;
inline constexpr uint32_t SNMP_ERR_COMMIT_FAILED = 14;
inline constexpr uint32_t SNMP_ERR_NOT_WRITABLE = 17;

// Set phases: 0 check, 2 store, 3 always runs last.
inline constexpr uint32_t SNMP_SET_CHECK = 0;
inline constexpr uint32_t SNMP_SET_COMMIT = 2;
inline constexpr uint32_t SNMP_SET_FINISH = 3;

// Access bits.
inline constexpr uint8_t SNMP_ACCESS_NONE = 0;
inline constexpr uint8_t SNMP_ACCESS_READ = 1;
inline constexpr uint8_t SNMP_ACCESS_READ_WRITE = 3;

// Protocol versions as the agent numbers them.
inline constexpr uint32_t SNMP_VERSION_1 = 0;
inline constexpr uint32_t SNMP_VERSION_2C = 1;
inline constexpr uint32_t SNMP_VERSION_3 = 3;

struct snmpMibObjectT;
// Reads the instance from the binding's name and writes the value (for
// getnext also the name of the instance it answers); SNMP_HANDLER_*.
using snmpMibHandlerT = uint32_t (*)(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                                     uint32_t pduType, uint32_t mode, snmpValueT *value);
// One phase of a set; SNMP_ERR_*.
using snmpMibSetFunctionT = uint32_t (*)(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                                         const snmpValueT *value, uint32_t phase);

// An object descriptor. A table of them ends with oidLength 0; group, table
// and entry nodes have no handler.
struct snmpMibObjectT {
    uint32_t oid[SNMP_MIB_OID_MAX];
    uint8_t oidLength;
    uint8_t type;     // value tag; 0 for nodes without a value
    uint8_t access;   // SNMP_ACCESS_*
    uint8_t column;   // non-zero for a table column
    uint32_t tag;     // the handler's own number for the object
    void *data;       // the handler's data (the scalar handler: the 32-bit word)
    snmpMibHandlerT handler;
    snmpMibSetFunctionT setFunction;
};

// A descriptor of a module's static table: the OID prefix and the
// sub-identifiers after it, then the fields.
constexpr snmpMibObjectT snmpMibObjectMake(const uint32_t *prefix, uint8_t prefixLength,
                                           std::initializer_list<uint32_t> tail, uint8_t type, uint8_t access,
                                           uint8_t column, uint32_t tag, snmpMibHandlerT handler,
                                           snmpMibSetFunctionT setFunction)
{
    snmpMibObjectT object{};
    uint8_t length = 0;
    for (; length < prefixLength; ++length)
        object.oid[length] = prefix[length];
    for (uint32_t sub : tail)
        object.oid[length++] = sub;
    object.oidLength = length;
    object.type = type;
    object.access = access;
    object.column = column;
    object.tag = tag;
    object.handler = handler;
    object.setFunction = setFunction;
    return object;
}

// Lookup results.
inline constexpr uint32_t SNMP_LOOKUP_EXACT = 0;
inline constexpr uint32_t SNMP_LOOKUP_BAD_ARGUMENTS = 1;
inline constexpr uint32_t SNMP_LOOKUP_PAST_LEAF = 2;
inline constexpr uint32_t SNMP_LOOKUP_BETWEEN = 3;
inline constexpr uint32_t SNMP_LOOKUP_AFTER_LAST = 4;

// Registration results.
inline constexpr uint32_t SNMP_REGISTER_OK = 1;
inline constexpr uint32_t SNMP_REGISTER_FAILED = 2;

// A node of the tree, one per registered OID. All nodes form one circular
// list in lexicographic order through the root; nextObject is the nearest
// following node whose descriptor has a handler and is readable.
struct snmpMibNodeT {
    snmpMibNodeT *next;
    snmpMibNodeT *previous;
    snmpMibNodeT *sibling;  // next larger sub-identifier under the same parent
    snmpMibNodeT *child;    // smallest sub-identifier below
    snmpMibNodeT *nextObject;
    uint32_t subId;
    const snmpMibObjectT *descriptor;
};

// Builds the node free list and the root, then registers the system's
// tables in their fixed order. Called once by the System module's initialiser.
void snmpMibInit();
// Empties the tree: every node back on the free list, the root alone.
void snmpMibTreeCreate();
// Registers a table: SNMP_REGISTER_OK when it is all in the tree (also a null
// table or one whose first OID starts with 0), SNMP_REGISTER_FAILED when a
// descriptor could not be placed (those before it stay registered).
uint32_t snmpMibObjectsRegister(const snmpMibObjectT *table);
// Finds an OID in the tree; SNMP_LOOKUP_*. Exact: the node. Past a leaf: the
// node after the leaf, previous the leaf. Between siblings: the larger one,
// previous the smaller one or null. After the last sibling: the next sibling
// of the nearest ancestor that has one (the root when none), previous the
// last sibling.
uint32_t snmpMibLookup(const uint32_t *subIds, int32_t count, snmpMibNodeT **node,
                       snmpMibNodeT **previous);
// True when the node's descriptor has a handler and is readable: the nodes
// a getnext answers from.
bool snmpMibNodeIsObject(const snmpMibNodeT *node);
// The root of the tree (sub-identifier 0, head of the list).
snmpMibNodeT *snmpMibRootGet();
// Nodes free for registration.
uint32_t snmpMibNodeFreeCountGet();
// Answers one binding of a get, getnext or set check; the SNMP error status
// (exceptions stored in the value for versions 2c and 3; for version 1 the
// refusals noAccess, notWritable and noCreation come as noSuchName).
uint32_t snmpMibObjectAccess(snmpVarBindT *binding, uint32_t pduType, uint32_t version);
// Runs an SNMPv2c get of the OID: 1 and the value (which may be an
// exception), or 0 when the access returned an error status.
uint32_t snmpMibObjectGet(const snmpOidT *oid, snmpValueT *value);
// The generic scalar handler: the 32-bit word at the descriptor's data.
uint32_t snmpScalarHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                           uint32_t pduType, uint32_t mode, snmpValueT *value);

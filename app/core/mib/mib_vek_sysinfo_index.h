// Instances of table columns for the host-resources and system-information
// handlers: the instance a request names below a column, and the choice of
// the row it addresses (the exact row, the next row, or the first).
#pragma once

#include <cstdint>
#include <initializer_list>

#include "snmp_mib.h"

inline constexpr uint32_t SYSINFO_INDEX_MAX = 2;

// The request's instance: the sub-identifiers after the column's OID
// (none when the name does not lie below the column).
struct sysinfoInstanceT {
    const uint32_t *subIds;
    uint32_t count;
};
sysinfoInstanceT sysinfoInstanceOf(const snmpMibObjectT *descriptor, const snmpVarBindT *binding);

// True when the binding names the scalar itself (its OID with the instance).
bool sysinfoScalarIs(const snmpMibObjectT *descriptor, const snmpVarBindT *binding);

// A row choice in progress: every row of the table is offered with its
// index; the choice keeps the row the mode asks for.
struct sysinfoPickT {
    uint32_t mode;  // SNMP_MODE_*
    sysinfoInstanceT instance;
    uint32_t index[SYSINFO_INDEX_MAX];
    uint32_t count;
    const void *row;  // nullptr while no row fits
};
void sysinfoPickStart(sysinfoPickT *pick, const snmpMibObjectT *descriptor,
                      const snmpVarBindT *binding, uint32_t mode);
// Offers a row with its index (count at most SYSINFO_INDEX_MAX): true when
// the choice took it.
bool sysinfoPickOffer(sysinfoPickT *pick, const uint32_t *index, uint32_t count, const void *row);
// After the offers: SNMP_HANDLER_OK with a row (the binding's name then set
// to the column and the row's index for getnext), else no such instance for
// an exact request, the end of the column for getnext.
uint32_t sysinfoPickFinish(const sysinfoPickT *pick, const snmpMibObjectT *descriptor,
                           snmpVarBindT *binding, uint32_t pduType);

// Writes the column's OID and the index into the binding's name.
void sysinfoNameSet(snmpVarBindT *binding, const snmpMibObjectT *descriptor,
                    const uint32_t *index, uint32_t count);

// Values.
void sysinfoIntegerSet(snmpValueT *value, int32_t integer);
void sysinfoUnsignedSet(snmpValueT *value, uint32_t type, uint32_t number);
// The text must outlive the request (at most `limit` octets are given).
void sysinfoStringSet(snmpValueT *value, const char *text, uint32_t limit);
void sysinfoOidSet(snmpValueT *value, const uint32_t *subIds, uint32_t count);

// Descriptors for the tables: the OID given as a prefix and the rest (each
// possibly empty), a node without a value when no handler is given.
constexpr snmpMibObjectT sysinfoDescriptor(std::initializer_list<uint32_t> prefix,
                                           std::initializer_list<uint32_t> rest, uint8_t type,
                                           uint8_t access, uint8_t column, uint32_t tag,
                                           snmpMibHandlerT handler,
                                           snmpMibSetFunctionT setFunction = nullptr)
{
    snmpMibObjectT object{};
    uint32_t n = 0;
    for (const uint32_t subId : prefix)
        object.oid[n++] = subId;
    for (const uint32_t subId : rest)
        object.oid[n++] = subId;
    object.oidLength = static_cast<uint8_t>(n);
    object.type = type;
    object.access = access;
    object.column = column;
    object.tag = tag;
    object.handler = handler;
    object.setFunction = setFunction;
    return object;
}
constexpr snmpMibObjectT sysinfoNode(std::initializer_list<uint32_t> prefix,
                                     std::initializer_list<uint32_t> rest = {})
{
    return sysinfoDescriptor(prefix, rest, 0, SNMP_ACCESS_NONE, 0, 0, nullptr);
}
// A read-only column numbered `column` below the entry OID.
constexpr snmpMibObjectT sysinfoColumn(std::initializer_list<uint32_t> prefix,
                                       std::initializer_list<uint32_t> entry, uint32_t column,
                                       uint8_t type, snmpMibHandlerT handler)
{
    snmpMibObjectT object = sysinfoDescriptor(prefix, entry, type, SNMP_ACCESS_READ,
                                              static_cast<uint8_t>(column), column, handler);
    object.oid[object.oidLength++] = column;
    return object;
}
inline constexpr snmpMibObjectT SYSINFO_TABLE_END{};

// What the SNMPv3 tables share: a table is an index-ordered list of rows
// from its own free list, and every row starts with the common columns.
#pragma once

#include <cstdint>

#include "snmp_v3tab.h"
#include "utlfree.h"
#include "utllist.h"

struct snmpV3TableT {
    utlListT list;
    utlFreeListT pool;
    uint32_t tag;
    uint32_t rowSize;
};

// (row, key) -> true when the row matches the key.
using snmpV3RowMatchFnT = bool (*)(const snmpV3RowT *row, const void *key);

// Empties the table (when it was made before) and makes it ready for rows
// of unitSize bytes carrying the tag.
void snmpV3TableCreate(snmpV3TableT *table, uint32_t unitSize, uint32_t tag);
// A zeroed row with the tag, storage volatile and a full life; null when
// the pool has none. The caller fills the index before snmpV3RowInsert.
snmpV3RowT *snmpV3RowNew(snmpV3TableT *table);
// Adds the row in index order and starts the aging timer.
void snmpV3RowInsert(snmpV3TableT *table, snmpV3RowT *row);
// Takes the row out of the table and back to the pool, wiped (user rows
// hold keys and passwords).
void snmpV3RowFree(snmpV3TableT *table, snmpV3RowT *row);
snmpV3RowT *snmpV3RowFind(const snmpV3TableT *table, snmpV3RowMatchFnT match, const void *key);
snmpV3RowT *snmpV3RowFirst(const snmpV3TableT *table);
uint32_t snmpV3RowCount(const snmpV3TableT *table);
// The row after the given one in index order, or none.
snmpV3RowT *snmpV3RowAfter(const snmpV3TableT *table, const snmpV3RowT *row);
// The first row whose index is greater than the OID, or none.
snmpV3RowT *snmpV3RowNextByIndex(const snmpV3TableT *table, const uint32_t *oid, uint32_t length);
// The aging and purge of one table.
uint32_t snmpV3TableAge(snmpV3TableT *table, uint32_t seconds);
void snmpV3TablePurge(snmpV3TableT *table);
// 1 when the row belongs to a table of the tag.
inline bool snmpV3RowValid(const snmpV3RowT *row, uint32_t tag)
{
    return row != nullptr && row->tag == tag;
}
// The status change every table makes: 1 or 2 only (else inconsistentValue);
// active restarts the life, notInService starts the aging timer.
uint32_t snmpV3RowStatusSet(snmpV3RowT *row, uint32_t status);

// Index builders: one sub-identifier per octet, with or without the length
// first. false when the index would pass SNMP_V3_INDEX_MAX.
bool snmpV3IndexAppendOctets(snmpV3RowT *row, const void *octets, uint32_t length, bool withLength);
bool snmpV3IndexAppend(snmpV3RowT *row, uint32_t subId);
// Copies a name of 1..32 octets into a 33-byte field; the length is checked
// by the caller.
void snmpV3NameCopy(char (&field)[SNMP_V3_NAME_MAX + 1], const char *name, uint32_t length);
// 1 when the field holds exactly the name.
bool snmpV3NameEqual(const char *field, const char *name, uint32_t length);
// A spin lock's start value: 4 random octets, top bit clear; and its step,
// which wraps to 0 after 2147483647.
uint32_t snmpV3SpinLockSeed();
uint32_t snmpV3SpinLockStep(uint32_t value);

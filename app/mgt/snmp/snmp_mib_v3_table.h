// What the SNMPv3 tables served as MIB objects share: each table's
// operations behind one record, the handler and set function that walk a
// table through them, the RowStatus rules and the StorageType rule, and the
// decoding of name components of an index.
#pragma once

#include <cstdint>

#include "snmp_mib.h"
#include "snmp_v3tab.h"

// The new mark of a row a SET created, until the same SET's status action.
inline constexpr uint32_t SNMP_V3_ROW_NEW = 0x20;
// The largest key a table decodes from an index.
inline constexpr uint32_t SNMP_V3_KEY_SIZE = 512;

struct snmpV3TableOpsT {
    uint32_t statusColumn;  // the RowStatus column's number
    uint32_t storageColumn; // the StorageType column's number
    // The instance (the OID after the column) into key; 0, wrongLength or
    // inconsistentName.
    uint32_t (*keyDecode)(const uint32_t *instance, uint32_t count, void *key);
    snmpV3RowT *(*find)(const void *key);
    // Creates the row of the key; 0 or the table's status.
    uint32_t (*create)(const void *key, snmpV3RowT **row);
    uint32_t (*statusSet)(snmpV3RowT *row, uint32_t status);
    uint32_t (*remove)(snmpV3RowT *row);
    snmpV3RowT *(*first)();
    snmpV3RowT *(*nextByIndex)(const uint32_t *oid, uint32_t length);
    // The column's value; false when the row has no instance of it.
    bool (*value)(uint32_t column, const snmpV3RowT *row, snmpValueT *value);
    // Phases 0 to 2 of another writable column on an existing row.
    uint32_t (*columnSet)(uint32_t column, snmpV3RowT *row, const snmpValueT *value, uint32_t phase);
};

// The handler of a column whose descriptor's data is its table's
// snmpV3TableOpsT and whose tag is its column number.
uint32_t snmpV3TableHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                            uint32_t pduType, uint32_t mode, snmpValueT *value);
// The set function of such a column: the index, the value's type, the
// RowStatus and StorageType rules, then the table's columnSet.
uint32_t snmpV3TableSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                        const snmpValueT *value, uint32_t phase);

// A length-prefixed name of 1 (0 with allowEmpty) to 32 printable
// characters at instance[*at] within count: copied with its NUL and
// *at moved past it; 0, wrongLength or inconsistentName.
uint32_t snmpV3IndexNameDecode(const uint32_t *instance, uint32_t count, uint32_t *at,
                               char (&name)[SNMP_V3_NAME_MAX + 1], uint32_t *length,
                               bool implied = false, bool allowEmpty = false);
// An OCTET STRING value of the NUL-terminated text (which must outlive the
// answer), and an INTEGER value.
void snmpV3TextValue(snmpValueT *value, const char *text);
void snmpV3IntegerValue(snmpValueT *value, uint32_t integer);
// An OCTET STRING value of 0..32 octets as a name (wrongLength beyond).
uint32_t snmpV3ValueNameLength(const snmpValueT *value, uint32_t minimum);

// What LACP's MIB files share: the handlers of the IEEE 802.3ad link
// aggregation MIB as the descriptor tables name them, the row lookup by
// MIB interface index, the value writers and the DEV line of a MIB event.
#pragma once

#include <cstdint>

#include "lacpint.h"
#include "snmp_mib.h"

// The last interface index a row can have.
inline constexpr uint32_t LACP_MIB_INDEX_MAX = 4500;
// The SET error status of an object that is not writable (readOnly).
inline constexpr uint32_t LACP_MIB_ERR_READ_ONLY = 4;

// The index a request names (agent modes SNMP_MODE_*): exact requests need
// one sub-identifier after the column, 1..4500; next requests take the
// first one (0 when the name ends at the column); first requests start at
// 0. SNMP_HANDLER_OK, or SNMP_HANDLER_BAD_INDEX ("Malformed oid" on DEV).
uint32_t lacpMibIndexGet(const snmpMibObjectT *descriptor, const snmpVarBindT *binding, uint32_t pduType,
                         uint32_t mode, uint32_t *index);
// Rows: managed ports of instance 0 by their interface index; aggregators
// of instance 0 that have a trunk group, by the group's interface index.
// Exact: the row with the index (SNMP_HANDLER_NO_INSTANCE when none); next
// and first: the row with the smallest index above it (SNMP_HANDLER_END).
uint32_t lacpMibFindPortFromIfIndex(uint32_t mode, uint32_t index, lacpPortT **record, uint32_t *found);
uint32_t lacpMibFindAggFromIfIndex(uint32_t mode, uint32_t index, lacpAggregatorT **aggregator, uint32_t *found);
// The whole lookup of a table handler: the index, the row, and for next and
// first requests the binding's name rewritten to the column and the row's
// index. SNMP_HANDLER_OK with the row and its index, or the status to return.
uint32_t lacpMibPortRowGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                           uint32_t mode, lacpPortT **record, uint32_t *index);
uint32_t lacpMibAggRowGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                          lacpAggregatorT **aggregator, uint32_t *index);

// Records now as the time the tables last changed.
void lacpMibTablesChanged();
// dot3adTablesLastChanged: 10 ms ticks since start-up.
uint32_t lacpMibTablesLastChangedGet();
// The DEV line of a MIB event: its place, what happened and the OID.
void lacpMibDebugPrint(uint32_t number, const char *text, const snmpOidT *oid, uint32_t pduType);

// Value writers; an octet string points at storage that outlives the
// response.
void lacpMibInteger(snmpValueT *value, uint32_t type, uint32_t number);
void lacpMibOctets(snmpValueT *value, const uint8_t *octets, uint32_t length);

// The phase-0 checks of a SET of a 16-bit setting: the value's type, the
// object's access, the column (one of `writable`, else `badColumn`) and
// the value's range. SNMP_ERR_NONE or the error status.
uint32_t lacpMibSetCheck(const snmpMibObjectT *descriptor, const snmpValueT *value,
                         const uint32_t *writable, uint32_t count, uint32_t badColumn);

// The handlers.
uint32_t lacpMibAggTableGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType, uint32_t mode,
                            snmpValueT *value);
uint32_t lacpMibAggTableSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                            uint32_t phase);
uint32_t lacpMibPortListTableGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                                 uint32_t mode, snmpValueT *value);
uint32_t lacpMibAggTableLastChangedGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                                       uint32_t mode, snmpValueT *value);
uint32_t lacpMibPortTableGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                             uint32_t mode, snmpValueT *value);
uint32_t lacpMibPortTableSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                             uint32_t phase);
uint32_t lacpMibPortStatsTableGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                                  uint32_t mode, snmpValueT *value);
uint32_t lacpMibPortDebugTableGet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                                  uint32_t mode, snmpValueT *value);

// Helpers the MIB-II, interface-extension and MAU handlers share: reading
// the instance from a binding's name, writing the answered instance back,
// the instance-0 rule of the scalars and the ifIndex walk of the tables.
#pragma once

#include <cstdint>

#include "if_table.h"
#include "mib_ii.h"
#include "snmp_mib.h"

struct pkgInfoT;

// The most instance sub-identifiers the tables look at (the receive-address
// table's ifIndex and six octets).
inline constexpr uint32_t MIB_INSTANCE_MAX = 7;

// The sub-identifiers of the binding's name past the descriptor's OID length
// (those past MIB_INSTANCE_MAX are dropped, count keeps them); count 0 when
// the name is no longer. The agent calls the exact and next modes only with
// a name at or below the descriptor's OID; the first mode ignores it.
struct mibInstanceT {
    uint32_t subIds[MIB_INSTANCE_MAX];
    uint32_t count;
};
void mibInstanceGet(const snmpMibObjectT *descriptor, const snmpVarBindT *binding,
                    mibInstanceT *instance);
// Sets the binding's name to the descriptor's OID followed by the instance.
void mibBindingNameSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                       const uint32_t *instance, uint32_t count);

// The instance-0 rule of a scalar served by one of these handlers: for a
// descriptor whose OID ends in the instance (column 0) the name must equal
// it; otherwise an exact request needs instance {0}, the first instance is
// {0} and the next one after an empty instance is {0} (the name is set).
// SNMP_HANDLER_OK to answer, else the status to return; for a SET request
// on the instance OK means "answer the access" (see mibSetAccess).
uint32_t mibScalarInstance(const snmpMibObjectT *descriptor, snmpVarBindT *binding,
                           uint32_t mode);
// What a SET request's check answers for an existing instance: 0 when the
// descriptor is writable, else 2.
uint32_t mibSetAccess(const snmpMibObjectT *descriptor);

// The live interface record a request of a table indexed by ifIndex
// answers: exact (one sub-identifier 1..4500, else SNMP_HANDLER_BAD_INDEX),
// first, or the next live record above the instance's first sub-identifier.
// SNMP_HANDLER_OK with the record; for a missing one GET 1, GETNEXT 3, SET 5.
uint32_t mibIfRecordFind(const mibInstanceT *instance, uint32_t pduType, uint32_t mode,
                         ifRecordT **record);
// The first live record at or above ifIndex (1..4500), nullptr when none.
ifRecordT *mibIfRecordFrom(uint32_t ifIndex);

// Value writers.
void mibValueInteger(snmpValueT *value, uint32_t type, uint32_t number);
void mibValueOctets(snmpValueT *value, const void *octets, uint32_t length);
void mibValueOid(snmpValueT *value, const uint32_t *subIds, uint32_t count);

// Fills sysDescr and sysObjectID for the board type and the running
// package: "<product>, version %u.%u.%u-%c%u, built %D", or "-%d" (two
// digits) without a letter for release type 2; the product's sysObjectID,
// or 0.0 for a board type without a product (named then by the base board).
void sysGroupIdentitySet(uint16_t boardType, const pkgInfoT *package);

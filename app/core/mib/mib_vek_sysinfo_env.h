// The environment-monitor tables as the trap sender and tests see them:
// the columns of a monitor's row, and the monitoring service they read.
#pragma once

#include <cstdint>

#include "envmon_interface.h"
#include "snmp_oid.h"
#include "uis_interface.h"

struct envmonRecordT;

// What a monitor's row is read with; the default is the environment
// monitor's client library.
struct envMibServiceOpsT {
    BOOL (*readingGet)(uint32_t id, envmonReadingT *reading, BOOL *state);
    BOOL (*limitsSet)(envmonMonitorT *record, int32_t *first, int32_t *second);
};
// Replaces the service (nullptr puts the client library back).
void envMibServiceOpsSet(const envMibServiceOpsT *ops);

// Where the power supply bays table reads the units and their bay entries;
// the default is the unit information service's client library.
struct envMibBayOpsT {
    uisStatusT (*boardNext)(uint32_t board, uint32_t *next);
    uisStatusT (*bayCountGet)(uint32_t board, uint32_t *count);
    uisStatusT (*bayGet)(uint32_t board, uint32_t bay, void *entry);  // UIS_BAY_RECORD_SIZE bytes
};
// Replaces the sources (nullptr puts the client library back).
void envMibBayOpsSet(const envMibBayOpsT *ops);

// The OID of column `column` of the monitor's row (the column followed by
// unit index + 1 and monitor id): 0, or 1 for a monitor of no table.
uint32_t envMibColumnOidGet(const envmonRecordT *record, uint32_t column, snmpOidT *oid);
// The column's value as the record holds it: the current value is the last
// one read and the status the last one reported (the service is not
// asked); the description is cut to 499 characters. 0, or 1 for a column
// the row does not have.
uint32_t envMibColumnValueGet(const envmonRecordT *record, uint32_t column, snmpValueT *value);

// etherStatsTable: a row per monitored port whose counters read the port's
// counters less the row's baseline.
#include "rmon_entry.h"
#include "rmon_mib.h"

namespace {

constexpr uint32_t COLUMN_INDEX_f = 1;
constexpr uint32_t COLUMN_DATA_SOURCE_f = 2;
constexpr uint32_t COLUMN_FIRST_COUNTER_f = 3;
constexpr uint32_t COLUMN_OWNER_f = 20;
constexpr uint32_t COLUMN_STATUS_f = 21;

void baselineRead_f(rmonEtherStatsT *row)
{
    const int32_t port = rmonPortFind(&row->dataSource);
    for (uint32_t n = 1; n <= RMON_COUNTERS; ++n)
        row->baseline[n - 1] = rmonPortCounterGet(n, port);
}

uint32_t check_f(const rmonEtherStatsT *row, uint32_t column, const snmpValueT *value)
{
    if (column == COLUMN_OWNER_f)
        return rmonOwnerCheck(value);
    if (row->entry.status == RMON_VALID)
        return rmonDataSourceKept(&row->dataSource, value);
    return rmonDataSourceCheck(value);
}

void store_f(rmonEtherStatsT *row, uint32_t column, const snmpValueT *value)
{
    if (column == COLUMN_OWNER_f)
        rmonTextStore(&row->owner, value);
    else
        row->dataSource = value->u.oid;
}

void read_f(const rmonEtherStatsT *row, uint32_t column, snmpValueT *value)
{
    if (column == COLUMN_INDEX_f) {
        value->type = SNMP_TYPE_INTEGER;
        value->u.integer = static_cast<int32_t>(row->entry.index);
    } else if (column == COLUMN_DATA_SOURCE_f) {
        value->type = SNMP_TYPE_OID;
        value->u.oid = row->dataSource;
    } else if (column == COLUMN_OWNER_f) {
        rmonTextValue(&row->owner, value);
    } else if (column == COLUMN_STATUS_f) {
        value->type = SNMP_TYPE_INTEGER;
        value->u.integer = static_cast<int32_t>(row->entry.status);
    } else {
        const uint32_t n = column - COLUMN_FIRST_COUNTER_f + 1;
        value->type = SNMP_TYPE_COUNTER32;
        value->u.unsigned32 = rmonPortCounterGet(n, rmonPortFind(&row->dataSource)) - row->baseline[n - 1];
    }
}

const rmonTableOpsT<rmonEtherStatsT> ops_f = {
    &rmon_g.etherStats, COLUMN_STATUS_f, rmonEtherStatsDefaults, nullptr, check_f, store_f, baselineRead_f,
    nullptr,            nullptr,         read_f,
};

}  // namespace

void rmonEtherStatsDefaults(rmonEtherStatsT *row, uint32_t index)
{
    *row = {};
    row->entry.index = index;
    rmonDataSourceSet(&row->dataSource, 1);
    baselineRead_f(row);
}

rmonEtherStatsT *rmonEtherStatsCreate(const char *owner, const snmpOidT *dataSource, uint32_t index, uint32_t status)
{
    rmonEtherStatsT *row = rmonRowAdd(ops_f, index);
    if (row == nullptr)
        return nullptr;
    rmonTextSet(&row->owner, owner);
    if (dataSource != nullptr) {
        row->dataSource = *dataSource;
        baselineRead_f(row);
    }
    row->entry.status = status;
    return row;
}

uint32_t rmonEtherStatsHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                               uint32_t mode, snmpValueT *value)
{
    return rmonEntryHandler(ops_f, descriptor, binding, pduType, mode, value);
}

uint32_t rmonEtherStatsSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                           uint32_t phase)
{
    return rmonEntrySet(ops_f, descriptor, binding, value, phase);
}

// etherHistoryTable: the buckets of the valid history rows, by history
// index and sample index; read only.
#include "rmon_entry.h"
#include "rmon_mib.h"

namespace {

constexpr uint32_t COLUMN_INDEX_f = 1;
constexpr uint32_t COLUMN_SAMPLE_INDEX_f = 2;
constexpr uint32_t COLUMN_INTERVAL_START_f = 3;
constexpr uint32_t COLUMN_FIRST_DELTA_f = 4;
constexpr uint32_t COLUMN_UTILIZATION_f = 15;

std::map<uint32_t, rmonHistoryBucketT> &bucketsOf_f(rmonHistoryHolderT &holder)
{
    return holder.buckets;
}

void read_f(const rmonHistoryBucketT *bucket, uint32_t column, snmpValueT *value)
{
    value->type = SNMP_TYPE_INTEGER;
    switch (column) {
    case COLUMN_INDEX_f:
        value->u.integer = static_cast<int32_t>(bucket->historyIndex);
        break;
    case COLUMN_SAMPLE_INDEX_f:
        value->u.integer = static_cast<int32_t>(bucket->sampleIndex);
        break;
    case COLUMN_INTERVAL_START_f:
        value->type = SNMP_TYPE_TIMETICKS;
        value->u.unsigned32 = bucket->intervalStart;
        break;
    case COLUMN_UTILIZATION_f:
        value->u.integer = static_cast<int32_t>(bucket->utilization);
        break;
    default:
        value->type = SNMP_TYPE_COUNTER32;
        value->u.unsigned32 = bucket->deltas[column - COLUMN_FIRST_DELTA_f];
        break;
    }
}

}  // namespace

uint32_t rmonEtherHistoryHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                                 uint32_t mode, snmpValueT *value)
{
    const rmonHistoryBucketT *bucket = nullptr;
    if (mode == SNMP_MODE_EXACT) {
        uint32_t pair[2];
        if (rmonPairExactGet(descriptor, binding, pair) == 0)
            return SNMP_HANDLER_BAD_INDEX;
        bucket = rmonPairFind(rmon_g.historyHolders, bucketsOf_f, {pair[0], pair[1]});
        if (bucket == nullptr || bucket->historyIndex != pair[0] || bucket->sampleIndex != pair[1])
            return pduType == SNMP_PDU_SET ? SNMP_HANDLER_NO_CREATION : SNMP_HANDLER_NO_INSTANCE;
        if (pduType == SNMP_PDU_SET)
            return SNMP_HANDLER_NOT_WRITABLE;
    } else {
        bucket = rmonPairFind(rmon_g.historyHolders, bucketsOf_f, rmonPairNextKey(descriptor, binding, mode));
        if (bucket == nullptr)
            return SNMP_HANDLER_END;
        const uint32_t index[] = {bucket->historyIndex, bucket->sampleIndex};
        rmonInstanceName(descriptor, binding, index, 2);
    }
    read_f(bucket, descriptor->column, value);
    return SNMP_HANDLER_OK;
}

// historyControlTable and the sampling of its valid rows into buckets:
// the bucket budget, the first sample aligned to the full hour, and the
// deltas and utilization of each interval.
#include <algorithm>

#include "rmon_entry.h"
#include "rmon_mib.h"
#include "sys.h"
#include "utldate.h"

namespace {

constexpr uint32_t COLUMN_INDEX_f = 1;
constexpr uint32_t COLUMN_DATA_SOURCE_f = 2;
constexpr uint32_t COLUMN_BUCKETS_REQUESTED_f = 3;
constexpr uint32_t COLUMN_BUCKETS_GRANTED_f = 4;
constexpr uint32_t COLUMN_INTERVAL_f = 5;
constexpr uint32_t COLUMN_OWNER_f = 6;
constexpr uint32_t COLUMN_STATUS_f = 7;
constexpr uint32_t DEFAULT_BUCKETS_f = 50;
constexpr uint32_t DEFAULT_INTERVAL_f = 1800;
constexpr uint32_t INTERVAL_MAX_f = 3600;
constexpr uint32_t TICKS_PER_SECOND_f = 10;
constexpr uint32_t TICKS_PER_HOUR_f = 36000;
constexpr uint32_t MEMORY_KIND_MEGABYTES_f = 3;
constexpr uint32_t MEMORY_SCALE_f = 64;
constexpr uint32_t SMALL_MEMORY_f = 16384;
constexpr uint32_t MEDIUM_MEMORY_f = 65536;
constexpr uint32_t SMALL_BUDGET_f = 3000;
constexpr uint32_t MEDIUM_BUDGET_f = 6000;
constexpr uint32_t LARGE_BUDGET_f = 40000;
// Preamble and inter-frame gap counted with every packet.
constexpr uint64_t PACKET_OVERHEAD_f = 20;
// Bits per second of the reference link in hundredths of a percent.
constexpr uint64_t LINK_SCALE_f = 100000;
constexpr uint32_t UTILIZATION_MAX_f = 10000;

void holderDelete_f(uint32_t index)
{
    rmon_g.historyHolders.erase(index);
}

uint32_t integerRange_f(const snmpValueT *value, int32_t low, int32_t high)
{
    return value->u.integer >= low && value->u.integer <= high ? SNMP_ERR_NONE : SNMP_ERR_WRONG_VALUE;
}

uint32_t check_f(const rmonHistoryControlT *row, uint32_t column, const snmpValueT *value)
{
    const bool valid = row->entry.status == RMON_VALID;
    switch (column) {
    case COLUMN_DATA_SOURCE_f:
        if (valid)
            return rmonDataSourceKept(&row->dataSource, value);
        return rmonDataSourceCheck(value);
    case COLUMN_BUCKETS_REQUESTED_f:
        return integerRange_f(value, 1, RMON_INDEX_MAX);
    case COLUMN_INTERVAL_f:
        if (integerRange_f(value, 1, INTERVAL_MAX_f) != SNMP_ERR_NONE)
            return SNMP_ERR_WRONG_VALUE;
        return valid && static_cast<uint32_t>(value->u.integer) != row->interval ? RMON_ERR_INCONSISTENT_VALUE
                                                                                 : SNMP_ERR_NONE;
    default:
        return rmonOwnerCheck(value);
    }
}

void store_f(rmonHistoryControlT *row, uint32_t column, const snmpValueT *value)
{
    switch (column) {
    case COLUMN_DATA_SOURCE_f:
        row->dataSource = value->u.oid;
        break;
    case COLUMN_BUCKETS_REQUESTED_f:
        row->bucketsRequested = static_cast<uint32_t>(value->u.integer);
        row->bucketsGranted =
            rmonBucketsGrant(row->bucketsRequested, row->entry.pending != 0 ? 0 : row->bucketsGranted);
        if (row->entry.status == RMON_VALID)
            rmonHistoryTrim(row);
        break;
    case COLUMN_INTERVAL_f:
        row->interval = static_cast<uint32_t>(value->u.integer);
        break;
    default:
        rmonTextStore(&row->owner, value);
        break;
    }
}

void integer_f(snmpValueT *value, uint32_t n)
{
    value->type = SNMP_TYPE_INTEGER;
    value->u.integer = static_cast<int32_t>(n);
}

void read_f(const rmonHistoryControlT *row, uint32_t column, snmpValueT *value)
{
    switch (column) {
    case COLUMN_INDEX_f:
        integer_f(value, row->entry.index);
        break;
    case COLUMN_DATA_SOURCE_f:
        value->type = SNMP_TYPE_OID;
        value->u.oid = row->dataSource;
        break;
    case COLUMN_BUCKETS_REQUESTED_f:
        integer_f(value, row->bucketsRequested);
        break;
    case COLUMN_BUCKETS_GRANTED_f:
        integer_f(value, row->bucketsGranted);
        break;
    case COLUMN_INTERVAL_f:
        integer_f(value, row->interval);
        break;
    case COLUMN_OWNER_f:
        rmonTextValue(&row->owner, value);
        break;
    default:
        integer_f(value, row->entry.status);
        break;
    }
}

void underCreation_f(rmonHistoryControlT *row)
{
    rmonHistoryStop(row);
    row->firstSample = 1;
}

const rmonTableOpsT<rmonHistoryControlT> ops_f = {
    &rmon_g.historyControl, COLUMN_STATUS_f, rmonHistoryControlDefaults, rmonHistoryTimerInit, check_f, store_f,
    rmonHistoryValid,       underCreation_f, rmonHistoryStop,           read_f,
};

}  // namespace

uint32_t rmonBucketBudgetGet()
{
    const uint64_t value = static_cast<uint64_t>(sysMemorySizeGet(MEMORY_KIND_MEGABYTES_f) & 0xFFFF) * MEMORY_SCALE_f;
    if (value <= SMALL_MEMORY_f)
        return SMALL_BUDGET_f;
    return value <= MEDIUM_MEMORY_f ? MEDIUM_BUDGET_f : LARGE_BUDGET_f;
}

uint32_t rmonBucketsGrant(uint32_t requested, uint32_t current)
{
    uint64_t granted = 0;
    for (const auto &[index, row] : rmon_g.historyControl.rows)
        granted += row.bucketsGranted;
    const uint64_t budget = rmonBucketBudgetGet();
    const uint64_t left = budget + current > granted ? budget + current - granted : 0;
    return static_cast<uint32_t>(std::min<uint64_t>(requested, left));
}

void rmonHistoryControlDefaults(rmonHistoryControlT *row, uint32_t index)
{
    row->entry = {};
    row->entry.index = index;
    row->dataSource = {};
    rmonDataSourceSet(&row->dataSource, 1);
    row->bucketsRequested = DEFAULT_BUCKETS_f;
    row->bucketsGranted = rmonBucketsGrant(DEFAULT_BUCKETS_f, 0);
    row->interval = DEFAULT_INTERVAL_f;
    row->owner = {};
    row->timer = {};
    row->firstSample = 1;
}

void rmonHistoryTimerInit(rmonHistoryControlT *row)
{
    utlTimerInitInQueue(&row->timer, &rmon_g.timerQueue, rmonHistorySample, row->entry.index);
}

rmonHistoryControlT *rmonHistoryControlCreate(const char *owner, const snmpOidT *dataSource, uint32_t index,
                                              uint32_t status, uint32_t bucketsRequested, uint32_t interval)
{
    rmonHistoryControlT *row = rmonRowAdd(ops_f, index);
    if (row == nullptr)
        return nullptr;
    rmonTextSet(&row->owner, owner);
    if (dataSource != nullptr)
        row->dataSource = *dataSource;
    row->interval = interval;
    row->bucketsRequested = bucketsRequested;
    row->bucketsGranted = rmonBucketsGrant(bucketsRequested, row->bucketsGranted);
    row->entry.status = status;
    if (status == RMON_VALID)
        rmonHistoryValid(row);
    return row;
}

void rmonHistoryValid(rmonHistoryControlT *row)
{
    rmonHistoryHolderT &holder = rmon_g.historyHolders[row->entry.index];
    holder = {};
    holder.index = row->entry.index;
    row->firstSample = 1;
    rmonHistoryStart(row);
}

void rmonHistoryStop(rmonHistoryControlT *row)
{
    utlTimerStop(&row->timer);
    holderDelete_f(row->entry.index);
}

void rmonHistoryTrim(const rmonHistoryControlT *row)
{
    auto it = rmon_g.historyHolders.find(row->entry.index);
    if (it == rmon_g.historyHolders.end())
        return;
    auto &buckets = it->second.buckets;
    while (buckets.size() > row->bucketsGranted)
        buckets.erase(buckets.begin());
}

uint32_t rmonHistoryFirstTimeout(uint32_t interval, uint32_t minute, uint32_t second, uint32_t hundredths)
{
    const uint32_t past = 600 * minute + TICKS_PER_SECOND_f * second + hundredths / 10;
    const uint32_t untilHour = past < TICKS_PER_HOUR_f ? TICKS_PER_HOUR_f - past : 0;
    const uint32_t period = interval * TICKS_PER_SECOND_f;
    const uint32_t first = period > untilHour ? untilHour : untilHour % period;
    return first == 0 || first > period ? period : first;
}

uint32_t rmonHistoryStart(rmonHistoryControlT *row)
{
    utlDateTimeT now{};
    rtcDateTimeGet(&now);
    const uint32_t first = rmonHistoryFirstTimeout(row->interval, now.minute, now.second, now.hundredths);
    utlTimerTimeoutSet(&row->timer, first);
    utlTimerStart(&row->timer);
    return first;
}

uint32_t rmonUtilization(uint32_t deltaOctets, uint32_t deltaPackets, uint32_t interval)
{
    if (interval == 0)
        return 0;
    const uint64_t bits = (static_cast<uint64_t>(deltaOctets) + PACKET_OVERHEAD_f * deltaPackets) * 8;
    return static_cast<uint32_t>(std::min<uint64_t>(bits / (interval * LINK_SCALE_f), UTILIZATION_MAX_f));
}

void rmonHistorySample(uintptr_t index)
{
    auto rowIt = rmon_g.historyControl.rows.find(static_cast<uint32_t>(index));
    auto holderIt = rmon_g.historyHolders.find(static_cast<uint32_t>(index));
    if (rowIt == rmon_g.historyControl.rows.end() || holderIt == rmon_g.historyHolders.end())
        return;
    rmonHistoryControlT &row = rowIt->second;
    rmonHistoryHolderT &holder = holderIt->second;
    rmonHistoryBucketT bucket{};
    bucket.historyIndex = row.entry.index;
    const int32_t port = rmonPortFind(&row.dataSource);
    for (uint32_t n = 1; n <= RMON_COUNTERS; ++n) {
        const uint32_t now = rmonPortCounterGet(n, port);
        bucket.deltas[n - 1] = now - holder.last[n - 1];
        holder.last[n - 1] = now;
    }
    bucket.utilization = rmonUtilization(bucket.deltas[RMON_COUNTER_OCTETS - 1],
                                         bucket.deltas[RMON_COUNTER_PKTS - 1], row.interval);
    bucket.intervalStart = sysUptimeTicksGet();
    if (row.firstSample != 0)
        utlTimerTimeoutSet(&row.timer, row.interval * TICKS_PER_SECOND_f);
    utlTimerStart(&row.timer);
    if (row.firstSample != 0) {
        row.firstSample = 0;
        return;
    }
    bucket.sampleIndex = holder.buckets.empty() ? 1 : holder.buckets.rbegin()->first + 1;
    holder.buckets.emplace(bucket.sampleIndex, bucket);
    rmonHistoryTrim(&row);
}

uint32_t rmonHistoryControlHandler(const snmpMibObjectT *descriptor, snmpVarBindT *binding, uint32_t pduType,
                                   uint32_t mode, snmpValueT *value)
{
    return rmonEntryHandler(ops_f, descriptor, binding, pduType, mode, value);
}

uint32_t rmonHistoryControlSet(const snmpMibObjectT *descriptor, snmpVarBindT *binding, const snmpValueT *value,
                               uint32_t phase)
{
    return rmonEntrySet(ops_f, descriptor, binding, value, phase);
}

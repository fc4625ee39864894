// The RMON module's start, its port counters, the default entries of
// ENABLE SNMP and the removal of every entry.
#include "if_table.h"
#include "rmon_int.h"
#include "swi.h"
#include "swiportlink.h"

rmonDataT rmon_g;

namespace {

constexpr char DEFAULT_OWNER_f[] = "monitor";
constexpr uint32_t DEFAULT_BUCKETS_f = 50;
constexpr uint32_t SHORT_INTERVAL_f = 30;
constexpr uint32_t LONG_INTERVAL_f = 1800;

// Broadcast and multicast packets: the switch layer's ids 4 and 5 count
// the received multicast and broadcast packets and the sent ones, so these
// two are summed here from both directions of the port's interface.
constexpr uint32_t COUNTER_BROADCAST_f = 4;
constexpr uint32_t COUNTER_MULTICAST_f = 5;

uint32_t interfaceCounterGet_f(uint32_t counter, absPortNumT port, uint32_t *value)
{
    const switchPortT *record = switchPortGet(port);
    if (record == nullptr || record->ifEntry == nullptr)
        return 0;
    const ifRecordT *entry = record->ifEntry;
    *value = counter == COUNTER_BROADCAST_f ? entry->ifInBroadcastPkts + entry->ifOutBroadcastPkts
                                            : entry->ifInMulticastPkts + entry->ifOutMulticastPkts;
    return 1;
}

// Each timer is stopped by itself: one that has expired and waits for its
// callback is taken off the expired list too, before its row is freed.
template <typename RowT>
void timersStop_f(rmonTableT<RowT> *table)
{
    for (auto &[index, row] : table->rows)
        utlTimerStop(&row.timer);
    for (auto &[index, row] : table->pending)
        utlTimerStop(&row.timer);
}

void tablesEmpty_f()
{
    timersStop_f(&rmon_g.historyControl);
    timersStop_f(&rmon_g.alarms);
    rmon_g.etherStats = {};
    rmon_g.historyControl = {};
    rmon_g.historyHolders.clear();
    rmon_g.alarms = {};
    rmon_g.events = {};
}

}  // namespace

void rmonInit()
{
    if (rmon_g.timerQueue.tag == UTL_TIMER_TAG)
        tablesEmpty_f();
    utlTimerQueueInit(&rmon_g.timerQueue, UTL_TIMER_TICK_100MS, nullptr, 0);
    rmon_g.defaultEntries = 0;
}

uint32_t rmonPortCounterGet(uint32_t counter, int32_t port)
{
    uint32_t value = 0;
    if (port == RMON_NO_PORT)
        return 0;
    const auto number = static_cast<absPortNumT>(port);
    const uint32_t read = counter == COUNTER_BROADCAST_f || counter == COUNTER_MULTICAST_f
                              ? interfaceCounterGet_f(counter, number, &value)
                              : switchPortCounterGet(number, counter, &value);
    return read != 0 ? value : 0;
}

int32_t rmonPortFind(const snmpOidT *dataSource)
{
    absPortNumT port = 0;
    if (dataSource->count == 0 || switchPortFindByIfIndex(dataSource->subIds[dataSource->count - 1], &port) == 0)
        return RMON_NO_PORT;
    return static_cast<int32_t>(port);
}

void rmonDefaultEntriesCreate()
{
    rmon_g.defaultEntries = 1;
    uint32_t n = 1;
    for (uint32_t ifIndex = ifEthernetNextGet(0); ifIndex != 0 && 2 * n <= RMON_INDEX_MAX;
         ifIndex = ifEthernetNextGet(ifIndex), ++n) {
        snmpOidT source{};
        rmonDataSourceSet(&source, ifIndex);
        rmonEtherStatsCreate(DEFAULT_OWNER_f, &source, n, RMON_VALID);
        rmonHistoryControlCreate(DEFAULT_OWNER_f, &source, 2 * n - 1, RMON_VALID, DEFAULT_BUCKETS_f,
                                 SHORT_INTERVAL_f);
        rmonHistoryControlCreate(DEFAULT_OWNER_f, &source, 2 * n, RMON_VALID, DEFAULT_BUCKETS_f, LONG_INTERVAL_f);
    }
}

void rmonEntriesDeleteAll()
{
    tablesEmpty_f();
    rmon_g.defaultEntries = 0;
}

uint32_t rmonDefaultEntriesPresent()
{
    return rmon_g.defaultEntries;
}

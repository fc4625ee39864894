// The kit's traffic conditioner tables: one per device, each entry with its
// configuration words as device memory shows them, its counts and its two
// token buckets. Shared by the conditioner calls, the counters, the memory
// view and the frame path's meter; every access holds the table's lock.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

#include "switchkit_log.h"
#include "switchkit_status.h"

// Table geometry: entry n (id n) lies at base + 32 × (n - 1), its
// configuration words W0-W3 first, its counter words C0-C3 16 bytes on.
constexpr uint32_t SK_TC_BASE = 0x0A700000;
constexpr uint32_t SK_TC_ENTRY_BYTES = 32;
constexpr uint32_t SK_TC_ENTRIES_COUNTING = 682;
constexpr uint32_t SK_TC_ENTRIES_PLAIN = 256;
constexpr uint64_t SK_TC_COUNT_MASK = (uint64_t{1} << 42) - 1;
constexpr uint32_t SK_TC_LIMIT_MAX = (uint32_t{1} << 28) - 1;
constexpr uint32_t SK_TC_EVENTS_MAX = 4096;

// The decoded configuration of an entry (bit places in switchkit_tcmstate.cpp).
struct skTcFieldsT {
    bool doMetering;
    bool doCounting;
    std::array<bool, 3> remark;  // CoS by the DSCP map, drop precedence, user priority
    bool dropRed;
    bool colorAware;
    bool duMode;    // data unit 64 bytes (else 1)
    bool tickMode;  // interval in units of 8 clock ticks (else 1)
    bool twoRate;   // committed and peak rate (else committed rate with excess burst)
    uint32_t limit0;
    uint32_t limit1;
    uint16_t interval0;
    uint16_t interval1;
    bool modifyExternalCos;
    uint8_t counterSet;
    bool counterDuMode;
};

std::array<uint32_t, 4> skTcFieldsEncode(const skTcFieldsT &fields);
skTcFieldsT skTcFieldsDecode(const std::array<uint32_t, 4> &words);

// A counter event waiting for the host: the counter's index (three per
// conditioner: (id - 1) × 3 + colour) and its count.
struct skTcEventT {
    uint32_t counterIndex;
    uint32_t value;
};

struct skTcEntryT {
    bool inUse = false;
    std::array<uint32_t, 4> conf{};
    std::array<uint64_t, 3> colours{};   // green, yellow, red (42 bits, counting units)
    std::array<uint32_t, 3> remainder{};  // bytes not yet a whole counting unit
    uint32_t flowUnits = 0;
    uint32_t flowPackets = 0;  // 28 bits
    // The buckets' tokens (switchkit_tcmmeter.cpp), below 0 while in debt;
    // full at the first frame after a write.
    std::array<int64_t, 2> tokens{};
    uint64_t lastTick = 0;
    bool started = false;
};

struct skTcTableT {
    std::mutex lock;
    bool made = false;
    bool policing = false;
    uint32_t countingMode = 1;
    std::vector<skTcEntryT> entries;  // id - 1
    std::deque<skTcEventT> events;
};

// The device's table, made at first use after a board is made (entries by
// the device's counting mode); null for a device not created. The caller
// takes the table's lock.
skTcTableT *skTcTable(uint8_t device);
// An entry's counter words C0-C3: its colour counts while it meters, else
// its flow counts; and the write of both from such words.
std::array<uint32_t, 4> skTcCounterWords(const skTcEntryT &entry);
void skTcCounterWordsSet(skTcEntryT *entry, const std::array<uint32_t, 4> &words);
// The entry of an id in a locked table; null when the id is outside it.
skTcEntryT *skTcEntry(skTcTableT &table, uint32_t trafficCondId);
// Forgets every table (a new board).
void skTcTablesClear();

// The kit's counting unit of an entry, in bytes: what the chip layer reads
// from the entry (16 on a 10-gigabit device when W3 bit 0 is set, else 64
// when W0 bit 24 is set, else 1), so counts × unit are always bytes.
uint32_t skTcCountUnit(uint8_t device, const std::array<uint32_t, 4> &conf);
// The alarm limit of the colour counts (0: no alarm), set for every device.
uint64_t skTcAlarmLimit();
void skTcAlarmLimitSet(uint64_t limit);
// Adds bytes to one colour's count of an entry (the table's lock held);
// true when the count reached the alarm limit and a counter event was
// queued: the caller then raises the meter cause, its lock given back.
bool skTcCount(uint8_t device, skTcTableT &table, uint32_t trafficCondId, uint32_t colour, uint32_t bytes);
void skTcMeterCauseRaise(uint8_t device);

// The policer entry of a conditioner from the rates and bursts a create or
// an update passes (committed burst bytes, peak burst bytes, committed
// kbps, peak kbps): equal rates make a single-rate meter whose second
// bucket holds the excess burst, others a two-rate meter. Rates go through
// the host's rate calculations at the device's clock (the kit's own when
// the host has none). GT_BAD_PARAM for a peak below the committed rate or
// a rate no interval expresses.
struct kitTcBucketsInT {
    uint32_t committedBurst;
    uint32_t peakBurst;
    uint32_t committedRate;
    uint32_t peakRate;
};
GT_STATUS skTcEntryCalc(uint8_t device, const kitTcBucketsInT &buckets, skTcFieldsT *fields);
// The kit's clock and its rate bounds (kbps).
constexpr uint32_t SK_TC_CLOCK_MHZ = 166;
constexpr uint32_t SK_TC_RATE_LOWEST = 3;
constexpr uint32_t SK_TC_RATE_HIGHEST = SK_TC_CLOCK_MHZ * 512000;

// Whether a device has the conditioner (made and not deleted).
bool skTcExists(uint8_t device, uint32_t trafficCondId);

// The table as device memory shows it: a word of an entry's W0-W3 or
// C0-C3; false for an address outside the device's table.
bool skTcMemoryRead(uint8_t device, uint32_t address, uint32_t *word);
// Table entry `index` (id - 1): W0-W3 then C0-C3, as many of the eight as
// `count` asks (at least 4). GT_BAD_PARAM for fewer or an index past the table.
GT_STATUS skTcTableEntryRead(uint8_t device, uint32_t index, uint32_t *words, uint32_t count);
// The table's geometry and counting mode for coreTablesInfoGet.
void skTcTableInfo(uint8_t device, uint32_t *base, uint32_t *entrySize, uint32_t *entries, uint32_t *countingMode);

// A kit call on an existing conditioner: `work` runs on it, its table
// locked. GT_BAD_PARAM for a device without a table, GT_NOT_FOUND for an
// id not in use; a faulted call answers its fault.
template <typename workT>
GT_STATUS skTcOnEntry(switchKitCallScope &call, uint8_t device, uint32_t trafficCondId, workT work)
{
    if (call.faulted())
        return call.faultStatus();
    skTcTableT *table = skTcTable(device);
    if (table == nullptr)
        return call.answer(GT_BAD_PARAM);
    std::lock_guard guard(table->lock);
    skTcEntryT *entry = skTcEntry(*table, trafficCondId);
    if (entry == nullptr || !entry->inUse)
        return call.answer(GT_NOT_FOUND);
    work(*entry);
    return call.answer(GT_OK);
}

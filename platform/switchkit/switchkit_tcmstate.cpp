// The conditioner tables: their storage, the entry's word layout and the
// counting of a colour with its alarm.
#include "switchkit_tcmstate.h"

#include <atomic>

#include "switchkit_device.h"
#include "switchkit_int.h"

namespace {

constexpr uint32_t METER_CAUSE = 0x47;

std::array<skTcTableT, SWITCHKIT_DEVICE_SLOTS> tables_f;
std::atomic<uint64_t> alarmLimit_f{0};

uint32_t bit(bool value, uint32_t place)
{
    return uint32_t{value} << place;
}

bool bitAt(uint32_t word, uint32_t place)
{
    return (word >> place & 1) != 0;
}

}  // namespace

std::array<uint32_t, 4> skTcFieldsEncode(const skTcFieldsT &f)
{
    const uint32_t l0 = f.limit0 & SK_TC_LIMIT_MAX;
    const uint32_t l1 = f.limit1 & SK_TC_LIMIT_MAX;
    std::array<uint32_t, 4> w{};
    w[0] = bit(f.doMetering, 0) | bit(f.doCounting, 1) | bit(f.remark[0], 2) | bit(f.remark[1], 3) |
           bit(f.remark[2], 4) | bit(f.dropRed, 5) | bit(f.colorAware, 6) | bit(f.duMode, 7) | bit(f.tickMode, 8) |
           bit(f.twoRate, 9) | (l0 & 0x3FFFFF) << 10;
    w[1] = l0 >> 22 | (l1 & 0x3FFFFFF) << 6;
    w[2] = l1 >> 26 | uint32_t{f.interval0} << 2 | (uint32_t{f.interval1} & 0x3FFF) << 18;
    w[3] = uint32_t{f.interval1} >> 14 | bit(f.modifyExternalCos, 26) | (uint32_t{f.counterSet} & 3) << 29 |
           bit(f.counterDuMode, 31);
    return w;
}

skTcFieldsT skTcFieldsDecode(const std::array<uint32_t, 4> &w)
{
    skTcFieldsT f{};
    f.doMetering = bitAt(w[0], 0);
    f.doCounting = bitAt(w[0], 1);
    f.remark = {bitAt(w[0], 2), bitAt(w[0], 3), bitAt(w[0], 4)};
    f.dropRed = bitAt(w[0], 5);
    f.colorAware = bitAt(w[0], 6);
    f.duMode = bitAt(w[0], 7);
    f.tickMode = bitAt(w[0], 8);
    f.twoRate = bitAt(w[0], 9);
    f.limit0 = w[0] >> 10 | (w[1] & 0x3F) << 22;
    f.limit1 = w[1] >> 6 | (w[2] & 3) << 26;
    f.interval0 = static_cast<uint16_t>(w[2] >> 2);
    f.interval1 = static_cast<uint16_t>(w[2] >> 18 | (w[3] & 3) << 14);
    f.modifyExternalCos = bitAt(w[3], 26);
    f.counterSet = static_cast<uint8_t>(w[3] >> 29 & 3);
    f.counterDuMode = bitAt(w[3], 31);
    return f;
}

std::array<uint32_t, 4> skTcCounterWords(const skTcEntryT &entry)
{
    if (!bitAt(entry.conf[0], 0))
        return {entry.flowUnits, entry.flowPackets & 0x0FFFFFFF, 0, 0};
    const std::array<uint64_t, 3> &c = entry.colours;
    return {static_cast<uint32_t>(c[0]), static_cast<uint32_t>((c[0] >> 32 & 0x3FF) | (c[1] & 0x3FFFFF) << 10),
            static_cast<uint32_t>((c[1] >> 22 & 0xFFFFF) | (c[2] & 0xFFF) << 20),
            static_cast<uint32_t>(c[2] >> 12 & 0x3FFFFFFF)};
}

void skTcCounterWordsSet(skTcEntryT *entry, const std::array<uint32_t, 4> &w)
{
    entry->colours = {uint64_t{w[0]} | uint64_t{w[1] & 0x3FF} << 32,
                      (w[1] >> 10 | uint64_t{w[2] & 0xFFFFF} << 22),
                      (w[2] >> 20 | uint64_t{w[3] & 0x3FFFFFFF} << 12)};
    entry->flowUnits = w[0];
    entry->flowPackets = w[1] & 0x0FFFFFFF;
}

skTcTableT *skTcTable(uint8_t device)
{
    kitDevStateT *state = kitDevState(device);
    if (SwitchKitDeviceGet(device) == nullptr || state == nullptr)
        return nullptr;
    skTcTableT &table = tables_f[device];
    std::lock_guard guard(table.lock);
    if (!table.made) {
        table.made = true;
        table.countingMode = state->options.tcCountingMode != 0 ? 1 : 0;
        table.entries.assign(table.countingMode == 1 ? SK_TC_ENTRIES_COUNTING : SK_TC_ENTRIES_PLAIN, skTcEntryT{});
    }
    return &table;
}

skTcEntryT *skTcEntry(skTcTableT &table, uint32_t trafficCondId)
{
    if (trafficCondId == 0 || trafficCondId > table.entries.size())
        return nullptr;
    return &table.entries[trafficCondId - 1];
}

void skTcTablesClear()
{
    for (skTcTableT &table : tables_f) {
        std::lock_guard guard(table.lock);
        table.made = false;
        table.policing = false;
        table.entries.clear();
        table.events.clear();
    }
    alarmLimit_f.store(0);
}

uint64_t skTcAlarmLimit()
{
    return alarmLimit_f.load();
}

void skTcAlarmLimitSet(uint64_t limit)
{
    alarmLimit_f.store(limit & SK_TC_COUNT_MASK);
}

uint32_t skTcCountUnit(uint8_t device, const std::array<uint32_t, 4> &conf)
{
    const switchKitDeviceT *record = SwitchKitDeviceGet(device);
    if (record != nullptr && record->family == SWITCHKIT_FAMILY_10G)
        return bitAt(conf[3], 0) ? 16 : 1;
    return bitAt(conf[0], 24) ? 64 : 1;
}

bool skTcCount(uint8_t device, skTcTableT &table, uint32_t trafficCondId, uint32_t colour, uint32_t bytes)
{
    skTcEntryT *entry = skTcEntry(table, trafficCondId);
    if (entry == nullptr || colour > 2)
        return false;
    const uint32_t unit = skTcCountUnit(device, entry->conf);
    const uint64_t total = uint64_t{entry->remainder[colour]} + bytes;
    const uint64_t before = entry->colours[colour];
    entry->colours[colour] = (before + total / unit) & SK_TC_COUNT_MASK;
    entry->remainder[colour] = static_cast<uint32_t>(total % unit);
    const uint64_t limit = skTcAlarmLimit();
    const uint64_t after = entry->colours[colour];
    // A count that reaches the limit, or wraps past it, calls for a read.
    const bool passed = after < before ? limit > before || limit <= after : before < limit && after >= limit;
    if (limit == 0 || !passed)
        return false;
    if (table.events.size() < SK_TC_EVENTS_MAX)
        table.events.push_back({(trafficCondId - 1) * 3 + colour, static_cast<uint32_t>(after)});
    return true;
}

void skTcMeterCauseRaise(uint8_t device)
{
    SwitchKitCauseRaise(device, METER_CAUSE);
}

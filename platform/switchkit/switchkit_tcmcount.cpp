// A conditioner's counts: read, read and zero, written, preset; the alarm
// limit the counts are watched against and the counter events it queues.
#include "switchkit_log.h"
#include "switchkit_qos.h"
#include "switchkit_settings.h"
#include "switchkit_tcmstate.h"

namespace {

constexpr size_t FLOW_UNITS_WORD = 6;
constexpr size_t FLOW_PACKETS_WORD = 7;

void countersFill(const skTcEntryT &entry, kitTcCountersT *counters)
{
    counters->words = {};
    for (size_t c = 0; c < entry.colours.size(); c++) {
        counters->words[2 * c] = static_cast<uint32_t>(entry.colours[c]);
        counters->words[2 * c + 1] = static_cast<uint32_t>(entry.colours[c] >> 32);
    }
    counters->words[FLOW_UNITS_WORD] = entry.flowUnits;
    counters->words[FLOW_PACKETS_WORD] = entry.flowPackets;
}

uint64_t colourOf(const kitTcCountersT &counters, size_t colour)
{
    return (uint64_t{counters.words[2 * colour]} | uint64_t{counters.words[2 * colour + 1]} << 32) &
           SK_TC_COUNT_MASK;
}

}  // namespace

GT_STATUS gtcmGetTrafficMeterCounters(uint8_t device, uint32_t trafficCondId, kitTcCountersT *counters)
{
    return gtcmGetAndResetTrafficMeterCounters(device, trafficCondId, 0, counters);
}

GT_STATUS gtcmGetAndResetTrafficMeterCounters(uint8_t device, uint32_t trafficCondId, uint32_t reset,
                                              kitTcCountersT *counters)
{
    switchKitCallScope call(reset != 0 ? "gtcmGetAndResetTrafficMeterCounters" : "gtcmGetTrafficMeterCounters",
                            {device, trafficCondId, reset});
    if (counters == nullptr || reset > 1)
        return call.faulted() ? call.faultStatus() : call.answer(GT_BAD_PARAM);
    return skTcOnEntry(call, device, trafficCondId, [&](skTcEntryT &entry) {
        countersFill(entry, counters);
        if (reset == 0)
            return;
        entry.colours = {};
        entry.remainder = {};
        entry.flowUnits = 0;
        entry.flowPackets = 0;
    });
}

GT_STATUS gtcmSetTcEntryConfCounters(uint8_t device, uint32_t trafficCondId, const kitTcCountersT &counters)
{
    switchKitCallScope call("gtcmSetTcEntryConfCounters", {device, trafficCondId}, SwitchKitRecordBytes(counters));
    return skTcOnEntry(call, device, trafficCondId, [&](skTcEntryT &entry) {
        for (size_t c = 0; c < entry.colours.size(); c++)
            entry.colours[c] = colourOf(counters, c);
        entry.remainder = {};
    });
}

GT_STATUS gtcmSetTcEntryFlowAggrCounters(uint8_t device, uint32_t trafficCondId, const kitTcCountersT &counters)
{
    switchKitCallScope call("gtcmSetTcEntryFlowAggrCounters", {device, trafficCondId},
                            SwitchKitRecordBytes(counters));
    return skTcOnEntry(call, device, trafficCondId, [&](skTcEntryT &entry) {
        entry.flowUnits = counters.words[FLOW_UNITS_WORD];
        entry.flowPackets = counters.words[FLOW_PACKETS_WORD] & 0x0FFFFFFF;
    });
}

GT_STATUS SwitchKitTcCountsPreset(uint8_t device, uint32_t trafficCondId, uint64_t green, uint64_t yellow,
                                  uint64_t red)
{
    skTcTableT *table = skTcTable(device);
    if (table == nullptr)
        return GT_BAD_PARAM;
    std::lock_guard guard(table->lock);
    skTcEntryT *entry = skTcEntry(*table, trafficCondId);
    if (entry == nullptr || !entry->inUse)
        return GT_NOT_FOUND;
    entry->colours = {green & SK_TC_COUNT_MASK, yellow & SK_TC_COUNT_MASK, red & SK_TC_COUNT_MASK};
    entry->remainder = {};
    return GT_OK;
}

GT_STATUS gtcmSetTcAlarmLimits(uint8_t device, const std::array<uint32_t, 4> &limits)
{
    GT_STATUS status =
        kitDevSettingCall("gtcmSetTcAlarmLimits", {device}, {limits[0], limits[1], limits[2], limits[3]});
    if (status == GT_OK)
        skTcAlarmLimitSet(uint64_t{limits[0]} | uint64_t{limits[1]} << 32);
    return status;
}

GT_STATUS coreTrafficMeterEventGet(uint8_t device, uint32_t *counterIndex, uint32_t *value)
{
    skTcTableT *table = skTcTable(device);
    if (table == nullptr || counterIndex == nullptr || value == nullptr)
        return GT_BAD_PARAM;
    std::lock_guard guard(table->lock);
    if (table->events.empty())
        return GT_NO_MORE;
    *counterIndex = table->events.front().counterIndex;
    *value = table->events.front().value;
    table->events.pop_front();
    return GT_OK;
}

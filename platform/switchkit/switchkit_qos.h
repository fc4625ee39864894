// QoS defaults, marking, traffic-class alarm limits, the hash fields and
// traffic-conditioner entries. Settings are stored under the call's name
// (switchkit_settings.h).
#pragma once

#include <array>
#include <cstdint>

#include "switchkit_status.h"

GT_STATUS gtcmSetTcLengthType(uint8_t device, uint32_t lengthType);
GT_STATUS gcosSetPortDefaultTc(uint32_t port, uint32_t trafficClass);
GT_STATUS gcosDscpMarkingEnable(uint8_t device, uint32_t enable);
GT_STATUS gcosDpMarkingEnable(uint8_t device, uint32_t enable);
// The alarm limits: a 64-bit limit (low word, high word) and two more.
GT_STATUS gtcmSetTcAlarmLimits(uint8_t device, const std::array<uint32_t, 4> &limits);
// Whether the hash takes the layer-3 and layer-4 fields.
GT_STATUS coreL3HashEnable(uint32_t enable);
GT_STATUS coreL4HashEnable(uint32_t enable);

// A traffic-conditioner entry; the kit switches the device's metering off
// through its host (`pssVekMeteringEnable`, 0) before the write and on (1)
// after a successful one.
struct kitTcEntryT {
    std::array<uint32_t, 8> words;
};
GT_STATUS gtcmSetTcEntry(uint8_t device, uint32_t index, const kitTcEntryT &entry);

// The kit's reading of a device's traffic-meter counters after a meter
// event: hands the work to the host's traffic-meter hook.
GT_STATUS coreTrafficMeterCountersRead(uint8_t device);
// The device's next counter event, oldest first: a conditioner's colour
// count reached the alarm limit (gtcmSetTcAlarmLimits' 64-bit limit, for
// every device; none while it is 0). The counter index is (id - 1) × 3 +
// colour (0 green, 1 yellow, 2 red), the value the count's low word. Each
// event also raises the device's meter cause 0x47, whose handler reads the
// events through the host's traffic-meter hook. GT_NO_MORE when none waits.
GT_STATUS coreTrafficMeterEventGet(uint8_t device, uint32_t *counterIndex, uint32_t *value);

// ---------------------------------------------------------------- traffic conditioners
// A device's conditioners (policers), ids 1 to its entries (682 in counting
// mode, else 256; coreTablesInfoGet gives the table's geometry and mode).
// Each is kept in device memory at its table entry (id - 1): configuration
// words W0-W3, then counter words C0-C3 sixteen bytes on, in the layout the
// chip layer's dump decodes (doMetering, doCounting, the three remark bits,
// dropRed, colour mode, data-unit and tick modes, single or two-rate, L0,
// L1, I0, I1, counter set; 42-bit green, yellow and red counts, or
// admitted data units and packets).
constexpr uint32_t SWITCHKIT_TABLE_TRAFFIC_COND = 48;

// Policing on (1) for the device.
GT_STATUS gtcmPolicingEn(uint8_t device, uint32_t enable);

// The conditioner block (11 words: remark via the DSCP map, remark the
// bandwidth class, remark the user priority, drop red, colour-aware,
// meter on, then 0s), the remark block (3 words) and the bucket block
// (committed burst bytes, peak burst bytes, committed kbps, peak kbps).
// Rates are converted through the host's rate calculations at the device's
// clock; a burst of 0 takes the smallest bucket that holds one frame of the
// port's receive size. GT_FULL when no conditioner is free.
using kitTcParamsT = std::array<uint32_t, 11>;
using kitTcRemarkT = std::array<uint32_t, 3>;
using kitTcBucketsT = std::array<uint32_t, 4>;
GT_STATUS gtcmCreateTcEntryExt(uint8_t device, uint32_t mode, uint32_t flags, const kitTcParamsT &params,
                               uint32_t reserved, const kitTcRemarkT &remark, const kitTcBucketsT &buckets,
                               uint32_t *trafficCondId);
GT_STATUS gtcmUpdateTcEntryExt(uint8_t device, uint32_t trafficCondId, uint32_t mode, uint32_t flags,
                               const kitTcParamsT &params, uint32_t reserved, const kitTcRemarkT &remark,
                               const kitTcBucketsT &buckets);
GT_STATUS gtcmDeleteTcEntry(uint8_t device, uint32_t trafficCondId);
// The burst limit the kit computed at its initialisation: its highest rate
// (clock × 512000 kbps); a conditioner at that rate has the largest buckets
// and passes everything.
uint32_t SwitchKitTcBurstLimit();

// A conditioner's counter set: green, yellow and red in counting units,
// each low word then high word, then the flow's admitted data units and
// packets (words 6 and 7, the rest 0); 48 bytes in all.
struct kitTcCountersT {
    std::array<uint32_t, 12> words;
};
GT_STATUS gtcmGetTrafficMeterCounters(uint8_t device, uint32_t trafficCondId, kitTcCountersT *counters);
GT_STATUS gtcmGetAndResetTrafficMeterCounters(uint8_t device, uint32_t trafficCondId, uint32_t reset,
                                              kitTcCountersT *counters);
GT_STATUS gtcmSetTcEntryConfCounters(uint8_t device, uint32_t trafficCondId, const kitTcCountersT &counters);
GT_STATUS gtcmSetTcEntryFlowAggrCounters(uint8_t device, uint32_t trafficCondId, const kitTcCountersT &counters);

// Test API: a conditioner's colour counts preset (to reach the 42-bit wrap).
GT_STATUS SwitchKitTcCountsPreset(uint8_t device, uint32_t trafficCondId, uint64_t green, uint64_t yellow,
                                  uint64_t red);

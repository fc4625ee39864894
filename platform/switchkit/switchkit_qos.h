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

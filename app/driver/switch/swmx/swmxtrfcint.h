// What the traffic conditioner files share: their trace source, their
// results, the clock the QoS module assumes and the counter record of a
// conditioner id.
#pragma once

#include <cstdint>

#include "switchkit_device.h"
#include "switchkit_qos.h"
#include "sys.h"
#include "swmxint.h"
#include "swmxtrfc.h"

inline constexpr char SWMX_TRFC_SOURCE[] = "driver/switch/swmx/swmxtrfc";

inline constexpr int32_t SWMX_TRFC_OK = 0;
inline constexpr int32_t SWMX_TRFC_NOT_DONE = 2;
inline constexpr int32_t SWMX_TRFC_INVALID = -194;
inline constexpr int32_t SWMX_TRFC_BAD_ARGUMENT = -198;
inline constexpr int32_t SWMX_TRFC_KIT_FAILED = -200;
inline constexpr int32_t SWMX_TRFC_NO_MEMORY = -299;

// The policer clock (MHz) the QoS module's rates are computed for.
inline constexpr uint32_t SWMX_TRFC_EXPECTED_CLOCK = 166;

// The device kinds the counters are served for (the kit's family).
inline constexpr uint32_t SWMX_TRFC_KIND_GIGABIT = 1;
inline constexpr uint32_t SWMX_TRFC_KIND_10G = 6;

// Whether a conditioner id names one of the device's conditioners (1 to
// its number of conditioners).
inline bool swmxTrfcIdValid(const swmxDynT *mxDynPt, uint32_t trafficCondId)
{
    return mxDynPt != nullptr && trafficCondId >= 1 && trafficCondId <= mxDynPt->tcEntries;
}

// The counter record of a conditioner; null without the device's array,
// for an id outside the device's conditioners or while it has none.
inline swmxTcMeteringCounterT *swmxTrfcRecord(const swmxDynT *mxDynPt, uint32_t trafficCondId)
{
    if (!swmxTrfcIdValid(mxDynPt, trafficCondId) || mxDynPt->tcMeteringCounter == nullptr)
        return nullptr;
    return mxDynPt->tcMeteringCounter[trafficCondId];
}

// The device's kind as the counters and the dump tell it: the kit's family
// (1, or 6 for a 10-gigabit device); 0 without a kit record.
inline uint32_t swmxTrfcDeviceKind(const swmxDynT *mxDynPt)
{
    const switchKitDeviceT *record = SwitchKitDeviceGet(static_cast<uint8_t>(mxDynPt->devNum));
    return record != nullptr ? record->family : 0;
}

// Seconds since start-up.
inline uint32_t swmxTrfcSecondsNow()
{
    constexpr uint32_t TICKS_PER_SECOND = 100;
    return sysUptimeTicksGet() / TICKS_PER_SECOND;
}

// A counter set's green, yellow and red counts (counting units), each a
// low word then a high word.
inline uint64_t swmxTrfcColourCount(const kitTcCountersT &set, uint32_t colour)
{
    return uint64_t{set.words[2 * colour + 1]} << 32 | set.words[2 * colour];
}
inline constexpr uint32_t SWMX_TRFC_GREEN = 0;
inline constexpr uint32_t SWMX_TRFC_YELLOW = 1;
inline constexpr uint32_t SWMX_TRFC_RED = 2;

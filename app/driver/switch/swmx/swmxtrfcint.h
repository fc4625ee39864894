// What the traffic conditioner files share: their trace source, their
// results, the clock the QoS module assumes and the counter record of a
// conditioner id.
#pragma once

#include <cstdint>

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

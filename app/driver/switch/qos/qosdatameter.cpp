// The meter recalculation: the rates and burst sizes of a meter brought to
// what the chip's token bucket can do, through the chip layer's rate
// search. A meter is single-rate (one bucket at the maximum bandwidth) or
// two-rate (committed at the minimum, peak at the maximum bandwidth).
#include <algorithm>

#include "qosdataint.h"
#include "qosmsg.h"
#include "swmxtrfc.h"

namespace {

constexpr uint32_t CHIP_CLOCK_MHZ = 166;
constexpr uint64_t DEFAULT_MAX_RATE = CHIP_CLOCK_MHZ * 8000;  // kbit/s
constexpr uint64_t BUCKET_LIMIT = 0x0FFFFFFF;
constexpr uint32_t COARSE_UNIT = 64;
constexpr uint32_t BYTE_FACTOR = 8;

void meterTrace_f(const char *format, uint32_t value)
{
    qosTrace(QOS_DEBUG_COMMAND, format, value);
}

// The bucket setting a conversion chose.
struct bucketT {
    uint32_t granularity;
    uint32_t byteFlag;
    uint32_t multiplier;
};

uint32_t unit_f(const bucketT &bucket)
{
    return bucket.granularity != 0 ? COARSE_UNIT : 1;
}

// A burst size as the bucket holds it: scaled by the multiplier, limited,
// and back in bytes.
uint32_t burstRound_f(uint32_t bytes, const bucketT &bucket)
{
    const uint64_t m = bucket.multiplier;
    uint64_t value = bucket.granularity != 0 ? (bytes / COARSE_UNIT) * m : static_cast<uint64_t>(bytes) * m;
    value = std::min(value, BUCKET_LIMIT);
    return static_cast<uint32_t>(value / m * unit_f(bucket));
}

uint32_t rateOf_f(const bucketT &bucket)
{
    const uint64_t factor = bucket.byteFlag != 0 ? BYTE_FACTOR : 1;
    return static_cast<uint32_t>(unit_f(bucket) * DEFAULT_MAX_RATE / (factor * bucket.multiplier));
}

uint32_t orZero_f(uint32_t value)
{
    return value == QOS_NONE ? 0 : value;
}

int32_t singleRate_f(qosMeterT *meter)
{
    uint32_t rate = orZero_f(meter->maxBandwidth);
    uint32_t rangeMax = 0;
    bucketT bucket{};
    swmxTrfcRateConvert(&rate, &bucket.granularity, &bucket.byteFlag, &bucket.multiplier, &rangeMax);
    if (bucket.multiplier == 0)
        return QOS_FAILED;
    meter->minBurstSize = burstRound_f(meter->minBurstSize, bucket);
    meter->maxBurstSize = burstRound_f(orZero_f(meter->maxBurstSize), bucket);
    meter->maxBandwidth = rateOf_f(bucket);
    meter->minBandwidth = meter->maxBandwidth;
    return 0;
}

// The minimum raised to the smallest rate of the range that holds R.
void minimumRaise_f(qosMeterT *meter, uint32_t rangeRate, bool traced)
{
    uint32_t smallest = 0;
    swmxlbMinRateInRange(&smallest, rangeRate, CHIP_CLOCK_MHZ);
    if (meter->minBandwidth >= smallest)
        return;
    if (traced)
        qosTrace(QOS_DEBUG_COMMAND, "\r\nModify minBandwidth to suit range %u %u %u", meter->minBandwidth, smallest,
                 rangeRate);
    meter->minBandwidth = smallest;
}

int32_t twoRate_f(qosMeterT *meter)
{
    uint32_t rangeRate = 0;
    uint32_t peak = 0;
    if (meter->maxBandwidth != QOS_NONE) {
        rangeRate = meter->maxBandwidth;
        minimumRaise_f(meter, rangeRate, true);
        peak = std::max(rangeRate, meter->minBandwidth);
    } else {
        rangeRate = static_cast<uint32_t>(DEFAULT_MAX_RATE);
        minimumRaise_f(meter, rangeRate, false);
        uint32_t rate = meter->minBandwidth;
        uint32_t rangeMax = rangeRate;
        bucketT probe{};
        swmxTrfcRateConvert(&rate, &probe.granularity, &probe.byteFlag, &probe.multiplier, &rangeMax);
        peak = rangeMax;
        meterTrace_f("\r\nmaxRateInRange  %x", rangeRate);
        meterTrace_f("\r\nNEWminBandwidth %x", meter->minBandwidth);
    }
    const uint32_t committed = meter->minBandwidth;
    if (peak < committed)
        return QOS_FAILED;
    qosTrace(QOS_DEBUG_COMMAND, "\r\n*** Recalculating meter params:");
    meterTrace_f("\r\n  maxRateInRange            %x", rangeRate);
    meterTrace_f("\r\n  lbParams.trTcmParams.pir  %x", peak);
    meterTrace_f("\r\n  maxRate                   %x", orZero_f(meter->maxBandwidth));
    uint32_t rate = committed;
    uint32_t rangeMax = rangeRate;
    bucketT committedBucket{};
    swmxTrfcRateConvert(&rate, &committedBucket.granularity, &committedBucket.byteFlag, &committedBucket.multiplier,
                        &rangeMax);
    peak = std::min(peak, rangeMax);
    bucketT peakBucket{committedBucket.granularity, committedBucket.byteFlag, 0};
    uint32_t peakRangeMax = 0;
    if (swmxTrfcRateConvertFixed(peakBucket.granularity, peakBucket.byteFlag, &peak, &peakBucket.multiplier,
                                 &peakRangeMax) != 0 ||
        committedBucket.multiplier == 0 || peakBucket.multiplier == 0)
        return QOS_FAILED;
    meter->minBurstSize = burstRound_f(meter->minBurstSize, committedBucket);
    meter->maxBurstSize = burstRound_f(orZero_f(meter->maxBurstSize), peakBucket);
    meter->minBandwidth = rateOf_f(committedBucket);
    meter->maxBandwidth = rateOf_f(peakBucket);
    return 0;
}

}  // namespace

int32_t qosMeterParamsRecalc(qosMeterT *meter)
{
    if (meter == nullptr)
        return QOS_FAILED;
    const bool twoRate = meter->minBandwidth != QOS_NONE && meter->minBandwidth != meter->maxBandwidth;
    return twoRate ? twoRate_f(meter) : singleRate_f(meter);
}

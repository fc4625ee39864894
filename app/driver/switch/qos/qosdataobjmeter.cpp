// The meter step of the traffic class and policy parameter setters: the
// requested meter words stored, checked and rounded to the token bucket.
#include "qosdataint.h"
#include "qosmsg.h"
#include "utlmsg.h"

namespace {

constexpr uint32_t MSG_VALUE_TOO_HIGH = 264;
constexpr uint32_t SWMX_MODULE_ID = 116;
constexpr uint32_t MSG_ROUNDED = 80;

void store_f(uint32_t *field, uint32_t given)
{
    if (given != QOS_NOT_SET)
        *field = given;
}

// A record word never given counts as "none" (bandwidths) or 0 (bursts).
uint32_t bandwidth_f(uint32_t value)
{
    return value == QOS_NOT_SET ? QOS_NONE : value;
}

uint32_t burst_f(uint32_t value)
{
    return value == QOS_NOT_SET ? 0 : value;
}

void rounded_f(uint32_t ctx, const char *name, uint32_t *field, uint32_t current, uint32_t value)
{
    if (current == value)
        return;
    *field = value;
    utlMsgPrint(ctx, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, SWMX_MODULE_ID, MSG_ROUNDED), name, value);
}

}  // namespace

bool qosMeterAnyGiven(const qosMeterT &meter)
{
    return meter.dropBwClass3 != QOS_NOT_SET || meter.ignoreBwClass != QOS_NOT_SET ||
           meter.maxBandwidth != QOS_NOT_SET || meter.minBandwidth != QOS_NOT_SET ||
           meter.maxBurstSize != QOS_NOT_SET || meter.minBurstSize != QOS_NOT_SET || meter.remarking != QOS_NOT_SET;
}

int32_t qosMeterStore(uint32_t ctx, qosMeterT *record, const qosMeterT &given, const qosMeterT &snapshot,
                      const qosMeterNamesT &names)
{
    store_f(&record->dropBwClass3, given.dropBwClass3);
    store_f(&record->ignoreBwClass, given.ignoreBwClass);
    store_f(&record->maxBandwidth, given.maxBandwidth);
    store_f(&record->minBandwidth, given.minBandwidth);
    store_f(&record->maxBurstSize, given.maxBurstSize);
    store_f(&record->minBurstSize, given.minBurstSize);
    store_f(&record->remarking, given.remarking);
    const uint32_t max = bandwidth_f(record->maxBandwidth);
    const uint32_t min = bandwidth_f(record->minBandwidth);
    if (max != QOS_NONE && min != QOS_NONE && max < min) {
        utlMsgPrint(ctx, utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, QOS_MODULE_ID, MSG_VALUE_TOO_HIGH), "minBandwidth",
                    max);
        *record = snapshot;
        return QOS_METER_REFUSED;
    }
    if (max == QOS_NONE && min == QOS_NONE)
        return 0;
    qosMeterT bucket = *record;
    bucket.maxBandwidth = max;
    bucket.minBandwidth = min;
    bucket.maxBurstSize = burst_f(record->maxBurstSize);
    bucket.minBurstSize = burst_f(record->minBurstSize);
    const qosMeterT asked = bucket;
    qosMeterParamsRecalc(&bucket);
    // A single-rate meter rounds only its maximum; the minimum stays "none".
    if (min == QOS_NONE || min == max || max != QOS_NONE)
        rounded_f(ctx, names.maxBandwidth, &record->maxBandwidth, max, bucket.maxBandwidth);
    if (min != QOS_NONE)
        rounded_f(ctx, names.minBandwidth, &record->minBandwidth, min, bucket.minBandwidth);
    rounded_f(ctx, names.maxBurstSize, &record->maxBurstSize, asked.maxBurstSize, bucket.maxBurstSize);
    rounded_f(ctx, names.minBurstSize, &record->minBurstSize, asked.minBurstSize, bucket.minBurstSize);
    return 0;
}

// The SET requests of the meter settings of the default traffic class (28)
// and of a traffic class (125): the given settings merged into the store,
// the committed and peak rates the conditioner can take worked out from
// them, the conditioner rewritten on every device of the policy, and on a
// device in counting mode its counting unit and its counter record's
// red-dropped flag set again.
#include "swmxqosadd.h"
#include "swmxqosdel.h"
#include "swmxqosint.h"
#include "swmxtrfcint.h"
#include "switchkit_device.h"
#include "switchkit_iptables.h"
#include "switchkit_qos.h"

namespace {

constexpr uint32_t NOT_SET = 0xFFFFFFFF;
constexpr uint32_t NOT_GIVEN = 0xFFFFFFFD;
constexpr uint32_t METER_WORDS = 7;
// The peak a two-rate meter without one takes, per MHz of the device
// clock: the highest rate of the byte-unit, single-tick mode.
constexpr uint32_t RATE_DEFAULT_PEAK_PER_MHZ = 8000;
constexpr uint32_t UPDATE_MODE = 1;
constexpr uint32_t COUNTING_MODE = 1;

constexpr uint32_t REMARK_DSCP_MAP = 0;
constexpr uint32_t REMARK_BW_CLASS = 1;
constexpr uint32_t REMARK_PRIORITY = 2;
constexpr uint32_t REMARK_PRIO_BW_CLASS = 3;
constexpr uint32_t COLOUR_BLIND = 1;

// What the two parameters differ in.
struct meterOfT {
    swmxQosMeterT *meter;
    const swmxQosCondIdsT *conditioners;
    bool dtc;
};

// The rewrite of one device's conditioner.
struct conditionerT {
    swmxDynT *device;
    uint32_t trafficCondId;
};

void Merge(swmxQosMeterT *meter, const uint32_t *words)
{
    uint32_t *fields[METER_WORDS] = {&meter->dropBwClass3, &meter->ignoreBwClass, &meter->maxBandwidth,
                                     &meter->minBandwidth, &meter->maxBurstSize,  &meter->minBurstSize,
                                     &meter->remarking};
    for (uint32_t n = 0; n < METER_WORDS; ++n)
        if (words[n] != NOT_GIVEN)
            *fields[n] = words[n];
}

uint32_t Flag(bool on) { return on ? 1 : 0; }

void BlocksFill(const swmxQosMeterT &meter, bool dtc, kitTcParamsT *params, kitTcRemarkT *remark)
{
    const uint32_t r = meter.remarking;
    (*params)[0] = Flag(r == REMARK_DSCP_MAP);
    (*params)[1] = Flag(r == REMARK_BW_CLASS || r == REMARK_PRIO_BW_CLASS);
    (*params)[2] = Flag(r == REMARK_PRIORITY || r == REMARK_PRIO_BW_CLASS);
    (*params)[3] = Flag(meter.dropBwClass3 != 0);
    (*params)[4] = Flag(meter.ignoreBwClass != COLOUR_BLIND);
    (*params)[5] = 1;
    (*remark)[1] = Flag(r == REMARK_DSCP_MAP);
    (*remark)[2] = Flag(r == REMARK_DSCP_MAP || r == REMARK_PRIORITY || (!dtc && r == REMARK_PRIO_BW_CLASS));
}

// The committed and peak rates: single rate at the peak (the kit's highest
// rate when there is none); two rates with the committed rate raised into the
// range of the peak's mode, or without a peak, the highest rate of the
// committed rate's mode as the peak.
void RatesOf(swmxQosMeterT *meter, bool dtc, uint32_t clock, uint32_t *committed, uint32_t *peak)
{
    uint32_t lowest = 0;
    uint32_t highest = 0;
    coreTcRateLimitsGet(&lowest, &highest);
    const uint32_t defaultPeak = clock * RATE_DEFAULT_PEAK_PER_MHZ;
    const uint32_t max = meter->maxBandwidth;
    if (meter->minBandwidth == NOT_SET || meter->minBandwidth == max) {
        *committed = *peak = max == NOT_SET ? highest : max;
        return;
    }
    uint32_t lowestInRange = 0;
    if (max != NOT_SET) {
        swmxlbMinRateInRange(&lowestInRange, max, clock);
        if (meter->minBandwidth < lowestInRange) {
            swmxQosTrace(dtc ? "swmxqos : dtcMinbandwidth %u modified %u for range %u\r\n"
                             : "swmxqos : minBandwidth %u modified %u for range %u\r\n",
                         meter->minBandwidth, lowestInRange, max);
            meter->minBandwidth = lowestInRange;
        }
        *committed = meter->minBandwidth;
        *peak = max < *committed ? *committed : max;
        return;
    }
    swmxlbMinRateInRange(&lowestInRange, defaultPeak, clock);
    if (meter->minBandwidth < lowestInRange)
        meter->minBandwidth = lowestInRange;
    uint32_t rate = meter->minBandwidth;
    uint8_t duMode = 0;
    uint8_t tickMode = 0;
    uint16_t interval = 0;
    uint32_t base = defaultPeak;
    swmxlbI0Calcul(&rate, &duMode, &tickMode, &interval, &base, lowest, highest, clock);
    *committed = meter->minBandwidth;
    *peak = base;
}

uint32_t BurstOf(uint32_t size) { return size == NOT_SET ? 0 : size; }

uint32_t ClockOf(const swmxDynT *mxDynPt)
{
    const switchKitDeviceT *record = SwitchKitDeviceGet(static_cast<uint8_t>(mxDynPt->tcDevNum));
    return record != nullptr ? record->coreClock : 0;
}

int32_t CountingConfigure(const conditionerT &at, const meterOfT &of)
{
    if (at.device->tcCountingMode != COUNTING_MODE)
        return SWMX_QOS_DONE;
    if (const int32_t result = swmxTrfcCountingDataUnitConfigure(at.device, at.trafficCondId); result < 0) {
        swmxQosError(static_cast<uint32_t>(-result), "swmxQosUpdate: %u - Failed to configure counting DU for TC %u",
                     __LINE__, at.trafficCondId);
        return result;
    }
    if (swmxTcMeteringCounterT *record = swmxTrfcRecord(at.device, at.trafficCondId))
        record->redDropped = static_cast<uint8_t>(Flag(of.meter->dropBwClass3 != 0));
    return SWMX_QOS_DONE;
}

int32_t ConditionerWrite(const conditionerT &at, const meterOfT &of, const kitTcParamsT &params,
                         const kitTcRemarkT &remark, const kitTcBucketsT &buckets)
{
    const GT_STATUS status = gtcmUpdateTcEntryExt(static_cast<uint8_t>(at.device->tcDevNum), at.trafficCondId,
                                                  UPDATE_MODE, 0, params, 0, remark, buckets);
    if (status != GT_OK) {
        swmxQosError(1,
                     of.dtc ? "swmxQosUpdate: (%u)\r\n    gtcmUpdateTcEntryExt failed, code %u, tcId %u"
                            : "swmxQosUpdate: (%u)\r\n    gtcmUpdateTcEntryExt failed, code %u, tcId %u\r\n",
                     __LINE__, static_cast<uint32_t>(status), at.trafficCondId);
        return SWMX_QOS_KIT_FAILED;
    }
    return CountingConfigure(at, of);
}

// The merged settings stay stored whatever a device answers: the QoS
// module sends its previous values down again after a failure, which
// rewrites every device alike.
int32_t MeterWrite(swmxQosCtxT *ctx, const meterOfT &of, const uint32_t *words)
{
    Merge(of.meter, words);
    return swmxQosMeterApply(ctx, of.meter, *of.conditioners, of.dtc);
}

}  // namespace

int32_t swmxQosMeterApply(swmxQosCtxT *ctx, swmxQosMeterT *meter, const swmxQosCondIdsT &conditioners, bool dtc)
{
    const meterOfT of{meter, &conditioners, dtc};
    kitTcParamsT params{};
    kitTcRemarkT remark{};
    BlocksFill(*meter, dtc, &params, &remark);
    uint32_t committed = 0;
    uint32_t peak = 0;
    RatesOf(meter, dtc, ClockOf(ctx->mxDynPt), &committed, &peak);
    const kitTcBucketsT buckets{BurstOf(meter->minBurstSize), BurstOf(meter->maxBurstSize), committed, peak};
    for (uint32_t index = 0; index < SWMX_QOS_INSTANCES; ++index) {
        const conditionerT at{swmxQosInstanceDyn(index), conditioners[index]};
        if (at.trafficCondId == 0 || at.device == nullptr)
            continue;
        if (const int32_t result = ConditionerWrite(at, of, params, remark, buckets); result < 0)
            return result;
    }
    return SWMX_QOS_DONE;
}

int32_t swmxQosMeterSet(swmxQosCtxT *ctx)
{
    if (ctx == nullptr || ctx->infoPt == nullptr || ctx->mxDynPt == nullptr)
        return SWMX_QOS_BAD_ARGUMENT;
    const swmxQosInfoT *infoPt = ctx->infoPt;
    const bool dtc = infoPt->parameter == SWMX_QOS_PID_DTC_METER;
    if (!dtc && infoPt->parameter != SWMX_QOS_PID_TC_METER)
        return SWMX_QOS_NOT_HANDLED;
    swmxQosPolicyT *policy = ctx->policy;
    if (policy == nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, no policy attached\r\n", switchPortGetDisplayNum(ctx->port));
        return SWMX_QOS_NOT_FOUND;
    }
    if (infoPt->value == 0)
        return SWMX_QOS_BAD_ARGUMENT;
    const auto *words = reinterpret_cast<const uint32_t *>(infoPt->value);
    if (dtc)
        return MeterWrite(ctx, meterOfT{&policy->dtcMeter, &policy->dtcTrafficCondIdOn, true}, words);
    swmxQosTcT *tc = swmxQosTcFind(policy, infoPt->trafficClass);
    if (tc == nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, TC %u does not exist\r\n", switchPortGetDisplayNum(ctx->port),
                     infoPt->trafficClass);
        return SWMX_QOS_NOT_FOUND;
    }
    return MeterWrite(ctx, meterOfT{&tc->meter, &tc->trafficCondIdOn, false}, words);
}

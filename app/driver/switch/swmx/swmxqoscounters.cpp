// The counters of a port policy's conditioners: GET 29 and 126 copy the
// byte counters of the default traffic class's conditioners or of one
// traffic class's, summed over the devices of the policy, into the asker's
// record; SET 29 and 126 zero them on every device. A port
// without a policy, or a traffic class the policy lacks, changes nothing.
#include "swmxqosdel.h"
#include "swmxqosint.h"
#include "swmxqosvalue.h"
#include "swmxtrfc.h"

namespace {

// The conditioners the request names, one per device of the policy: the
// default traffic class's for 29, the traffic class's for 126; 0, or -393
// after a trace line.
int32_t ConditionersOf(const swmxQosCtxT *ctx, const swmxQosCondIdsT **ids)
{
    const swmxQosInfoT *infoPt = ctx->infoPt;
    if (ctx->policy == nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, no policy attached\r\n", switchPortGetDisplayNum(ctx->port));
        return SWMX_QOS_NOT_FOUND;
    }
    if (infoPt->parameter == SWMX_QOS_PID_DTC_COUNTERS) {
        *ids = &ctx->policy->dtcTrafficCondIdOn;
        return SWMX_QOS_DONE;
    }
    const swmxQosTcT *tc = swmxQosTcFind(ctx->policy, infoPt->trafficClass);
    if (tc == nullptr) {
        swmxQosTrace("swmxQosUpdate(%u): Port %P, TC %u does not exist\r\n", __LINE__,
                     switchPortGetDisplayNum(ctx->port), infoPt->trafficClass);
        return SWMX_QOS_NOT_FOUND;
    }
    *ids = &tc->trafficCondIdOn;
    return SWMX_QOS_DONE;
}

void Add(swmxTrfCondCountersT *sum, const swmxTrfCondCountersT &one)
{
    sum->aggregate += one.aggregate;
    sum->green += one.green;
    sum->yellow += one.yellow;
    sum->red += one.red;
    sum->dropped += one.dropped;
}

}  // namespace

// A class metering on several devices counts on each: the answer is their
// sum. The asker's record is written only once every device has answered.
int32_t swmxQosCountersGet(swmxQosCtxT *ctx)
{
    if (const int32_t refused = swmxQosValueCheck(ctx); refused < 0)
        return refused;
    const swmxQosCondIdsT *ids = nullptr;
    if (const int32_t result = ConditionersOf(ctx, &ids); result < 0)
        return result;
    swmxTrfCondCountersT sum{};
    for (uint32_t index = 0; index < SWMX_QOS_INSTANCES; ++index) {
        const uint32_t trafficCondId = (*ids)[index];
        if (trafficCondId == 0)
            continue;
        swmxTrfCondCountersT one{};
        if (const int32_t result = swmxTrfCondCountersGet(swmxQosInstanceDyn(index), trafficCondId, &one);
            result < 0) {
            swmxQosError(static_cast<uint32_t>(-result),
                         "swmxQosUpdate: (%u)\r\n  Failed to get counters for traffic conditioner %u\r\n", __LINE__,
                         trafficCondId);
            return result;
        }
        Add(&sum, one);
    }
    *reinterpret_cast<swmxTrfCondCountersT *>(ctx->infoPt->value) = sum;
    return SWMX_QOS_DONE;
}

int32_t swmxQosCountersClear(swmxQosCtxT *ctx)
{
    if (ctx == nullptr || ctx->infoPt == nullptr || ctx->mxDynPt == nullptr)
        return SWMX_QOS_BAD_ARGUMENT;
    const swmxQosCondIdsT *ids = nullptr;
    if (const int32_t result = ConditionersOf(ctx, &ids); result < 0)
        return result;
    for (uint32_t index = 0; index < SWMX_QOS_INSTANCES; ++index) {
        if ((*ids)[index] == 0)
            continue;
        if (const int32_t result = swmxTrfCondCountersClear(swmxQosInstanceDyn(index), (*ids)[index]); result < 0) {
            swmxQosError(1, "swmxQosUpdate: (%u)\r\n  swmxTrfCondCountersClear failed, code -%u.\r\n", __LINE__,
                         static_cast<uint32_t>(-result));
            return SWMX_QOS_BAD_ARGUMENT;
        }
    }
    return SWMX_QOS_DONE;
}

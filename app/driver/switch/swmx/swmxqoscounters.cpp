// The counters of a port policy's conditioners: GET 29 and 126 copy the
// byte counters of the default traffic class's conditioner or of one
// traffic class's into the asker's record; SET 29 and 126 zero them. A port
// without a policy, or a traffic class the policy lacks, changes nothing.
#include "swmxqosint.h"
#include "swmxqosvalue.h"
#include "swmxtrfc.h"

namespace {

// The conditioner the request names: the default traffic class's for 29,
// the traffic class's for 126; 0, or -393 after a trace line.
int32_t ConditionerOf(const swmxQosCtxT *ctx, uint32_t *trafficCondId)
{
    const swmxQosInfoT *infoPt = ctx->infoPt;
    if (ctx->policy == nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, no policy attached\r\n", switchPortGetDisplayNum(ctx->port));
        return SWMX_QOS_NOT_FOUND;
    }
    if (infoPt->parameter == SWMX_QOS_PID_DTC_COUNTERS) {
        *trafficCondId = ctx->policy->dtcTrafficCondId;
        return SWMX_QOS_DONE;
    }
    const swmxQosTcT *tc = swmxQosTcFind(ctx->policy, infoPt->trafficClass);
    if (tc == nullptr) {
        swmxQosTrace("swmxQosUpdate(%u): Port %P, TC %u does not exist\r\n", __LINE__,
                     switchPortGetDisplayNum(ctx->port), infoPt->trafficClass);
        return SWMX_QOS_NOT_FOUND;
    }
    *trafficCondId = tc->trafficCondId;
    return SWMX_QOS_DONE;
}

}  // namespace

int32_t swmxQosCountersGet(swmxQosCtxT *ctx)
{
    if (const int32_t refused = swmxQosValueCheck(ctx); refused < 0)
        return refused;
    uint32_t trafficCondId = 0;
    if (const int32_t result = ConditionerOf(ctx, &trafficCondId); result < 0)
        return result;
    auto *counters = reinterpret_cast<swmxTrfCondCountersT *>(ctx->infoPt->value);
    if (const int32_t result = swmxTrfCondCountersGet(ctx->mxDynPt, trafficCondId, counters); result < 0) {
        swmxQosError(static_cast<uint32_t>(-result),
                     "swmxQosUpdate: (%u)\r\n  Failed to get counters for traffic conditioner %u\r\n", __LINE__,
                     trafficCondId);
        return result;
    }
    return SWMX_QOS_DONE;
}

int32_t swmxQosCountersClear(swmxQosCtxT *ctx)
{
    if (ctx == nullptr || ctx->infoPt == nullptr || ctx->mxDynPt == nullptr)
        return SWMX_QOS_BAD_ARGUMENT;
    uint32_t trafficCondId = 0;
    if (const int32_t result = ConditionerOf(ctx, &trafficCondId); result < 0)
        return result;
    if (const int32_t result = swmxTrfCondCountersClear(ctx->mxDynPt, trafficCondId); result < 0) {
        swmxQosError(1, "swmxQosUpdate: (%u)\r\n  swmxTrfCondCountersClear failed, code -%u.\r\n", __LINE__,
                     static_cast<uint32_t>(-result));
        return SWMX_QOS_BAD_ARGUMENT;
    }
    return SWMX_QOS_DONE;
}

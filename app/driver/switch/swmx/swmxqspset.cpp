// The SET requests of the storm settings of a policy's default traffic
// class (31) and of a traffic class (128): the conditioner found on the
// request port's device, which counts that port's frames, and its five
// words handed to storm protection; any failure there answers -198.
#include <algorithm>
#include <array>

#include "swmxqosint.h"
#include "swmxqspint.h"

namespace {

constexpr uint32_t STORM_WORDS = 5;
// Status, action, rate, timeout, window that leave every setting as it is.
constexpr std::array<int32_t, STORM_WORDS> NOTHING_TO_CHANGE{2, 3, -3, -3, -3};

struct stormOfT {
    uint32_t trafficCondId;
    int32_t trafClassId;
};

int32_t configure_f(swmxQosCtxT *ctx, stormOfT of)
{
    std::array<int32_t, STORM_WORDS> words{};
    const auto *value = reinterpret_cast<const int32_t *>(ctx->infoPt->value);
    std::copy(value, value + STORM_WORDS, words.begin());
    if (words == NOTHING_TO_CHANGE)
        return SWMX_QOS_DONE;
    const int32_t result =
        swmxQspStormProtectionConfigure(ctx->mxDynPt, of.trafficCondId, of.trafClassId, ctx->port, words.data());
    if (result < 0) {
        swmxQosError(static_cast<uint32_t>(-result),
                     "swmxQosUpdate: (%u)\r\n  swmxQspStormProtectionConfigure failed\r\n", __LINE__);
        return SWMX_QOS_BAD_ARGUMENT;
    }
    return SWMX_QOS_DONE;
}

}  // namespace

int32_t swmxQosStormSet(swmxQosCtxT *ctx)
{
    if (ctx == nullptr || ctx->infoPt == nullptr || ctx->mxDynPt == nullptr || ctx->infoPt->value == 0)
        return SWMX_QOS_BAD_ARGUMENT;
    const swmxQosInfoT *infoPt = ctx->infoPt;
    const bool dtc = infoPt->parameter == SWMX_QOS_PID_DTC_STORM;
    if (!dtc && infoPt->parameter != SWMX_QOS_PID_TC_STORM)
        return SWMX_QOS_NOT_HANDLED;
    const swmxQosPolicyT *policy = ctx->policy;
    if (policy == nullptr) {
        swmxQosTrace("swmxQosUpdate: Port %P, no policy attached\r\n", switchPortGetDisplayNum(ctx->port));
        return SWMX_QOS_NOT_FOUND;
    }
    if (dtc)
        return configure_f(ctx, stormOfT{swmxQosCondIdOn(policy->dtcTrafficCondIdOn, ctx->switchInstPt->index),
                                         SWMX_QSP_DTC_CLASS});
    const swmxQosTcT *tc = swmxQosTcFind(policy, infoPt->trafficClass);
    if (tc == nullptr) {
        swmxQosError(1, "swmxQosUpdate(%u): Port %P, TC %u does not exist\r\n", __LINE__,
                     switchPortGetDisplayNum(ctx->port), infoPt->trafficClass);
        return SWMX_QOS_NOT_FOUND;
    }
    return configure_f(ctx, stormOfT{swmxQosCondIdOn(tc->trafficCondIdOn, ctx->switchInstPt->index),
                                     static_cast<int32_t>(tc->tcIndex)});
}

// The RED curves of the QoS module as the kit's drop profile sets: a curve
// made (ADD 300) gives every queue profile of its set the default profile,
// a curve destroyed (DELETE 300) the release profile. Drop profile sets
// are switch-wide, written through the global configuration owner alone.
#include "swmxqosegress.h"
#include "swmxqosint.h"

std::array<swmxQosDropProfileSetT, SWITCHKIT_DROP_PROFILE_SETS> swmxQosDropProfile_f{};

namespace {

// Thresholds in the kit's units of 256 bytes, by bandwidth class 1, 2, 3.
constexpr kitDropProfileT DEFAULT_PROFILE{{100, 60, 20}, {120, 100, 60}, {1, 1, 1}, 9};
constexpr kitDropProfileT RELEASE_PROFILE{{8, 16, 24}, {16, 24, 32}, {1, 1, 1}, 9};

// Every queue's profile of the request's curve set to `profile`, queue 0
// first; the queues written before a refusal keep their new profile.
int32_t curveWrite_f(swmxQosCtxT *ctx, const kitDropProfileT &profile, const char *outOfRange)
{
    if (ctx->mxDynPt->globalConfigOwner == 0)
        return SWMX_QOS_NOT_HERE;
    const uint32_t redId = ctx->infoPt->redId;
    if (const int32_t result = swmxQosRedIdCheck(redId, outOfRange); result != SWMX_QOS_DONE)
        return result;
    uint32_t set = 0;
    if (const int32_t result = swmxQosRedSetGet(redId, &set); result != SWMX_QOS_DONE)
        return result;
    for (uint32_t queue = 0; queue < SWITCHKIT_EGRESS_QUEUES; ++queue) {
        if (const int32_t result = swmxQosDropProfileWrite(
                set, queue, profile, "swmxQosUpdate: (%u)\r\n    gtTxPortConfigTrafficClassDropProfileSet failed, code %u");
            result != SWMX_QOS_DONE)
            return result;
    }
    return SWMX_QOS_DONE;
}

}  // namespace

int32_t swmxQosRedIdCheck(uint32_t redId, const char *outOfRange)
{
    if (redId == SWMX_QOS_NOT_APPLICABLE) {
        swmxQosError(1, "swmxQosUpdate: Invalid RED ID %u, line %u\r\n", redId, __LINE__);
        return SWMX_QOS_BAD_RED_CURVE;
    }
    if (redId < SWMX_QOS_RED_ID_FIRST || redId > SWMX_QOS_RED_ID_LAST) {
        swmxQosError(1, outOfRange, redId, __LINE__);
        return SWMX_QOS_BAD_RED_CURVE;
    }
    return SWMX_QOS_DONE;
}

int32_t swmxQosDropProfileWrite(uint32_t set, uint32_t queue, const kitDropProfileT &profile, const char *failure)
{
    const GT_STATUS status = gtTxPortConfigTrafficClassDropProfileSet(set, static_cast<uint8_t>(queue), profile);
    if (status != GT_OK) {
        swmxQosError(1, failure, __LINE__, uint32_t(status));
        return SWMX_QOS_KIT_FAILED;
    }
    swmxQosDropProfile_f[set][queue] = profile;
    return SWMX_QOS_DONE;
}

int32_t swmxQosRedSetGet(uint32_t redId, uint32_t *set)
{
    const int32_t result = swmxQosRedCurveSetConvert(redId, set);
    if (result != SWMX_QOS_DONE)
        swmxQosError(static_cast<uint32_t>(-result), "swmxQosUpdate, %u - Failed to get drop profile set for RED\r\n",
                     __LINE__);
    return result;
}

int32_t swmxQosRedCurveAdd(swmxQosCtxT *ctx)
{
    return curveWrite_f(ctx, DEFAULT_PROFILE, "swmxQosUpdate: REDID value is out of range %u, line %u\r\n");
}

int32_t swmxQosRedCurveDelete(swmxQosCtxT *ctx)
{
    return curveWrite_f(ctx, RELEASE_PROFILE, "REDID value is out of range %u, line %u\r\n");
}

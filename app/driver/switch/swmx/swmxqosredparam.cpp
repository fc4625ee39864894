// SET 305..314: one field of one queue's drop profile of a RED curve. The
// field is changed in the shadow's copy of the profile and the whole
// profile written; the shadow takes it once the kit has.
#include "swmxqosegress.h"
#include "swmxqosint.h"
#include "switrace.h"

namespace {

constexpr char SOURCE[] = "driver/switch/swmx/swmxqos";
constexpr char TAG[] = "swmxQosRed";
constexpr uint32_t THRESHOLD_SHIFT = 8;  // the kit's thresholds count 256 bytes
constexpr uint32_t BYTE_MASK = 0xFF;
constexpr uint32_t CLASS_FIELDS = 3;  // start, stop, drop probability factor

// The parameter's field of a profile set from the value word: 305 the
// averaging factor, then by bandwidth class 1, 2, 3 its start threshold,
// stop threshold and drop probability factor.
void fieldSet_f(kitDropProfileT *profile, uint32_t parameter, uint32_t value)
{
    const uint32_t field = parameter - SWMX_QOS_PID_RED_FIRST;
    if (field == 0) {
        profile->averagingFactor = static_cast<uint8_t>(value & BYTE_MASK);
        return;
    }
    const uint32_t bwClass = (field - 1) / CLASS_FIELDS;
    const auto threshold = static_cast<uint16_t>(value >> THRESHOLD_SHIFT);
    switch ((field - 1) % CLASS_FIELDS) {
    case 0:
        profile->startThreshold[bwClass] = threshold;
        break;
    case 1:
        profile->stopThreshold[bwClass] = threshold;
        break;
    default:
        profile->dropProbabilityFactor[bwClass] = static_cast<uint8_t>(value & BYTE_MASK);
        break;
    }
}

}  // namespace

int32_t swmxQosRedParamSet(swmxQosCtxT *ctx)
{
    const swmxQosInfoT *infoPt = ctx->infoPt;
    if (const int32_t result =
            swmxQosRedIdCheck(infoPt->redId, "swmxQosUpdate: REDID value is out of range %u, line %u\r\n");
        result != SWMX_QOS_DONE)
        return result;
    if (ctx->mxDynPt->globalConfigOwner == 0)
        return SWMX_QOS_NOT_HERE;
    uint32_t queue = 0;
    uint32_t value = 0;
    if (const int32_t result = swmxQosQueueValueGet(infoPt, &queue, &value); result != SWMX_QOS_DONE)
        return result;
    switchTraceKeyLine(SOURCE, TAG,
                       "swmxQosUpdate (%u):\r\n  Configuring RED for drop queue %u profile %u.\r\n  Param:%u, value:%u\r\n",
                       __LINE__, queue, infoPt->redId, infoPt->parameter, value);
    uint32_t set = 0;
    if (const int32_t result = swmxQosRedSetGet(infoPt->redId, &set); result != SWMX_QOS_DONE)
        return result;
    kitDropProfileT profile = swmxQosDropProfile_f[set][queue];
    fieldSet_f(&profile, infoPt->parameter, value);
    return swmxQosDropProfileWrite(set, queue, profile,
                                   "swmxQosUpdate: (%u)\r\n    gtTxPortConfigTrafficClassDropProfileSet failed, code %u\r\n");
}

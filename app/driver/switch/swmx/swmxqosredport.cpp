// SET 1202: a port's RED curve. -1 puts the port in tail drop, bound to the
// drop profile set of the default curve the QoS module made for its speed;
// a RED id puts it in RED mode bound to that curve's set. The drop mode
// changes before the binding and stays when the binding fails.
#include "qos.h"
#include "swmxmain.h"
#include "swmxqosegress.h"
#include "swmxqosint.h"
#include "swmxqosvalue.h"

namespace {

constexpr uint32_t TAIL_DROP = 0xFFFFFFFF;  // -1: no RED curve
constexpr uint32_t QOS_ID_BIT = 0x80000000;

int32_t dropModeSet_f(uint32_t lport, uint32_t mode)
{
    return swmxQosKitResult(gtTxPortDropMode(lport, mode),
                            "swmxQosUpdate: (%u)\r\n    gtTxPortDropMode failed, code %u\r\n", __LINE__);
}

int32_t bind_f(uint32_t lport, uint32_t set)
{
    return swmxQosKitResult(gtTxPortBindPortToDropProfileSet(lport, set),
                            "swmxQosUpdate: (%u)\r\n    gtTxPortBindPortToDropProfileSet failed, code %u\r\n",
                            __LINE__);
}

// Tail drop, bound to the set of the port's default curve.
int32_t tailDrop_f(const swmxQosCtxT *ctx, uint32_t lport)
{
    if (const int32_t result = dropModeSet_f(lport, SWITCHKIT_DROP_MODE_TAIL); result != SWMX_QOS_DONE)
        return result;
    uint32_t defaultRed = 0;
    if (const int32_t result = qosPortDefaultRedGet(ctx->port, &defaultRed); result < 0) {
        swmxQosError(static_cast<uint32_t>(-result), "swmxQosUpdate: (%u)\r\n    qosPortDefaultREDGet failed\r\n",
                     __LINE__);
        return result;
    }
    uint32_t set = 0;
    if (const int32_t result = swmxQosRedSetGet(defaultRed & ~QOS_ID_BIT, &set); result != SWMX_QOS_DONE)
        return result;
    swmxQosTrace("swmxQosRed (%u): Configuring port %u to use Tail-drop RED %u\r\n", __LINE__,
                 ctx->portRecord->displayNum, set + 1);
    return bind_f(lport, set);
}

int32_t red_f(const swmxQosCtxT *ctx, uint32_t lport, uint32_t redId)
{
    if (const int32_t result = dropModeSet_f(lport, SWITCHKIT_DROP_MODE_RED); result != SWMX_QOS_DONE)
        return result;
    uint32_t set = 0;
    if (const int32_t result = swmxQosRedSetGet(redId, &set); result != SWMX_QOS_DONE)
        return result;
    swmxQosTrace("swmxQosRed (%u): Configuring port %u to use G-RED %u\r\n", __LINE__, ctx->portRecord->displayNum,
                 set + 1);
    return bind_f(lport, set);
}

}  // namespace

int32_t swmxQosPortRedSet(swmxQosCtxT *ctx)
{
    if (const int32_t refused = swmxQosValueCheck(ctx); refused < 0)
        return refused;
    const auto *valuePt = reinterpret_cast<const uint32_t *>(ctx->infoPt->value);
    const uint32_t lport = swmxPortWord(ctx->mxDynPt, ctx->portRecord->portOnDevice);
    const uint32_t value = *valuePt;
    if (value == TAIL_DROP)
        return tailDrop_f(ctx, lport);
    if (value >= SWMX_QOS_RED_ID_FIRST && value <= SWMX_QOS_RED_ID_LAST)
        return red_f(ctx, lport, value);
    swmxQosError(1, "swmxQosUpdate: REDID value is out of range %u, line %u\r\n", value, __LINE__);
    return SWMX_QOS_BAD_RED_CURVE;
}

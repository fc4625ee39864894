// GET 1304: a port's egress queue lengths and limits into the asker's
// record. The port's count and limit always; each queue only when the asker
// marked it wanted, the words of the others left as they were. The kit gives
// limits in units of 16 descriptors; the record carries descriptors.
#include "swmxmain.h"
#include "swmxqosint.h"
#include "swmxqosvalue.h"
#include "swmxtrfcint.h"
#include "switchkit_egress.h"

namespace {

constexpr uint32_t DESCRIPTORS_PER_UNIT = 16;

int32_t CountFailed(uint32_t line)
{
    swmxQosError(1, "swmxQosUpdate: (%u)\r\n  could not retrieve current descriptor count.\r\n", line);
    return SWMX_QOS_KIT_FAILED;
}

int32_t LimitFailed(uint32_t line)
{
    swmxQosError(1, "swmxQosUpdate: (%u)\r\n  could not retrieve max descriptors.\r\n", line);
    return SWMX_QOS_KIT_FAILED;
}

// Only the gigabit and 10-gigabit devices give limits in these units.
bool KindServed(const swmxDynT *mxDynPt)
{
    const uint32_t kind = swmxTrfcDeviceKind(mxDynPt);
    if (kind == SWMX_TRFC_KIND_GIGABIT || kind == SWMX_TRFC_KIND_10G)
        return true;
    swmxQosError(1, "swmxQosUpdate: (%u)\r\n  unrecognised deviceType %x.\r\n", __LINE__, kind, 8);
    return false;
}

}  // namespace

int32_t swmxQosQueueLengthsGet(swmxQosCtxT *ctx)
{
    if (const int32_t refused = swmxQosValueCheck(ctx); refused < 0)
        return refused;
    if (ctx->portRecord == nullptr)
        return SWMX_QOS_BAD_PORT;
    auto *lengths = reinterpret_cast<swmxQosPortQueueLengthsT *>(ctx->infoPt->value);
    const swmxDynT *mxDynPt = ctx->mxDynPt;
    const uint32_t portOnDevice = ctx->portRecord->portOnDevice;
    const uint32_t lport = swmxPortWord(mxDynPt, portOnDevice);
    const auto device = static_cast<uint8_t>(mxDynPt->devNum & 0xFF);
    uint16_t count = 0;
    uint16_t limit = 0;
    if (gtTxPortGetDescNumber(lport, &count) != GT_OK)
        return CountFailed(__LINE__);
    lengths->portLength = count;
    if (gtTxPortGetMaxDescNumber(device, portOnDevice, &limit) != GT_OK)
        return LimitFailed(__LINE__);
    if (!KindServed(mxDynPt))
        return SWMX_QOS_BAD_ARGUMENT;
    lengths->portLimit = limit * DESCRIPTORS_PER_UNIT;
    for (uint8_t q = 0; q < SWITCHKIT_EGRESS_QUEUES; ++q) {
        swmxQosQueueStateT &queue = lengths->queues[q];
        if (queue.wanted == 0)
            continue;
        if (gtTxPortQGetDescNumber(lport, q, &count) != GT_OK)
            return CountFailed(__LINE__);
        queue.length = count;
        if (gtTxPortQGetMaxDescNumber(device, portOnDevice, q, &limit) != GT_OK)
            return LimitFailed(__LINE__);
        queue.limit = limit * DESCRIPTORS_PER_UNIT;
    }
    return SWMX_QOS_DONE;
}

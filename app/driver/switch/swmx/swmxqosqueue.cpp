// SET 1200, 1201 and 1300..1303: a port's default queue and its override,
// and the length limit, shaper, scheduler and weight of one of its egress
// queues, each written to the kit as it comes (the QoS module keeps the
// settings). A queue outside 0..7 is refused before any kit call.
#include "swmxmain.h"
#include "swmxport.h"
#include "swmxqosegress.h"
#include "swmxqosint.h"
#include "swmxqosvalue.h"
#include "switchkit_cos.h"
#include "switchkit_portlimits.h"

namespace {

constexpr uint32_t BYTE_MASK = 0xFF;
constexpr uint32_t NO_SHAPER = 0xFFFFFFFF;  // -1
// The kit takes queue limits in units of 16 descriptors.
constexpr uint32_t DESCRIPTOR_UNIT_SHIFT = 4;
constexpr uint32_t LIMIT_MASK = 0xFFFF;
// The requested speed of the port's mode word (bits 13..15), 3 10 Gbit/s,
// and the shaper's speed argument for it and for any other speed.
constexpr uint32_t MODE_SPEED_SHIFT = 13;
constexpr uint32_t MODE_SPEED_MASK = 0x7;
constexpr uint32_t MODE_SPEED_10G = 3;
constexpr uint32_t SHAPER_SPEED_10G = 6;
constexpr uint32_t SHAPER_SPEED_OTHER = 3;
// The kit's arbitration group of each scheduler: STRICT, WRR1, WRR2.
constexpr uint32_t ARB_GROUP_OF[] = {SWITCHKIT_ARB_STRICT, SWITCHKIT_ARB_WRR0, SWITCHKIT_ARB_WRR1};

int32_t queueEnableAll_f(swmxQosCtxT *ctx, uint32_t enable)
{
    const int32_t result = swmxPortTxQueueEnableAll(ctx->mxDynPt, ctx->portRecord, enable);
    if (result >= 0)
        return SWMX_QOS_DONE;
    swmxQosError(static_cast<uint32_t>(-result), "swmxQosUpdate: (%u)\r\n    swmxPortTxQueueEnableAll failed\r\n",
                 __LINE__);
    return SWMX_QOS_KIT_FAILED;
}

// A rate: the port's queues stopped and flushed while the shaper is set
// and switched on, then started again; after a failed shaper step they
// stay stopped. -1 only switches the shaper off.
int32_t shaperSet_f(swmxQosCtxT *ctx, uint32_t lport, uint8_t queue, uint32_t rate)
{
    if (rate == NO_SHAPER)
        return swmxQosKitResult(gtTxPortQShaperEnable(lport, queue, 0),
                           "swmxQosUpdate: (%u)\r\n    gtTxPortQShaperEnable failed, code %u\r\n", __LINE__);
    if (const int32_t result = queueEnableAll_f(ctx, 0); result != SWMX_QOS_DONE)
        return result;
    const uint32_t speed = (ctx->portRecord->siModeReq >> MODE_SPEED_SHIFT) & MODE_SPEED_MASK;
    uint32_t rateCopy = rate;
    if (const int32_t result = swmxQosKitResult(
            gtTxPortQSetShaperProfile(lport, queue, speed == MODE_SPEED_10G ? SHAPER_SPEED_10G : SHAPER_SPEED_OTHER,
                                      &rateCopy),
            "swmxQosUpdate: (%u)\r\n    gtTxPortQSetShaperProfile failed, code %u\r\n", __LINE__);
        result != SWMX_QOS_DONE)
        return result;
    if (const int32_t result = swmxQosKitResult(gtTxPortQShaperEnable(lport, queue, 1),
                                           "swmxQosUpdate: (%u)\r\n    gtTxPortQShaperEnable failed, code %u\r\n",
                                           __LINE__);
        result != SWMX_QOS_DONE)
        return result;
    return queueEnableAll_f(ctx, 1);
}

int32_t schedulerSet_f(uint32_t lport, uint8_t queue, uint32_t scheduler)
{
    if (scheduler >= std::size(ARB_GROUP_OF)) {
        swmxQosError(1, "swmxQosUpdate: (%u)\r\n    invalid arbitration group value %u\r\n", __LINE__, scheduler);
        return SWMX_QOS_BAD_ARGUMENT;
    }
    return swmxQosKitResult(gtTxPortQSetArbGroup(lport, queue, ARB_GROUP_OF[scheduler]),
                       "swmxQosUpdate: (%u)\r\n    gtTxPortQSetArbGroup failed, code %u\r\n", __LINE__);
}

// 1300..1303: the setting of one queue.
int32_t queueSet_f(swmxQosCtxT *ctx, uint32_t lport)
{
    uint32_t queueWord = 0;
    uint32_t value = 0;
    if (const int32_t result = swmxQosQueueValueGet(ctx->infoPt, &queueWord, &value); result != SWMX_QOS_DONE)
        return result;
    const auto queue = static_cast<uint8_t>(queueWord);
    switch (ctx->infoPt->parameter) {
    case SWMX_QOS_PID_QUEUE_LENGTH:
        return swmxQosKitResult(gtTxPort4TcMaxDescNumber(lport, queue, (value >> DESCRIPTOR_UNIT_SHIFT) & LIMIT_MASK),
                           "swmxQosUpdate: (%u)\r\n    gtTxPort4TcMaxDescNumber failed, code %u\r\n", __LINE__);
    case SWMX_QOS_PID_QUEUE_MAX_BANDWIDTH:
        return shaperSet_f(ctx, lport, queue, value);
    case SWMX_QOS_PID_QUEUE_SCHEDULER:
        return schedulerSet_f(lport, queue, value);
    default:
        return swmxQosKitResult(gtTxPortQSetWrrProfile(lport, queue, static_cast<uint8_t>(value & BYTE_MASK)),
                           "swmxQosUpdate: (%u)\r\n    gtTxPortQSetWrrProfile failed, code %u\r\n", __LINE__);
    }
}

// 1201: the switch-wide forwarding entry override, then the port's own.
int32_t overrideSet_f(uint32_t lport, uint32_t enable)
{
    if (const int32_t result =
            swmxQosKitResult(gcosSetMacEntryTcOverrideEnable(enable),
                        "swmxQosUpdate: (%u)\r\n    gcosSetMacEntryTcOverrideEnable failed, code %u\r\n", __LINE__);
        result != SWMX_QOS_DONE)
        return result;
    return swmxQosKitResult(gprtPortOverrideTcEnable(lport, enable),
                       "swmxQosUpdate: (%u)\r\n    gprtPortOverrideTcEnable failed, code %u\r\n", __LINE__);
}

}  // namespace

int32_t swmxQosQueueValueGet(const swmxQosInfoT *infoPt, uint32_t *queue, uint32_t *value)
{
    const auto *pair = reinterpret_cast<const swmxQosQueueValueT *>(infoPt->value);
    if (pair == nullptr || pair->valuePt == nullptr) {
        swmxQosError(1, "swmxQosUpdate: (%u)\r\n    no queue value given\r\n", __LINE__);
        return SWMX_QOS_BAD_ARGUMENT;
    }
    if (pair->queue >= SWITCHKIT_EGRESS_QUEUES) {
        swmxQosError(1, "swmxQosUpdate: (%u)\r\n    invalid queue %u\r\n", __LINE__, pair->queue);
        return SWMX_QOS_BAD_ARGUMENT;
    }
    *queue = pair->queue;
    *value = *pair->valuePt;
    return SWMX_QOS_DONE;
}

int32_t swmxQosPortQueueSet(swmxQosCtxT *ctx)
{
    const uint32_t lport = swmxPortWord(ctx->mxDynPt, ctx->portRecord->portOnDevice);
    const uint32_t parameter = ctx->infoPt->parameter;
    if (parameter != SWMX_QOS_PID_PORT_DEFAULT_QUEUE && parameter != SWMX_QOS_PID_PORT_QUEUE_OVERRIDE)
        return queueSet_f(ctx, lport);
    if (const int32_t refused = swmxQosValueCheck(ctx); refused < 0)
        return refused;
    const auto *valuePt = reinterpret_cast<const uint32_t *>(ctx->infoPt->value);
    if (parameter == SWMX_QOS_PID_PORT_QUEUE_OVERRIDE)
        return overrideSet_f(lport, *valuePt);
    return swmxQosKitResult(coreSetPortDefaultTc(lport, static_cast<uint8_t>(*valuePt & BYTE_MASK)),
                       "swmxQosUpdate: (%u)\r\n    coreSetPortDefaultTc failed, code %u\r\n", __LINE__);
}

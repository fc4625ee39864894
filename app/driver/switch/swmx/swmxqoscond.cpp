// The conditioners of a new traffic class or default traffic class, one on
// every device of its policy with its counter record, the devices a policy
// meters on, and policing switched on for a device at its first policy.
#include "swmxqosadd.h"
#include "swmxqosdel.h"
#include "swmxtrfc.h"
#include "switchkit_qos.h"
#include "utlmsg.h"

namespace {

// Metering on (the sixth word of the conditioner block) and nothing else:
// no remarking, red passed, colour-blind.
constexpr kitTcParamsT CONDITIONER_AT_START{0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0};
constexpr uint32_t CONDITIONER_MODE = 1;

uint8_t kitDevice_f(const swmxDynT *mxDynPt)
{
    return static_cast<uint8_t>(mxDynPt->tcDevNum & 0xFF);
}

bool counting_f(const swmxDynT *mxDynPt)
{
    return mxDynPt->tcCountingMode == 1 && mxDynPt->tcMeteringCounter != nullptr;
}

// The counter record of a new conditioner with its counting unit read
// back from the entry; 0, or the failure with the record gone again.
int32_t counterCreate_f(swmxDynT *mxDynPt, uint32_t trafficCondId)
{
    if (const int32_t result = swmxTrfCondCounterCreate(mxDynPt, trafficCondId); result < 0)
        return result;
    if (const int32_t result = swmxTrfcCountingDataUnitConfigure(mxDynPt, trafficCondId); result < 0) {
        swmxQosError(static_cast<uint32_t>(-result), "swmxQosUpdate: %u - Failed to configure counting DU for TC %u",
                     __LINE__, trafficCondId);
        swmxTrfCondCounterFree(mxDynPt, trafficCondId);
        return result;
    }
    return SWMX_QOS_DONE;
}

// One conditioner on the device; 0 and the id, or the failure with
// nothing left behind.
int32_t conditionerCreate_f(swmxQosCtxT *ctx, swmxDynT *device, const char *what, uint32_t *trafficCondId)
{
    const uint32_t limit = SwitchKitTcBurstLimit();
    ctx->tcParams = CONDITIONER_AT_START;
    ctx->tcRemark = {};
    ctx->tcRates = {0, 0, limit, limit};
    uint32_t id = 0;
    const GT_STATUS status = gtcmCreateTcEntryExt(kitDevice_f(device), CONDITIONER_MODE, 0, ctx->tcParams, 0,
                                                  ctx->tcRemark, ctx->tcRates, &id);
    if (status == GT_FULL) {
        if (ctx->infoPt->outHandle != 0)
            utlMsgPrint(static_cast<utlPrintHandleT>(ctx->infoPt->outHandle),
                        utlMsgCodeMake(UTL_MSG_SEVERITY_ERROR, SWITCH_MODULE_ID, SWITCH_MSG_NO_FREE_RESOURCE), what);
        return SWMX_QOS_NO_HW_ROOM;
    }
    if (status != GT_OK) {
        swmxQosError(1, "swmxQosUpdate (%u) gtcmCreateTcEntryExt failed, code %u", __LINE__, uint32_t(status));
        return SWMX_QOS_KIT_FAILED;
    }
    if (counting_f(device)) {
        if (const int32_t result = counterCreate_f(device, id); result < 0) {
            gtcmDeleteTcEntry(kitDevice_f(device), id);
            return result;
        }
    }
    *trafficCondId = id;
    return SWMX_QOS_DONE;
}

}  // namespace

int32_t swmxQosConditionersCreate(swmxQosCtxT *ctx, const swmxQosInstalledT &devices, const char *what,
                                  swmxQosCondIdsT *ids)
{
    *ids = {};
    for (uint32_t index = 0; index < SWMX_QOS_INSTANCES; ++index) {
        if (devices[index] == 0)
            continue;
        swmxDynT *device = swmxQosInstanceDyn(index);
        const int32_t result =
            device != nullptr ? conditionerCreate_f(ctx, device, what, &(*ids)[index]) : SWMX_QOS_BAD_PORT;
        if (result < 0) {
            if (device == nullptr)
                swmxQosError(1, "swmxQosUpdate: (%u)\r\n    no device for switch instance %u", __LINE__, index);
            swmxQosConditionersRemove(ids);
            return result;
        }
    }
    return SWMX_QOS_DONE;
}

swmxQosInstalledT swmxQosPolicyDevices(const swmxQosPolicyT *policy)
{
    swmxQosInstalledT devices{};
    for (uint32_t index = 0; index < SWMX_QOS_INSTANCES; ++index)
        devices[index] = policy->dtcTrafficCondIdOn[index] != 0 ? 1 : 0;
    return devices;
}

swmxQosInstalledT swmxQosAttachDevices(const swmxQosCtxT *ctx, const switchPortMapT *members)
{
    swmxQosInstalledT devices{};
    if (ctx->switchInstPt->index < SWMX_QOS_INSTANCES)
        devices[ctx->switchInstPt->index] = 1;
    absPortNumT cursor = SWITCH_PORT_START;
    while (members != nullptr && switchPortMapGetNextPort(members, &cursor) == 0) {
        const switchPortT *record = switchPortGet(cursor);
        if (record != nullptr && record->switchInstPt != nullptr && record->switchInstPt->index < SWMX_QOS_INSTANCES)
            devices[record->switchInstPt->index] = 1;
    }
    return devices;
}

int32_t swmxQosPolicingEnable(const swmxDynT *mxDynPt)
{
    const uint32_t device = mxDynPt->tcDevNum & 0xFF;
    if (device < SWMX_QOS_POLICING_DEVICES && swmxQosPolicingEnabled_f[device] != 0)
        return SWMX_QOS_DONE;
    if (const GT_STATUS status = gtcmPolicingEn(static_cast<uint8_t>(device), 1); status != GT_OK) {
        swmxQosError(1, "swmxQosUpdate (%u) gtcmPolicingEn failed, code %u", __LINE__, uint32_t(status));
        return SWMX_QOS_KIT_FAILED;
    }
    if (device < SWMX_QOS_POLICING_DEVICES)
        swmxQosPolicingEnabled_f[device] = 1;
    return SWMX_QOS_DONE;
}

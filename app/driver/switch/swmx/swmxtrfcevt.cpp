// The counter event of a traffic conditioner: its hardware counts read and
// zeroed into its record, with the raw counter set traced before and after.
#include "switrace.h"
#include "swmxtrfcint.h"
#include "utlprint.h"

namespace {

constexpr char CALLBACK_NAME[] = "swmxTrfCondCountersUpdateAndZeroHwCallBack";
constexpr char RAW_DUMP_NAME[] = "swmxTrfCondCountersDisplayRawData";
// Three counters (green, yellow, red) for each conditioner.
constexpr uint32_t COUNTERS_PER_CONDITIONER = 3;

}  // namespace

int32_t swmxTrfCondCountersDisplayRawData(swmxDynT *mxDynPt, uint32_t trafficCondId, uint32_t force)
{
    kitTcCountersT set{};
    if (!swmxTrfcIdValid(mxDynPt, trafficCondId))
        return SWMX_TRFC_INVALID;
    if (force == 0 && !switchTraceWanted(SWMX_TRFC_SOURCE, RAW_DUMP_NAME))
        return SWMX_TRFC_NOT_DONE;
    if (const GT_STATUS status =
            gtcmGetTrafficMeterCounters(static_cast<uint8_t>(mxDynPt->tcDevNum), trafficCondId, &set);
        status != GT_OK) {
        switchTraceErrorCode(status, "swmxTrfCondCountersDisplayRawData:  gtcmGetTrafficMeterCounters failed, tcId %u, ",
                             trafficCondId);
        return SWMX_TRFC_KIT_FAILED;
    }
    const utlPrintHandleT handle =
        mxDynPt->switchInstPt != nullptr ? mxDynPt->switchInstPt->debugHandle : switchTrace_g.handle;
    utlPrint(handle, "\r\nQoS Counter Read: tcId = %u\r\n%hs\r\n", trafficCondId, set.words.data(),
             static_cast<uint32_t>(sizeof(set.words)));
    return SWMX_TRFC_OK;
}

void swmxTrfCondCountersUpdateAndZeroHwCallBack(uint32_t, uint32_t, uint32_t device, uint32_t counterIndex, uint32_t)
{
    const uint32_t trafficCondId = counterIndex / COUNTERS_PER_CONDITIONER + 1;
    switchTraceLine(SWMX_TRFC_SOURCE, "swmxTrfCondCountersUpdateAndZeroHwCallBack\r\n  devNum: %u, tcId: %u\r\n",
                    device, trafficCondId);
    swmxDynT *mxDynPt = swmxDevDyn(device);
    if (mxDynPt == nullptr) {
        switchTraceError("%s - \r\n  Invalid switch device %u", CALLBACK_NAME, device);
        return;
    }
    if (mxDynPt->tcMeteringCounter == nullptr) {
        switchTraceError("%s - \r\n  Metering not active on device %u", CALLBACK_NAME, device);
        return;
    }
    if (swmxTrfcRecord(mxDynPt, trafficCondId) == nullptr) {
        switchTraceError("%s - \r\n  Traffic conditioner %u not active on device %u", CALLBACK_NAME, trafficCondId,
                         device);
        return;
    }
    swmxTrfCondCountersDisplayRawData(mxDynPt, trafficCondId, 0);
    if (const int32_t result = swmxTrfCondCountersUpdateAndZeroHw(mxDynPt, trafficCondId); result < 0)
        switchTraceErrorCode(static_cast<uint32_t>(-result), "%s - \r\n  Failed to update TC %u counters",
                             CALLBACK_NAME, trafficCondId);
    swmxTrfCondCountersDisplayRawData(mxDynPt, trafficCondId, 0);
}

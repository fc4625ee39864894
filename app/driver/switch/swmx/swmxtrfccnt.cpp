// A traffic conditioner's 64-bit byte counters: the hardware's counts read
// and zeroed into the record's accumulated totals on each counter event, a
// fresh read that adds what the hardware holds since, clearing, and the
// copy-out GET requests and storm protection receive.
#include "switrace.h"
#include "swmxtrfcint.h"

namespace {

// A read-and-zero within this many seconds of the last is the same event
// again (one per colour counter of a conditioner).
constexpr uint32_t DUPLICATE_WINDOW_SECONDS = 60;

struct bytesT {
    uint64_t green;
    uint64_t yellow;
    uint64_t red;
};

bytesT scaled_f(const kitTcCountersT &set, const swmxTcMeteringCounterT &record)
{
    const uint64_t unit = record.countDuSize;
    return {swmxTrfcColourCount(set, SWMX_TRFC_GREEN) * unit, swmxTrfcColourCount(set, SWMX_TRFC_YELLOW) * unit,
            swmxTrfcColourCount(set, SWMX_TRFC_RED) * unit};
}

void eventUncount_f(swmxDynT *mxDynPt)
{
    uint32_t &events = mxDynPt->intrCounters[SWMX_INTR_METER];
    if (events != 0)
        --events;
}

}  // namespace

int32_t swmxTrfCondCountersUpdateAndZeroHw(swmxDynT *mxDynPt, uint32_t trafficCondId)
{
    kitTcCountersT set{};
    swmxTcMeteringCounterT *record = swmxTrfcRecord(mxDynPt, trafficCondId);
    if (record == nullptr)
        return SWMX_TRFC_BAD_ARGUMENT;
    const uint32_t now = swmxTrfcSecondsNow();
    if (record->lastReset != 0 && now - record->lastReset < DUPLICATE_WINDOW_SECONDS) {
        switchTraceLine(SWMX_TRFC_SOURCE,
                        "swmxTrfCondCountersUpdateAndZeroHw\r\n  Ignoring duplicate counter reset for tcId %u",
                        trafficCondId);
        eventUncount_f(mxDynPt);
        return SWMX_TRFC_NOT_DONE;
    }
    if (const GT_STATUS status =
            gtcmGetAndResetTrafficMeterCounters(static_cast<uint8_t>(mxDynPt->tcDevNum), trafficCondId, 1, &set);
        status != GT_OK) {
        switchTraceError("swmxTrfCondCountersUpdateAndZeroHw:\r\n  gtcmGetAndResetTrafficMeterCounters failed, "
                         "tcId %u, code %u",
                         trafficCondId, status);
        return SWMX_TRFC_KIT_FAILED;
    }
    const bytesT b = scaled_f(set, *record);
    record->accGreen += b.green;
    record->green = record->accGreen;
    record->accYellow += b.yellow;
    record->yellow = record->accYellow;
    record->accAggregate += b.green + b.yellow;
    record->accRed += b.red;
    record->red = record->accRed;
    if (record->redDropped != 0) {
        record->accDropped += b.red;
        record->dropped = record->accDropped;
    } else {
        record->accAggregate += b.red;
    }
    record->aggregate = record->accAggregate;
    record->lastReset = now;
    return SWMX_TRFC_OK;
}

int32_t swmxTrfCondCountersUpdate(swmxDynT *mxDynPt, uint32_t trafficCondId)
{
    kitTcCountersT set{};
    if (!swmxTrfcIdValid(mxDynPt, trafficCondId))
        return SWMX_TRFC_BAD_ARGUMENT;
    swmxTcMeteringCounterT *record = swmxTrfcRecord(mxDynPt, trafficCondId);
    if (record == nullptr)
        return SWMX_TRFC_NOT_DONE;
    if (const GT_STATUS status =
            gtcmGetTrafficMeterCounters(static_cast<uint8_t>(mxDynPt->tcDevNum), trafficCondId, &set);
        status != GT_OK) {
        switchTraceError("swmxTrfCondCountersUpdate:\r\n  gtcmGetTrafficMeterCounters failed, tcId %u, code %u",
                         trafficCondId, status);
        return SWMX_TRFC_KIT_FAILED;
    }
    const bytesT b = scaled_f(set, *record);
    record->green = record->accGreen + b.green;
    record->yellow = record->accYellow + b.yellow;
    record->red = record->accRed + b.red;
    record->aggregate = record->accAggregate + b.green + b.yellow;
    if (record->redDropped != 0)
        record->dropped = record->accDropped + b.red;
    else
        record->aggregate += b.red;
    return SWMX_TRFC_OK;
}

int32_t swmxTrfCondCountersClear(swmxDynT *mxDynPt, uint32_t trafficCondId)
{
    const kitTcCountersT zero{};
    swmxTcMeteringCounterT *record = swmxTrfcRecord(mxDynPt, trafficCondId);
    if (record == nullptr) {
        switchTraceError("swmxTrfCondCountersClear: (%u)\r\n  unexpected NULL tcMeteringCounter or "
                         "tcMeteringCounter[%u].\r\n",
                         __LINE__, trafficCondId);
        return SWMX_TRFC_BAD_ARGUMENT;
    }
    const auto device = static_cast<uint8_t>(mxDynPt->tcDevNum);
    if (const GT_STATUS status = gtcmSetTcEntryConfCounters(device, trafficCondId, zero); status != GT_OK) {
        switchTraceError("swmxTrfCondCountersClear:\r\n  gtcmSetTcEntryConfCounters failed, tcId %u, code %u",
                         trafficCondId, status);
        return SWMX_TRFC_KIT_FAILED;
    }
    if (const GT_STATUS status = gtcmSetTcEntryFlowAggrCounters(device, trafficCondId, zero); status != GT_OK) {
        switchTraceError("swmxTrfCondCountersClear:\r\n  gtcmSetTcEntryFlowAggrCounters failed, tcId %u, code %u",
                         trafficCondId, status);
        return SWMX_TRFC_KIT_FAILED;
    }
    const uint16_t unit = record->countDuSize;
    const uint8_t redDropped = record->redDropped;
    *record = swmxTcMeteringCounterT{};
    record->countDuSize = unit;
    record->redDropped = redDropped;
    return SWMX_TRFC_OK;
}

int32_t swmxTrfCondCountersGet(swmxDynT *mxDynPt, uint32_t trafficCondId, swmxTrfCondCountersT *counters)
{
    if (counters == nullptr)
        return SWMX_TRFC_BAD_ARGUMENT;
    if (mxDynPt == nullptr || mxDynPt->tcMeteringCounter == nullptr) {
        switchTraceError("swmxTrfCondCountersGet: (%u)\r\n  unexpected NULL tcMeteringCounter.\r\n", __LINE__);
        return SWMX_TRFC_BAD_ARGUMENT;
    }
    const swmxTcMeteringCounterT *record = swmxTrfcRecord(mxDynPt, trafficCondId);
    if (record == nullptr) {
        switchTraceError("swmxTrfCondCountersGet: (%u)\r\n  unexpected NULL tcMeteringcounter[%u]\r\n", __LINE__,
                         trafficCondId);
        return SWMX_TRFC_BAD_ARGUMENT;
    }
    if (const int32_t refreshed = swmxTrfCondCountersUpdate(mxDynPt, trafficCondId); refreshed < 0) {
        switchTraceErrorCode(static_cast<uint32_t>(-refreshed),
                             "swmxTrfCondCountersGet: (%u)\r\n  swmxTrfCondCountersUpdate failed for tcId %ur\n",
                             __LINE__, trafficCondId);
        return refreshed;
    }
    const uint32_t kind = swmxTrfcDeviceKind(mxDynPt);
    if (kind != SWMX_TRFC_KIND_GIGABIT && kind != SWMX_TRFC_KIND_10G) {
        switchTraceError("swmxTrfCondCountersGet: (%u)\r\n  unrecognised deviceType %y.\r\n", __LINE__, kind);
        return SWMX_TRFC_BAD_ARGUMENT;
    }
    counters->status = 0;
    counters->aggregate = record->aggregate;
    counters->green = record->green;
    counters->yellow = record->yellow;
    counters->red = record->red;
    counters->dropped = record->dropped;
    return SWMX_TRFC_OK;
}

// PENDING (replaced by the kit's traffic conditioners).
#include "switchkit_qos.h"
#include "switchkit_tcmint.h"

GT_STATUS gtcmPolicingEn(uint8_t, uint32_t) { return GT_NOT_SUPPORTED; }
GT_STATUS gtcmCreateTcEntryExt(uint8_t, uint32_t, uint32_t, const kitTcParamsT &, uint32_t, const kitTcRemarkT &,
                               const kitTcBucketsT &, uint32_t *)
{
    return GT_NOT_SUPPORTED;
}
GT_STATUS gtcmUpdateTcEntryExt(uint8_t, uint32_t, uint32_t, uint32_t, const kitTcParamsT &, uint32_t,
                               const kitTcRemarkT &, const kitTcBucketsT &)
{
    return GT_NOT_SUPPORTED;
}
GT_STATUS gtcmDeleteTcEntry(uint8_t, uint32_t) { return GT_NOT_SUPPORTED; }
uint32_t SwitchKitTcBurstLimit() { return 0; }
GT_STATUS gtcmGetTrafficMeterCounters(uint8_t, uint32_t, kitTcCountersT *) { return GT_NOT_SUPPORTED; }
GT_STATUS gtcmGetAndResetTrafficMeterCounters(uint8_t, uint32_t, uint32_t, kitTcCountersT *) { return GT_NOT_SUPPORTED; }
GT_STATUS gtcmSetTcEntryConfCounters(uint8_t, uint32_t, const kitTcCountersT &) { return GT_NOT_SUPPORTED; }
GT_STATUS gtcmSetTcEntryFlowAggrCounters(uint8_t, uint32_t, const kitTcCountersT &) { return GT_NOT_SUPPORTED; }
GT_STATUS SwitchKitTcCountsPreset(uint8_t, uint32_t, uint64_t, uint64_t, uint64_t) { return GT_NOT_SUPPORTED; }
bool skTcMeterFrame(uint8_t, uint32_t, uint32_t, const skCosT &, uint64_t, skTcVerdictT *) { return false; }

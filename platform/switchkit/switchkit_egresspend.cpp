// PENDING (egress queues): each call answers GT_NOT_SUPPORTED and changes nothing.
#include "switchkit_egress.h"

GT_STATUS gtTxPortQSetWrrProfile(uint32_t, uint8_t, uint8_t)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gtTxPortQSetArbGroup(uint32_t, uint8_t, uint32_t)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gtTxPortQSetShaperProfile(uint32_t, uint8_t, uint32_t, uint32_t *)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gtTxPortQShaperEnable(uint32_t, uint8_t, uint32_t)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gtTxPortQueueTxEnable(uint32_t, uint8_t, uint32_t)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gtTxPortQueuesFlush(uint32_t)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gtTxPortGetDescNumber(uint32_t, uint16_t *)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gtTxPortQGetDescNumber(uint32_t, uint8_t, uint16_t *)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gtTxPortGetMaxDescNumber(uint8_t, uint32_t, uint16_t *)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gtTxPortQGetMaxDescNumber(uint8_t, uint32_t, uint8_t, uint16_t *)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS SwitchKitEgressCountersGet(uint8_t, uint8_t, uint8_t, switchKitEgressCountersT *)
{
    return GT_NOT_SUPPORTED;
}

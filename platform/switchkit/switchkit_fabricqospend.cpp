// PENDING (fabric QoS): each call answers GT_NOT_SUPPORTED and changes nothing.
#include "switchkit_fabricqos.h"

GT_STATUS gtFaVoqTc2FprioMapSet(uint32_t, uint8_t, uint32_t)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gtXbarArbConfigSwrr(uint8_t, uint8_t, uint8_t, uint32_t, uint32_t)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gtXbarGetArbConfigSwrr(uint8_t, uint8_t, uint8_t, uint32_t *, uint32_t *)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gtFaVoqFportDpConfigSetMaxDescriptorLimit(uint32_t, uint8_t, uint8_t, uint8_t, uint32_t)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS coreFabricAdaptorTypeGet(uint8_t, uint32_t *)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS SwitchKitTestFabricAdaptorTypeSet(uint8_t, uint32_t)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS SwitchKitTestFaTc2FprioGet(uint32_t, uint8_t, uint32_t *)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS SwitchKitTestFaDescriptorLimitGet(uint32_t, uint8_t, uint8_t, uint8_t, uint32_t *)
{
    return GT_NOT_SUPPORTED;
}

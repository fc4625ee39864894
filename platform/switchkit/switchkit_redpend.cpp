// PENDING (RED drop profiles): each call answers GT_NOT_SUPPORTED and changes nothing.
#include "switchkit_red.h"

GT_STATUS gtTxPortConfigTrafficClassDropProfileSet(uint32_t, uint8_t, const kitDropProfileT &)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gtTxPortDropMode(uint32_t, uint32_t)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gtTxPortBindPortToDropProfileSet(uint32_t, uint32_t)
{
    return GT_NOT_SUPPORTED;
}

bool skRedAdmit(uint8_t, uint8_t, uint8_t, uint8_t, uint32_t)
{
    return true;
}

void SwitchKitTestRedSeed(uint64_t)
{
}

GT_STATUS SwitchKitTestDropProfileGet(uint32_t, uint8_t, kitDropProfileT *)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS SwitchKitTestPortDropGet(uint32_t, uint32_t *, uint32_t *)
{
    return GT_NOT_SUPPORTED;
}

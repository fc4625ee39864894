// PENDING (class-of-service maps as the chip layer writes them): each call answers GT_NOT_SUPPORTED.
#include "switchkit_cos.h"

GT_STATUS gcosSetUserPrio2Tc(uint8_t, uint8_t, uint8_t)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gcosSetTc2UserPrio(uint8_t, uint8_t)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS coreSetCosByTcDp(uint8_t, uint32_t, const kitCosRecordT &)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS mcosGetCosByDscpDp(uint8_t, uint32_t, uint32_t, kitCosRecordT *)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS mcosSetCosByDscpDp(uint8_t, uint32_t, const kitCosRecordT &, uint32_t)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS coreSetPortDefaultTc(uint32_t, uint8_t)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gprtPortOverrideTcEnable(uint32_t, uint32_t)
{
    return GT_NOT_SUPPORTED;
}

GT_STATUS gcosSetMacEntryTcOverrideEnable(uint32_t)
{
    return GT_NOT_SUPPORTED;
}

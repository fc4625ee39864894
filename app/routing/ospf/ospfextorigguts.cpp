// Building, installing and flooding one external or NSSA LSA.
#include "ospfext.h"

ospfLsaT *ospfMakeExternalLsaGuts(ospfLsaT *, uint32_t, uint32_t, ipRouteT *, uint32_t, uint32_t, ospfAreaT *)
{
    return nullptr;
}

ospfLsaT *ospfLsaExternalBuild(const ospfExtLsaValuesT &) { return nullptr; }

uint8_t ospfLsaExternalOptions(uint32_t) { return 0; }

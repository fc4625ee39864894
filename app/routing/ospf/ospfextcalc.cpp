// The AS-external and NSSA route calculation: the route of each type-5 and
// type-7 LSA, for every destination or for one.
#include "ospfextcalc.h"

uint32_t ospfExternalRoutes(uint32_t destination, uint32_t mask, ospfLsaT *lsa, uint32_t all, uint32_t recalculate)
{
    (void)destination;
    (void)mask;
    (void)lsa;
    (void)all;
    (void)recalculate;
    return 0;
}

uint32_t ospfExternalRoutesForAsbr(uint32_t asbrRouterId)
{
    (void)asbrRouterId;
    return 0;
}

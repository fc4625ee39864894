// The type-5 LSAs this router originates by translating type-7 LSAs: one
// LSA or a whole NSSA range, the range's path type and metric, and the
// withdrawal of a route's translation.
#include "ospfextcalc.h"

uint32_t ospfMakeExternalNssaLSA(ospfLsaT *type7, ospfRangeT *range)
{
    (void)type7;
    (void)range;
    return 0;
}

uint32_t ospfComputeNssaPathTypeAndMetric(ospfAreaT *area, const ospfRangeT *range, uint32_t *pathType,
                                          uint32_t *metric)
{
    (void)area;
    (void)range;
    *pathType = 0;
    *metric = 0;
    return 0;
}

uint32_t ospfRouteDeleteTranslatedLsa(ipRouteT *route)
{
    (void)route;
    return 0;
}

// NSSA translation on a border router: which type-7 LSAs of an area are
// translated, the passes over an area and over every NSSA, and the start
// and stop of an area's translation.
#include "ospfextcalc.h"

uint32_t ospfLsaIsTranslatable(const ospfLsaT *lsa)
{
    (void)lsa;
    return 0;
}

uint32_t ospfRouteTranslateNssa(ospfAreaT *area, ospfLsaT *single)
{
    (void)area;
    (void)single;
    return 0;
}

uint32_t ospfRouteTranslateNssaAll() { return 0; }

uint32_t ospfAreaNssaStartTranslating(ospfAreaT *area)
{
    (void)area;
    return 0;
}

uint32_t ospfAreaNssaStopTranslating(ospfAreaT *area)
{
    (void)area;
    return 0;
}

uint32_t ospfRouteImportStopTranslateForAreaCallback(ipRouteT *route, uintptr_t area, uintptr_t unused)
{
    (void)route;
    (void)area;
    (void)unused;
    return 0;
}

// Redistributed routes offered to and withdrawn from the external LSAs, and
// the decision which external LSA a route gives.
#include "ospfext.h"

uint32_t ospfLsaExternalSrcRouteListAdd(ipRouteT *) { return 0; }

uint32_t ospfLsaExternalSrcRouteListDelete(ipRouteT *) { return 0; }

uint32_t ospfMakeExternalLSA(ipRouteT *, ospfAreaT *, uint32_t) { return 0; }

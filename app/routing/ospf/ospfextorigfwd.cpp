// The forwarding address of external and NSSA LSAs.
#include "ospfext.h"

uint32_t ospfLsaGetForwardingAddress(const ipRouteT *, uint32_t) { return 0; }

uint32_t ospfLsaExternalForwardAddrTest(const ipRouteT *) { return 0; }

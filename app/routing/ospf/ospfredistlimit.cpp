// The per-protocol redistribution limit and its logged refusals.
#include "ospfredist.h"

// Without definitions no limit applies.
uint32_t ospfRedistributeCheckLimitExceeded(ospfLsaT *, ipRouteT *) { return 1; }

void ospfRedistributeLimitExceededLog(ospfRedistDefT *) {}

void ospfRedsitributeLimitExceededLogTimeout(uintptr_t, uintptr_t) {}

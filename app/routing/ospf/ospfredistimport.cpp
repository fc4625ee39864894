// The redistribution decision for routes of other protocols.
#include "ospfredist.h"

// Nothing is redistributed until the redistribution code exists.
uint32_t ospfRouteImportAdd(ipRouteT *) { return 0; }

uint32_t ospfRouteImportRemove(ipRouteT *) { return 0; }

uint32_t ospfIsSpecialReasonToDropRoute(const ipRouteT *) { return 1; }

uint32_t ospfRedistribute(ipRouteT *) { return 0; }

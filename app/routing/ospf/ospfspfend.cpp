// The end of a route calculation for each OSPF route: change bits, summaries,
// virtual links and the deletion of routes the calculation did not confirm.
#include "ospfinter.h"

// Pending: routes keep their summaries as they are.
uint32_t ospfRouteChangeEventCallback(ipRouteT *, uintptr_t) { return 0; }
void ospfRouteSummariesWithdraw(ipRouteT *) {}
uint32_t ospfSummariesRemakeAll() { return 0; }

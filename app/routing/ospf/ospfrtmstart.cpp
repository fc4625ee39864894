// Starting and stopping route import, the default-route source and the
// re-runs of redistribution after configuration and LSDB changes.
#include "ospfredist.h"

// Import is started with the route-table side of OSPF; until then nothing runs.
void ospfRouteImportStart() {}

void ospfRouteImportStop() {}

uint32_t ospfDefaultRouteOriginate() { return 0; }

void ospfDefaultRouteWithdraw() {}

void RouteImportChangeHandler(const ospfCfgGeneralT *) {}

void ospfRouteTableTraverseSchedule(uint32_t) {}

uint32_t ospfRouteImportActive() { return 0; }

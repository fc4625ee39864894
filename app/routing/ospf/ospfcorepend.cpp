// PENDING (core)
// Stand-ins for the module core's operations until each is built.
#include "ospfmain.h"

// The redistribution definitions come with the route-table side of OSPF;
// until then there is nothing to create or delete.
void ospfRedistDefsUpdate(const ospfCfgGeneralT *) {}

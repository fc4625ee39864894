// OSPF's redistribution definitions, kept up to date with the general
// configuration.
#include "ospfmain.h"

// The redistribution definitions come with the route-table side of OSPF;
// until then there is nothing to create or delete.
void ospfRedistDefsUpdate(const ospfCfgGeneralT *) {}

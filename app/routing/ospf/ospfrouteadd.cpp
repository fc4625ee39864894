// The routes of a vertex of the calculation.
#include "ospfroute.h"

#include "ospfspf.h"

uint32_t ospfRouteAddForVertex(ospfAreaT *, ospfVertexT *, uint32_t, uint32_t, ipRouteT *) { return 0; }

// Inter-area routes from the summary-LSAs of the examined area.
#include "ospfinter.h"

// Pending: no inter-area routes are made yet.
ospfAreaT *ospfInterAreaSelect() { return nullptr; }
uint32_t ospfInterAreaRoutes(ospfAreaT *) { return 0; }

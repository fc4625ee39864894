// The path attribute store's display. No attributes are stored in this
// image: the listing is empty at every detail.
#include "bgpdb.h"

void bgpDbShow(uint32_t, uint32_t) {}

// Received prefixes into the RIB-in. UPDATEs are not parsed in this image,
// so no prefix waits to be withdrawn or added.
#include "bgpint.h"

uint32_t bgpUpdtWithdraw(uint32_t) { return 0; }

uint32_t bgpUpdtAddNewPrefix(uint32_t) { return 0; }

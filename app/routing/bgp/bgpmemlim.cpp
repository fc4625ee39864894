// The memory limit and back-off. BGP never backs off in this image: its
// displays are empty.
#include "bgpint.h"

void bgpBackoffShow(uint32_t) {}

void bgpMemLimitShow(uint32_t) {}

void bgpBackoffConfigWrite(uint32_t) {}

void bgpMemLimitConfigWrite(uint32_t) {}

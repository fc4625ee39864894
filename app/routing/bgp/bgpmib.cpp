// The BGP4-MIB notifications. The BGP4-MIB is not served in this image, so
// none is sent.
#include "bgpint.h"

void bgpMibTrapSend(bgpPeerT *, uint32_t) {}

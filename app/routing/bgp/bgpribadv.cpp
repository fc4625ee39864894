// Advertisement to peers. The RIB holds no routes in this image: there is
// nothing to withdraw, flag or send; a peer's request to be offered every
// route again stays on it for the advertisement to serve.
#include "bgpint.h"

uint32_t bgpRibWithdrawnSendAll(uint32_t) { return 0; }

uint32_t bgpRibUpdateFlagAll(uint32_t) { return 0; }

uint32_t bgpRibUpdateFlagUnsynced(uint32_t) { return 0; }

uint32_t bgpRibUpdateSendToPeers(uint32_t) { return 0; }

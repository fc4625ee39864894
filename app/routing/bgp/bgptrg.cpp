// The BGP peer-state trigger. No BGP trigger can be configured in this
// image, so a state change raises none.
#include "bgpint.h"

void bgpTrgPeerStateChange(uint32_t, uint32_t, uint32_t) {}

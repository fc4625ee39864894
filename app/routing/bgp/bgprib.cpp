// The RIB's side of a session that ends. No routes are held from peers in
// this image, so there is nothing to withdraw.
#include "bgpint.h"

void bgpRibDeleteAllRoutesAdd(uint8_t) {}

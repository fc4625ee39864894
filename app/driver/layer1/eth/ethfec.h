// The FEC driver: the MPC860T Fast Ethernet Controller with its MII PHY,
// on the boards whose Ethernet configuration names it.
#pragma once

#include "eth.h"

extern const ethDriverOpsT ethFecDriverOps;

// The FEC's interrupt service (interrupt thread, under the interrupt lock).
void ethFecInterrupt(ethInstanceT *eth);

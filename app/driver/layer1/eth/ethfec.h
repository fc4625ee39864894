// The FEC driver: the MPC860T Fast Ethernet Controller with its MII PHY,
// on the boards whose Ethernet configuration names it.
#pragma once

#include "eth.h"

extern const ethDriverOpsT ethFecDriverOps;

// The FEC's interrupt service (interrupt thread, under the interrupt lock).
void ethFecInterrupt(ethInstanceT *eth);

// The FEC's link as its PHY poll last saw it (the GUI's link fields).
struct ethFecLinkT {
    uint8_t link;       // 1 up, 2 down
    uint8_t speed;      // 0 unknown, 1 10, 2 100 Mbps
    uint8_t duplex;     // 0 unknown, 1 half, 2 full
    uint8_t autonegState;
    uint8_t partner[5];  // autoneg, 100 full, 100 half, 10 full, 10 half: 0 no, 1 yes, 2 unknown
};
ethFecLinkT ethFecLinkGet(ethInstanceT *eth);

// What the module's own files (lacpmain*) share beyond lacpint.h.
#pragma once

#include "lacpint.h"

// A port the API and the board walk consider: it has a switch port record
// and is no stack port (kind flags 0x10000, 0x20000).
bool lacpMainPortEligible(const switchPortT *switchPort);
// The port's record when the port is eligible, else null.
lacpPortT *lacpMainEligibleRecordGet(absPortNumT port);
// The four reasons that keep LACP off a port, read again from the switch
// port record (half duplex, mirror port, in a trunk group, port
// authentication), with the DEV lines of each.
void lacpMainReasonFlagsRefresh(lacpPortT *record, const switchPortT *switchPort);
// Ingress filtering for the ports while the thrash action is VLAN disable.
void lacpMainIngressFilter(const switchPortMapT *ports, uint32_t on, utlPrintHandleT handle);

// Dropping what the system learned through a port: its hardware routes,
// default routes, forwarding entries and ARP entries.
#pragma once

#include <cstdint>

#include "swi.h"

// The hardware routes through the port on every active instance; 1 when no
// instance refused, else 0.
uint32_t switchPortIp4RouteDeleteAll(absPortNumT port);
// The hardware default routes through the port, likewise.
uint32_t switchPortIp4DefRouteDeleteAll(absPortNumT port);
// Every learned address, ARP entry and route of the port (flag 1: static
// forwarding entries and static ARP entries too).
void switchPortFlush(absPortNumT port, uint32_t flag);

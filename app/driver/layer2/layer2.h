// The least of link aggregation and the ring protection protocol the
// switch layer calls: their receive entries and LACP's port queries. Neither
// runs yet: LACP is disabled and manages no port.
#pragma once

#include <cstdint>

#include "swi.h"

// Takes a received LACPDU; freed while LACP does not run.
void lacpApiRxPkt(switchPktT *packet, absPortNumT port);
uint32_t lacpApiLacpEnabledGet();
uint32_t lacpApiPortManagedByLacpGet(const switchPortT *port);
// The Collecting bit of a port LACP manages; 1 for any other port.
uint32_t lacpApiPortCollectingGet(absPortNumT port);
// Takes a received ring-protection frame; freed while no ring domain exists.
void zoltApiRxPktPort(switchPktT *packet, absPortNumT port);

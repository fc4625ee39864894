// The Ethernet-like statistics of a switch port for the dot3 statistics
// table and the private table of Ethernet interfaces, by the MIB object's
// code (dot3StatsEntry 20101-20116, private columns 1-4).
#pragma once

#include <cstdint>

#include "snmp_oid.h"
#include "swi.h"

// The dot3 statistics a port's MAC keeps; the other dot3 columns read 0.
struct switchPortDot3T {
    uint64_t fcsErrors;
    uint64_t frameTooLongs;
    uint64_t lateCollisions;
    uint64_t excessiveCollisions;
    uint64_t macTxErrors;
    uint64_t macRxErrors;
};

// Fills value (type and number) for the code on the port: 1, or 0 when the
// port does not exist, its chip keeps no counters or the code is not served.
uint32_t switchPortDot3StatGet(absPortNumT port, snmpValueT *value, uint32_t code);

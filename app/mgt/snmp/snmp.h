// The SNMP agent as the main loop drives it.
#pragma once

#include <cstdint>

extern volatile uint32_t snmpWork_g;
void snmpService();

// ---------------------------------------------------------------- environment traps

#include <vector>

struct envmonRecordT;

// An environment trap sent for a monitor (enterprise E1.8.4.4.3.10.5).
struct envTrapT {
    uint32_t specific;  // fan 1/2, voltage 3/4, temperature 5/6, bay device 7/8 (failure/normal)
    uint32_t handle;    // the monitor's handle
    uint32_t failed;    // nonzero when the monitor failed, 0 when it returned to normal
};

// Sends the environment trap of a monitor that failed (failed nonzero) or
// returned to normal through snmpTrapSend, with columns of the monitor's
// table row as its bindings. 0, or 1 when nothing was sent: no record, or a
// monitor not on the monitor list or of no known type.
uint32_t envTrapSend(const envmonRecordT *record, uint32_t failed);
// The traps sent since the last take, in order; taking empties the record.
std::vector<envTrapT> envTrapRecordedTake();

// The SNMP agent as the main loop drives it.
#pragma once

#include <cstdint>

extern volatile uint32_t snmpWork_g;
void snmpService();
// True when the work word holds work a pass can do now: a queued request,
// the cold-start trap once the agent is enabled or the held traps are
// released, the release once its uptime has come. Bits that only wait for
// the uptime let the main loop sleep between its ticks.
bool snmpWorkReady();

// ---------------------------------------------------------------- environment traps

struct envmonRecordT;

// Sends the environment trap of a monitor that failed (failed nonzero) or
// returned to normal through snmpTrapSend, with columns of the monitor's
// table row as its bindings: specific number fan 1/2, voltage 3/4,
// temperature 5/6, bay device 7/8 (failure/normal). 0, or 1 when nothing was
// sent: no record, or a monitor not on the monitor list or of no known type.
uint32_t envTrapSend(const envmonRecordT *record, uint32_t failed);

// DVMRP as the VLAN module reaches it: the enabled word (0, DVMRP runs on
// no interface yet) and the hook that hears of a port leaving a VLAN,
// which records the calls.
#pragma once

#include <cstdint>

#include "swi.h"

extern uint32_t dvmrpEnabled_g;
// DVMRP interface records (none yet).
extern uint32_t dvmrpInterfaceCount_g;

struct dvmrpVlanCallsT {
    uint32_t portLeaves;
    uint32_t lastVid;
    absPortNumT lastPort;
};
extern dvmrpVlanCallsT dvmrpVlanCalls_g;

// A port left a VLAN; called while DVMRP is enabled.
void dvmrpVlanPortLeave(uint32_t vid, absPortNumT port);

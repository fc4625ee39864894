// PIM as the VLAN module reaches it: the enabled word (0, PIM runs on no
// interface yet) and the hook that hears of a port leaving a VLAN, which
// records the calls.
#pragma once

#include <cstdint>

#include "swi.h"

extern uint32_t pim4Enabled_g;
// PIM interface records (none yet).
extern uint32_t pim4InterfaceCount_g;

struct pimVlanCallsT {
    uint32_t portLeaves;
    uint32_t lastVid;
    absPortNumT lastPort;
};
extern pimVlanCallsT pimVlanCalls_g;

// A port left a VLAN; called while PIM is enabled.
void pimVlanPortLeave(uint32_t vid, absPortNumT port);

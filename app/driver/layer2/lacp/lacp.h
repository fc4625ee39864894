// Link aggregation (LACP, module 122) as the switch and VLAN layers reach
// it: the LACPDU receive entry and LACP's port queries. LACP does not run
// yet: what it would hold (the ports it manages, its thrash action) is kept
// as given, empty at start.
#pragma once

#include <cstdint>

#include "swi.h"

// Takes a received LACPDU; freed while LACP does not run.
void lacpApiRxPkt(switchPktT *packet, absPortNumT port);
uint32_t lacpApiLacpEnabledGet();
uint32_t lacpApiPortManagedByLacpGet(const switchPortT *port);
// The Collecting bit of a port LACP manages; 1 for any other port.
uint32_t lacpApiPortCollectingGet(absPortNumT port);

// LACP's state as the VLAN module sees it: whether LACP runs, and the ports
// whose trunking ability is switched off now, with the counts of switches.
struct lacpApiStateT {
    uint32_t enabled;
    switchPortMapT noTrunking;
    uint32_t disables;
    uint32_t enables;
    uint32_t keyChanges;
    switchPortMapT managed;  // the ports LACP manages
    uint32_t thrashAction;   // 0 none, else the trunk thrash actions' values
};
extern lacpApiStateT lacpApiState_g;
void lacpApiDisablePortTrunkingAbility(absPortNumT port);
void lacpApiEnablePortTrunkingAbility(absPortNumT port);
void lacpApiKeyChanged(absPortNumT port);

// A port LACP manages became (1) or stopped being (0) the mirror port, and
// a trunk was destroyed: nothing for LACP to do while it manages no port.
void lacpApiToggleIsMirror(absPortNumT port, uint32_t isMirror);
void lacpApiTrunkDestroyed();
// LACP's thrash action (0 none).
uint32_t lacpApiThrashActionGet();

// PIM as its neighbours reach it: the enabled word (0, PIM runs on no
// interface yet), the hook that hears of a port leaving a VLAN, which
// records the calls, and the query for a PIM interface.
#pragma once

#include <cstdint>

#include "swi.h"

inline constexpr uint32_t PIM4_MODULE_ID = 97;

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

// A PIM interface: the logical interface PIM runs on, by IP interface
// index, logical-interface number and DLCI.
struct pim4InterfaceT {
    pim4InterfaceT *next;
    uint32_t ifIndex;
    uint32_t logIntNumber;
    uint32_t dlci;
};
// PIM's interface list, in order; empty until PIM's interface commands
// fill it.
extern pim4InterfaceT *pim4InterfaceList_g;

// A DLCI that matches every DLCI of a logical interface.
inline constexpr uint32_t PIM4_DLCI_ANY = 0xFFFFFFFF;
// The PIM interface of the logical interface, or nullptr. The DLCI takes
// part in the comparison except on a VLAN interface or when it is
// PIM4_DLCI_ANY.
pim4InterfaceT *pim4InterfaceFind(uint32_t ifIndex, uint32_t logIntNumber, uint32_t dlci);

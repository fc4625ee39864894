// The VLAN module's objects of the Q-BRIDGE MIB.
#pragma once

#include <cstdint>

#include "swi.h"

// Registers dot1qNumVlans and dot1qPvid with the agent's registry.
void vlanMibRegister();
// One phase of a dot1qPvid set of the port: the check phase answers
// inconsistentValue (12) for a move the membership commands would refuse;
// the commit moves the port (3 when the VLAN does not exist). A set to the
// port's present PVID succeeds and changes nothing.
uint32_t vlanMibPvidSet(absPortNumT port, uint32_t vid, uint32_t phase);

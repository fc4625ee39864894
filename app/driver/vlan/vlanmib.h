// The VLAN module's objects of the Q-BRIDGE MIB.
#pragma once

#include <cstdint>

#include "swi.h"

// Registers the objects with the agent's registry.
void vlanMibRegister();
// One phase of a dot1qPvid set of the port: the check phase answers
// inconsistentValue (12) for a move the membership commands would refuse;
// the commit moves the port (3 when the VLAN does not exist). A set to the
// port's present PVID succeeds and changes nothing.
uint32_t vlanMibPvidSet(absPortNumT port, uint32_t vid, uint32_t phase);
// The other writable columns of the port VLAN table, by column number, with
// the value 1 or 2: acceptable frames (all, tagged only), ingress filtering
// (on, off; off refused with 12 in the check phase where the switch layer
// keeps it on) and GVRP (enabled, disabled).
inline constexpr uint32_t VLAN_MIB_ACCEPTABLE_FRAMES = 2;
inline constexpr uint32_t VLAN_MIB_INGRESS_FILTERING = 3;
inline constexpr uint32_t VLAN_MIB_GVRP_STATUS = 4;
uint32_t vlanMibPortSet(absPortNumT port, uint32_t column, uint32_t value, uint32_t phase);

// The switch ports as the web GUI's port pickers list them.
#pragma once

#include "swi.h"

// The switch's port=value list for the GUI: the ports a VLAN form may not
// offer (the mirror ports) take 9, every other port 0. The text holds at
// most size - 1 characters and a terminator; its length.
inline constexpr uint32_t SWITCH_GUI_PORT_MARKED = 9;
uint32_t switchGuiPortMapsGet(char *text, uint32_t size);

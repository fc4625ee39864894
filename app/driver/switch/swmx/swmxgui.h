// The chip layer's web GUI objects.
#pragma once

#include <cstdint>

// Builds the one object the chip layer has for the GUI's kinds 26 to 33:
// an object of kind 26 whose field 0x65 is 0. 1.
uint32_t swmxGuiMakeObjectInfo(uint32_t kind);

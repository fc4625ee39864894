// Internals of the 1-Wire line shared by its files.
#pragma once

#include "board_onewire.h"

// The ROM and memory commands.
inline constexpr uint8_t ONE_WIRE_SEARCH_ROM = 0xF0;
inline constexpr uint8_t ONE_WIRE_MATCH_ROM = 0x55;
inline constexpr uint8_t ONE_WIRE_READ_MEMORY = 0xF0;
inline constexpr uint8_t ONE_WIRE_WRITE_MEMORY = 0x0F;

// Switches the programming voltage on for the pulse width, then waits.
void OneWireProgramPulse(oneWireLineT *line);

// The switch module's web GUI objects (module table slot 5 of module 87)
// and the uptime text of the chip layer's displays.
#pragma once

#include <cstdint>

#include "utlprint.h"

// The object kinds the switch pages ask for.
inline constexpr uint32_t SWITCH_GUI_SWITCH = 1;
inline constexpr uint32_t SWITCH_GUI_TRUNK_CANDIDATES = 4;
inline constexpr uint32_t SWITCH_GUI_UNIT = 6;
inline constexpr uint32_t SWITCH_GUI_PORTS = 10;
inline constexpr uint32_t SWITCH_GUI_TRUNKS = 11;
inline constexpr uint32_t SWITCH_GUI_MIRRORING = 14;
inline constexpr uint32_t SWITCH_GUI_HW_FILTERS = 17;
inline constexpr uint32_t SWITCH_GUI_HW_FILTER_ENTRIES = 18;
inline constexpr uint32_t SWITCH_GUI_UTILISATION = 22;
inline constexpr uint32_t SWITCH_GUI_PORT_STATISTICS = 23;
// Kinds the chip layer answers.
inline constexpr uint32_t SWITCH_GUI_CHIP_FIRST = 26;
inline constexpr uint32_t SWITCH_GUI_CHIP_LAST = 33;

// Builds the objects of one kind into the GUI's page: 1 when the kind is
// one of the switch module's, else 0 and nothing built.
uint32_t switchGuiMakeObjectInfo(uint8_t kind);

// Prints an uptime as "%u days, " (two days or more) or "1 day, ", then
// the time of day as hh:mm:ss and a line end.
void switchUptimePrint(uint32_t seconds, utlPrintHandleT handle);

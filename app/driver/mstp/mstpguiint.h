// What the MSTP GUI files share: the object types, the object frame, the
// formatted text fields and the builders of the per-port objects.
#pragma once

#include <cstdint>

#include "mstpint.h"

inline constexpr uint8_t MSTP_GUI_BRIDGE = 1;
inline constexpr uint8_t MSTP_GUI_CIST = 2;
inline constexpr uint8_t MSTP_GUI_CIST_PORT = 3;
inline constexpr uint8_t MSTP_GUI_MSTI = 4;
inline constexpr uint8_t MSTP_GUI_MSTI_PORT = 5;
inline constexpr uint8_t MSTP_GUI_COUNTERS = 6;

// Room for the short texts: identifiers, names, numbers.
inline constexpr uint32_t MSTP_GUI_TEXT_SIZE = 64;

// Opens an object of the module's page.
void mstpGuiStart(uint8_t type);
// Closes the object and lets the GUI thread yield.
void mstpGuiEnd();
// A text built from a format (cut at MSTP_GUI_TEXT_SIZE - 1), as a text field.
void mstpGuiTextf(uint32_t field, const char *format, ...);
// A bridge identifier as "priority : MAC", as a text field.
void mstpGuiBridgeId(uint32_t field, const mstpBridgeIdT &id);

// Type 3: each port's CIST port (mstpguiport.cpp).
void mstpGuiCistPortObjects();
// Type 5: each port of the MSTI.
void mstpGuiMstiPortObjects(const mstpTreeT *msti);
// Type 6: each port's BPDU counters.
void mstpGuiCounterObjects();

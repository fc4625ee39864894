// What the spanning-tree GUI files share: the object frame, the key texts
// and the identifier fields, and the builders of the per-port objects.
#pragma once

#include <cstdint>

#include "stp.h"

inline constexpr uint32_t STP_GUI_TEXT_SIZE = 64;

// Opens an object of the module.
void stpGuiStart(uint32_t type);
// Closes the object and lets other threads run.
void stpGuiEnd();
// A text built from a format, as a text field.
void stpGuiTextf(uint32_t field, const char *format, ...);
// An identifier's priority (2 bytes) and MAC address as two fields.
void stpGuiIdentifier(uint32_t priorityField, uint32_t macField, const uint8_t *id);
// The name of a rapid machine's state; a machine that has not run shows
// its state 0 ("None").
const char *stpGuiStateName(uint32_t machine, uint32_t code);

// Type 3: every port with each instance that holds it.
void stpGuiPortObjects();
// Type 5: each instance's ports, board by board.
void stpGuiBoardObjects(const stpInstanceT *instance);
// Type 9: the rapid machines' states of each of the instance's ports.
void stpGuiMachineObjects(const stpInstanceT *instance);

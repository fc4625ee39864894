// What the debug registry, its two commands and the support display share.
#pragma once

#include <cstdint>

#include "cmd.h"

// The short name messages give a module selector: the module's log name,
// "MODULE" for all modules and "???" for an id beyond the registry.
const char *shellDebugModuleName(uint32_t module);

// Hands the command processor's thread back to the main loop (only when
// the command runs on it; the boot script runs on Main and just goes on).
void shellDebugYield();

// The support display on the command's output handle: each section's title
// and display, FULL's sections only when `full`, a yield after each.
void shellDebugSupportShow(cmdContextT *context, bool full);

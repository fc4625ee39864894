// The module debug registry: every module registers how to show and how to
// switch off its active debug, so that SHOW DEBUG ACTIVE and DISABLE DEBUG
// can do it for one module or all; the two-column table helpers the
// modules' show functions print with; and SHOW DEBUG without ACTIVE, the
// support display.
#pragma once

#include <cstdint>

#include "os.h"
#include "utlcmd.h"

inline constexpr uint32_t SHELL_DEBUG_MODULE_COUNT = 141;  // module ids 0..140
inline constexpr uint32_t SHELL_DEBUG_ALL_MODULES = 65535;

// A module's disable-all function and its show function, which prints the
// module's active debug on the handle and gives nonzero when it printed
// anything.
using shellDebugDisableFnT = void (*)();
using shellDebugShowFnT = uint32_t (*)(uint32_t handle);

// Stores the module's functions and its disable command text (command
// lines separated by CR or LF, or nullptr); unregistering clears them.
void shellDebugModuleRegister(uint32_t module, shellDebugDisableFnT disable, shellDebugShowFnT show,
                              const char *disableText);
void shellDebugModuleUnregister(uint32_t module);

// Inside a module's show function only: starts a titled table, and prints
// one value of the current table (nothing when flag is 0). Titles and item
// names are at most 66 characters.
void shellDebugShowStart(const char *firstTitle, const char *secondTitle);
void shellDebugShowItem(const char *item, const char *value, uint32_t flag);

// TRUE for SHELL_DEBUG_ALL_MODULES or a module that registered a show
// function.
bool shellDebugModuleHasShow(uint32_t module);
// Shows, or switches off, the active debug of one module or of all.
void shellDebugShow(uint32_t handle, uint32_t module);
void shellDebugDisable(uint32_t handle, uint32_t module);
// Debug and trace output call it after printing; it does nothing.
void adptDebugFlush(uint32_t handle);

// The System module's messages of the two commands.
inline constexpr uint32_t SHELL_DEBUG_MSG_NOT_ENABLED = 265;  // "%s debugging is not enabled"
inline constexpr uint32_t SHELL_DEBUG_MSG_NOT_USABLE = 346;   // "%s debug cannot be %s using ..."

// How SHOW DEBUG hands the command processor's thread back to the main loop
// after each section: threadYieldCurrent unless replaced (nullptr puts it
// back).
void shellDebugYieldSet(BOOL (*yield)());

// The commands.
extern const utlCmdRecordT shellDebugShowRecord_g;
extern const utlCmdRecordT shellDebugDisableRecord_g;

// The GUI's debug options: one bit per kind of trace, printed to the output
// handle of the session that last enabled an option (the console until one
// does): the debug words of the status block (guimain.h). ENABLE GUI DEBUG=
// and DISABLE GUI DEBUG= change them; they last until changed or until
// restart and are never written to the configuration.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr uint32_t GUI_DEBUG_VARIABLE = 0x001;      // assignments, list stores, stored form values
inline constexpr uint32_t GUI_DEBUG_STATEMENT = 0x002;     // CALL/CHECK, FOR_EACH and loop, WAIT traces
inline constexpr uint32_t GUI_DEBUG_ELEMENT = 0x004;       // element output
inline constexpr uint32_t GUI_DEBUG_OBJECT = 0x008;        // object building
inline constexpr uint32_t GUI_DEBUG_IF = 0x010;            // condition evaluation
inline constexpr uint32_t GUI_DEBUG_SELECT = 0x020;        // selection lists, object lists, JOIN
inline constexpr uint32_t GUI_DEBUG_SERVERINSERT = 0x040;  // field retrieval and server inserts
inline constexpr uint32_t GUI_DEBUG_COMMAND = 0x080;       // page commands and their responses
inline constexpr uint32_t GUI_DEBUG_STATS = 0x100;         // the GUI task's per-pass statistics
// Every option; also the mask of the messages that print under any option.
inline constexpr uint32_t GUI_DEBUG_ALL = 0xffff;

// Options off, traces to the console (module start).
void guiDebugInit();
// TRUE when any of the bits is on: guiDebugEnabled(GUI_DEBUG_ALL) for the
// messages that print under any option.
bool guiDebugEnabled(uint32_t bits);
// Prints the formatted text (the print engine's conversions) to the debug
// handle when any of the bits is on; nothing otherwise.
void guiDebugPrint(uint32_t bits, const char *format, ...);
// ENABLE GUI DEBUG=: the bits added, the traces to the entering session.
void guiDebugOptionsAdd(uint32_t bits, uint32_t handle);
// DISABLE GUI DEBUG=: the bits removed; the handle stays.
void guiDebugOptionsRemove(uint32_t bits);
// The session of the handle went away: traces go to the console again, so
// that a later session with the same number does not receive them.
void guiDebugOutputClosed(uint32_t handle);
// The text a trace prints for the value of a variable or field: "********"
// when the name marks a secret (a password, key, secret or community),
// else the value itself.
const char *guiDebugValue(const char *name, const char *value);

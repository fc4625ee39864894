// Client library of the register driver: the named interface
// "RegisterDriver" (interface version 1, a version-1 interface). The
// kernel's register driver owns the board's programmable-logic registers
// and serves them by logical register index.
#pragma once

#include "svr_api.h"
#include "utl_types.h"

inline constexpr char REGISTER_INTERFACE_NAME[] = "RegisterDriver";
inline constexpr uint32_t REGISTER_INTERFACE_VERSION = 1;

using registerStatusT = uint32_t;

inline constexpr registerStatusT REGISTER_STATUS_SUCCESS = 0;

// Registers "RegisterDriver", waiting until the driver exists. A refusal of
// the framework is an assertion here, so the caller need not check:
// REGISTER_STATUS_SUCCESS whenever it returns. Safe from several threads at
// once: one registers, the others wait for it; later calls return at once.
registerStatusT RegisterDriverInitialise();

// Statuses of the driver, as it answers them.
inline constexpr registerStatusT REGISTER_STATUS_NO_REGISTER = 1;  // unknown index, or no access
inline constexpr registerStatusT REGISTER_STATUS_NOT_READY = 2;    // known, not loaded yet
inline constexpr registerStatusT REGISTER_STATUS_TOO_WIDE = 3;     // the value does not fit the field
inline constexpr registerStatusT REGISTER_STATUS_READ_ONLY = 4;
inline constexpr registerStatusT REGISTER_STATUS_HARDWARE = 5;     // lock or hardware access failed

// Primitives of "RegisterDriver".
inline constexpr uint16_t REGISTER_PRIM_READ = 0;   // index, flag -> status, field
inline constexpr uint16_t REGISTER_PRIM_WRITE = 1;  // index, flag, value -> status

// Writes `value` into the logical register `index` (0xFFFFFFFF: all ones of
// the field); `deferred` lets the driver hold the write back for the
// register's hold time. While the driver answers REGISTER_STATUS_NOT_READY
// the request is sent again every 10 ms; the first other status is
// returned, or REGISTER_STATUS_NOT_READY once it has been answered for a
// second (101 requests). A lost connection to the driver is fatal.
registerStatusT RegisterIfaceWrite(uint32_t index, uint32_t deferred, uint32_t value);
// Reads the field of logical register `index` into *value (only on
// REGISTER_STATUS_SUCCESS); `useHeld` lets the driver answer a value it read
// less than the register's hold time ago. Retries as RegisterIfaceWrite.
registerStatusT RegisterIfaceRead(uint32_t index, uint32_t useHeld, uint32_t *value);

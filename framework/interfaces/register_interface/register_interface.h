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
// REGISTER_STATUS_SUCCESS whenever it returns. A second call returns at once.
registerStatusT RegisterInterfaceInitialise();

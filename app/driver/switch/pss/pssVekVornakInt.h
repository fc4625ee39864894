// What the Vornak boards' routines share: a device's board index from the
// device information store and the trap of a case they do not handle.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "pssVekApp.h"
#include "utl_trap.h"

// The board index is the second of a device's parameters.
inline uint32_t vekAppVornakBoardIndexOf(uint8_t device)
{
    return vekAppDevInfo[device].devParams[1];
}

// A board index or device number the routines do not handle.
[[noreturn]] inline void vekAppVornakUnreachable()
{
    UtlTrap(UTL_TRAP_UNREACHABLE_CODE);
    std::abort();  // the trap does not return
}

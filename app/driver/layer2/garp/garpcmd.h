// The GARP commands as the command line's verb tables reach them, and the
// module's configuration writer (module table slot 2).
#pragma once

#include <cstdint>

#include "utlcmd.h"

// ENABLE, DISABLE, RESET, SET and SHOW GARP: the value of GARP (GVRP), then
// the rest of the line.
extern const utlCmdValueTableT garpCmdEnableValue_g;
extern const utlCmdValueTableT garpCmdDisableValue_g;
extern const utlCmdValueTableT garpCmdResetValue_g;
extern const utlCmdValueTableT garpCmdSetValue_g;
extern const utlCmdValueTableT garpCmdShowValue_g;

// Writes every application's settings as command lines under the module
// heading: passes 0 and 2 write, any other pass writes nothing.
void garpConfigWrite(uint16_t handle, uint8_t pass);

// The INTERFACE module (module 71): the commands that show the interface
// table and its counters, reset the counters, switch link traps on and
// off and set the trap limit and the MTU.
#pragma once

#include <cstdint>

#include "utlcmd.h"

struct cmdContextT;

inline constexpr uint32_t INT_MODULE_ID = 71;

extern const utlCmdRecordT intShowRecord_g;
extern const utlCmdRecordT intResetRecord_g;
extern const utlCmdRecordT intEnableRecord_g;
extern const utlCmdRecordT intDisableRecord_g;
extern const utlCmdRecordT intSetRecord_g;

// The interface summary (SHOW INTERFACE without parameters), also the
// support display's SHOW INTERFACE section.
void intShowSummary(cmdContextT *context);

// The stacking commands: the keyword tables below ADD, DELETE, ENABLE,
// DISABLE, SET and SHOW STACK, the module's configuration lines, its entry
// in the module debug registry.
#pragma once

#include <cstdint>

#include "utlcmd.h"

extern const utlCmdEntryT stkCmdAddTable_g[];
extern const utlCmdEntryT stkCmdDeleteTable_g[];
extern const utlCmdEntryT stkCmdEnableTable_g[];
extern const utlCmdEntryT stkCmdDisableTable_g[];
extern const utlCmdEntryT stkCmdShowTable_g[];
// SET STACK [STACKID=1..16] [AUTHENTICATION=NONE|PLAINTEXT|SIMPLE|MD5] [PASSWORD=...].
extern const utlCmdRecordT stkCmdSetRecord_g;

// Module 120's configuration lines: SET STACK when the stack id or the
// authentication differ from the defaults (the password as its key text),
// ADD STACK INTERFACE and ENABLE STACK.
void stkCmdConfigWrite(uint16_t handle, uint8_t pass);
// The module debug registry's show function: the options that are on.
uint32_t stkCmdDebugShow(uint32_t handle);

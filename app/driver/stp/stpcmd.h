// The STP commands as the verb tables reach them: the records of ADD,
// CREATE, DELETE, DESTROY, PURGE and RESET STP, and the STP= value steps of
// DISABLE, ENABLE, SET and SHOW STP that lead on to their keyword tables.
// Also the module's numbered messages, which the protocol code prints too.
#pragma once

#include <cstdint>

#include "utlcmd.h"

extern const utlCmdRecordT stpCmdAddRecord_g;
extern const utlCmdRecordT stpCmdCreateRecord_g;
extern const utlCmdRecordT stpCmdDeleteRecord_g;
extern const utlCmdRecordT stpCmdDestroyRecord_g;
extern const utlCmdRecordT stpCmdPurgeRecord_g;
extern const utlCmdRecordT stpCmdResetRecord_g;
extern const utlCmdValueTableT stpCmdDisableValue_g;
extern const utlCmdValueTableT stpCmdEnableValue_g;
extern const utlCmdValueTableT stpCmdSetValue_g;
extern const utlCmdValueTableT stpCmdShowValue_g;

// Installs the module's message table (numbers 256 to 293); once, at start-up.
void stpMsgTableInstall();
// Prints message `number` of module 92 (256 up) or a common one (below 128)
// with the severity to the output handle.
void stpMsg(uint32_t out, uint32_t severity, uint32_t number, ...);

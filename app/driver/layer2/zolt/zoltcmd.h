// The ring protection commands as the command line's verb tables reach
// them, and the module's configuration writer (module table slot 2).
#pragma once

#include <cstdint>

#include "utlcmd.h"

// ADD, CREATE, DELETE, DESTROY, DISABLE and PURGE ZOLT.
extern const utlCmdRecordT zoltCmdAddRecord_g;
extern const utlCmdRecordT zoltCmdCreateRecord_g;
extern const utlCmdRecordT zoltCmdDeleteRecord_g;
extern const utlCmdRecordT zoltCmdDestroyRecord_g;
extern const utlCmdRecordT zoltCmdDisableRecord_g;
extern const utlCmdRecordT zoltCmdPurgeRecord_g;
// ENABLE, SET and SHOW ZOLT: the domain name, then the rest of the line.
extern const utlCmdValueTableT zoltCmdEnableValue_g;
extern const utlCmdValueTableT zoltCmdSetValue_g;
extern const utlCmdValueTableT zoltCmdShowValue_g;

// Writes every domain as command lines under the module heading.
void zoltConfigWrite(uint16_t handle, uint8_t pass);

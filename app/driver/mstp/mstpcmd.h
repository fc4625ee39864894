// The MSTP commands as the verb tables reach them: the twelve second-level
// entries named MSTP (CREATE and DESTROY are records, the rest tables), and
// the module's numbered messages, which the protocol code prints too.
#pragma once

#include <cstdint>

#include "utlcmd.h"

extern const utlCmdEntryT mstpCmdActivateTable_g[];
extern const utlCmdEntryT mstpCmdAddTable_g[];
extern const utlCmdRecordT mstpCmdCreateRecord_g;
extern const utlCmdEntryT mstpCmdDeleteTable_g[];
extern const utlCmdRecordT mstpCmdDestroyRecord_g;
extern const utlCmdEntryT mstpCmdDisableTable_g[];
extern const utlCmdEntryT mstpCmdEnableTable_g[];
extern const utlCmdEntryT mstpCmdPurgeTable_g[];
extern const utlCmdEntryT mstpCmdResetTable_g[];
extern const utlCmdEntryT mstpCmdSetTable_g[];
extern const utlCmdEntryT mstpCmdShowTable_g[];

// Installs the module's message table (numbers 256 to 283); once, at start-up.
void mstpMsgTableInstall();
// Prints message `number` of module 124 (256 up) or a common one (below 128)
// with the severity to the output handle.
void mstpMsg(uint32_t out, uint32_t severity, uint32_t number, ...);

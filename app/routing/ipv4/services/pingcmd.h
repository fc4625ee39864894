// The command side of module Ping: PING, TRACE, SET, STOP, SHOW and PURGE,
// and the module's configuration writer.
#pragma once

#include <cstdint>

#include "utlcmd.h"

// Module table slot 2: the SET PING, SET TRACE and ping poll lines.
void pingConfigWrite(uint16_t handle, uint8_t pass);
// PURGE PING: with totally, defaults back, polls disabled, every session freed
// (owners other than the caller told); caller 0xffffffff means none. Returns
// a status: 0 success.
uint32_t pingPurge(uint32_t caller, uint32_t totally);
// Module table slot 3: PURGE with TOTALLY and no caller.
void pingPurgeAll();
// Installs the texts of module Ping's numbered messages (module start).
void pingMessagesInstall();

// The verb tables' targets: PING and TRACE, SET PING (the poll record for a
// line that names POLL, the defaults otherwise), SET TRACE, SHOW PING (POLL,
// DEBUG or the display), SHOW TRACE (DEBUG or the display), STOP PING, STOP
// TRACE and PURGE PING.
extern const utlCmdRecordT pingCmdPingRecord_g;
extern const utlCmdRecordT pingCmdTraceRecord_g;
extern const utlCmdEntryT pingCmdSetPingTable_g[];
extern const utlCmdRecordT pingCmdSetTraceRecord_g;
extern const utlCmdEntryT pingCmdShowPingTable_g[];
extern const utlCmdEntryT pingCmdShowTraceTable_g[];
extern const utlCmdRecordT pingCmdPurgeRecord_g;
int32_t pingCmdStopPing(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t pingCmdStopTrace(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

// The host table: names the operator maps to IPv4 addresses (ADD IP HOST),
// read by the modules that turn names into addresses before they ask a
// name server.
#pragma once

#include <cstdint>

#include "cmd.h"
#include "utlcmd.h"

// Longest host name.
inline constexpr uint32_t IP_HOST_NAME_MAX = 60;

// The address of the first entry whose name equals the name without regard
// to case: 1 and *address, else 0 (also while the IP module is disabled).
uint32_t ipHostTableFind(const char *name, uint32_t *address);
// The free list and an empty table (start-up); the table emptied (PURGE IP).
void ipHostTableInit();
void ipHostTableFlush();
// The "add ip host" lines of the configuration, in table order.
void ipHostConfigWrite(uint32_t handle);

int32_t ipCmdAddHostPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdSetHostPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdDeleteHostPostHandler(cmdContextT *context, const utlCmdRecordT *record);
int32_t ipCmdShowHostHandler(cmdContextT *context, const utlCmdRecordT *record);

// The exception log, core dump and process partition commands of the System
// module: their command-table targets and their own message numbers.
#pragma once

#include <cstdint>

struct cmdContextT;
struct utlCmdEntryT;
struct utlCmdItemT;
struct utlCmdRecordT;

// SHOW SYSTEM EXCEPTION and SHOW SYSTEM COREDUMP: handlers (nothing may follow).
int32_t sysExceptionShowCmd(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
int32_t sysCoreDumpShowCmd(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);
// SET SYSTEM COREDUMP, SET SYSTEM EXCEPTIONLOG, SHOW SYSTEM EXCEPTIONLOG
// LOCATION and SHOW SYSTEM PROCESSPARTITION records.
extern const utlCmdRecordT sysCoreDumpSetRecord_g;
extern const utlCmdRecordT sysExceptionLogSetRecord_g;
extern const utlCmdRecordT sysExceptionLogShowRecord_g;
extern const utlCmdRecordT sysPartitionShowRecord_g;

// Module 34's messages of these commands.
inline constexpr uint32_t SYS_MSG_PARAMETERS_REQUIRED = 287;
inline constexpr uint32_t SYS_MSG_DEVICES_NOT_PRESENT = 348;

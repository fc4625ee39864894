// The System module's control commands: RESTART, SHOW SYSTEM CPU
// UTILISATION and RESET CPU UTILISATION, SHOW SYSTEM MEMORY, and ENABLE /
// DISABLE SYSTEM SECURITY_MODE. The command tables name their records and
// handlers; tests replace the software manager's queries and requests.
#pragma once

#include <cstdint>

#include "sms_interface.h"
#include "utlcmd.h"

struct cmdContextT;

// RESTART {REBOOT | ROUTER | SWITCH | IMMEDIATELY} [CONFIG=file name].
extern const utlCmdRecordT sysRestartRecord_g;
// SHOW SYSTEM CPU UTILISATION and RESET CPU UTILISATION.
extern const utlCmdRecordT sysCpuShowRecord_g;
extern const utlCmdRecordT sysCpuResetRecord_g;
// ENABLE SYSTEM SECURITY_MODE and DISABLE SYSTEM SECURITY_MODE.
extern const utlCmdRecordT sysSecurityModeEnableRecord_g;
extern const utlCmdRecordT sysSecurityModeDisableRecord_g;
// SHOW SYSTEM MEMORY (a handler entry: nothing may follow MEMORY).
int32_t sysMemoryShowCmd(cmdContextT *context, const utlCmdEntryT *entry, utlCmdItemT *item);

// The input handler of a session whose RESTART waits for its yes/no
// answer: Y restarts, N gives the command line back, anything else asks
// again. Returns 0.
uint32_t sysRestartConfirm(uint32_t tty, const char *line);

// The software manager's one-way requests these commands send; tests
// replace them (nullptr puts the software manager back).
struct sysSmsOpsT {
    void (*reboot)();
    void (*restartWithConfig)(const char *configFileName);  // nullptr: the usual configuration
    void (*cpuUtilisationReset)();
};
void sysSmsOpsSet(const sysSmsOpsT *ops);
const sysSmsOpsT *sysSmsOpsGet();

// The file operations of the security mode commands; tests replace them
// (nullptr puts the file service back). markerWrite creates the file anew
// with the marker text (false when a step failed); remove deletes a file or
// every file a pattern with '*' matches.
struct sysSecModeFileOpsT {
    bool (*markerWrite)(const char *name);
    void (*remove)(const char *nameOrPattern);
};
void sysSecModeFileOpsSet(const sysSecModeFileOpsT *ops);

// The source of SHOW SYSTEM MEMORY's record (TRUE with the record filled
// when data are available); nullptr restores the software manager.
using sysMemoryQueryT = BOOL (*)(smsMemoryInfoT *record);
void sysMemoryQuerySet(sysMemoryQueryT query);

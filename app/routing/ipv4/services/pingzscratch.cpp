// SCRATCH (removed when the module's parts are joined): empty definitions of
// the module's cross-file operations, so each part links before the others
// exist. Whoever builds an operation deletes its line here.
#include "ping.h"
#include "pingcmd.h"
#include "pingmib.h"
#include "pingpoll.h"
#include "trace.h"

// trace
utlQueueT traceSessions_g;
traceSessionT traceDefaults_g;
void traceDefaultsInit() {}
void traceInit() {}
traceSessionT *traceSessionGet(uint32_t, uint32_t *) { return nullptr; }
void traceSessionFree(traceSessionT *) {}
void traceResultReset(traceSessionT *, uint32_t) {}
void traceSettingsCopy(traceSessionT *, const traceSessionT *) {}
uint32_t traceStart(uint32_t) { return 0; }
void traceHopNext(traceSessionT *) {}
void traceProbeNext(traceHopT *) {}
void traceFinish(uint32_t, uint32_t) {}
void traceHopNameSet(traceSessionT *, uint32_t, uint32_t, const char *) {}
uint32_t traceIsActive(uint32_t) { return 0; }
uint32_t traceSavedPromptGet(uint32_t) { return 0; }
void pingTraceReplyProcess(int32_t, uint32_t, uint32_t, uint32_t, uint16_t, uint16_t) {}
// polling
void pingPollInit() {}
void pingPollDebugRegister() {}
void pingPollDisableAll() {}
void pingPollConfigWrite(uint16_t) {}
uint32_t pingTriggerHandler(uint32_t, ...) { return 0; }
uint32_t pingGuiPage(uint8_t) { return 0; }
const utlCmdRecordT pingPollAddRecord_g{};
const utlCmdRecordT pingPollSetRecord_g{};
const utlCmdRecordT pingPollDeleteRecord_g{};
const utlCmdRecordT pingPollEnableRecord_g{};
const utlCmdRecordT pingPollDisableRecord_g{};
const utlCmdRecordT pingPollResetRecord_g{};
const utlCmdRecordT pingPollShowRecord_g{};
// MIB
void pingMibInit() {}
// commands
void pingConfigWrite(uint16_t, uint8_t) {}
uint32_t pingPurge(uint32_t, uint32_t) { return 0; }
void pingPurgeAll() {}
void pingMessagesInstall() {}

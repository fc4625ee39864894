// SCRATCH (removed when the module's parts are joined): empty definitions of
// the module's cross-file operations, so each part links before the others
// exist. Whoever builds an operation deletes its line here.
#include "ping.h"
#include "pingcmd.h"
#include "pingmib.h"
#include "pingpoll.h"
#include "trace.h"

// engine
utlQueueT pingSessions_g;
pingSessionT pingDefaults_g;
utlTimerQueueT pingSendTimerQueue_g;
utlTimerQueueT pingRequestTimerQueue_g;
utlTimerQueueT pingProbeTimerQueue_g;
uint32_t pingLinkLocalIfIndex_g = PING_LINK_LOCAL_NONE;
const char *pingLastMsgText(uint32_t) { return nullptr; }
void pingInit() {}
void pingDefaultsInit() {}
pingSessionT *pingSessionGet(uint32_t, uint32_t *) { return nullptr; }
void pingSessionFree(pingSessionT *) {}
void pingSessionsRelease(uint32_t) {}
void pingResultReset(pingSessionT *, uint32_t) {}
void pingSettingsCopy(pingSessionT *, const pingSessionT *) {}
uint32_t pingStart(uint32_t) { return 0; }
uint32_t pingEchoSend(pingSessionT *) { return 0; }
void pingFinish(uint32_t, uint32_t) {}
void pingRttUpdate(uint32_t *, uint32_t *, uint32_t *, uint32_t) {}
int32_t pingProbeStart(uint32_t, pingAddrTypeT, const pingAddrT *, const pingAddrT *, uint32_t, uint32_t, uint32_t,
                       uint32_t, uint32_t, uint32_t, pingProbeCallbackT, uint32_t) { return -1; }
pingProbeT *pingProbeCreate(uint32_t, pingSessionT *, pingProbeCallbackT, uint32_t) { return nullptr; }
void pingProbeFree(pingProbeT *) {}
void pingPromptSave(uint32_t, uint32_t, uint32_t *) {}
void pingPromptRestore(uint32_t, uint32_t) {}
uint32_t pingDnsLookupStart(uint32_t, const char *, uint32_t) { return 0; }
uint32_t pingDnsReverseLookupStart(uint32_t, uint32_t, uint32_t) { return 0; }
void pingAddressPrint(uint32_t, const pingSessionT *, bool, bool, uint32_t) {}
const char *pingAddrTypeName(pingAddrTypeT) { return "-"; }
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
// commands
void pingConfigWrite(uint16_t, uint8_t) {}
uint32_t pingPurge(uint32_t, uint32_t) { return 0; }
void pingPurgeAll() {}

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

// OSPF's module record: the globals, the general configuration's defaults,
// the module initialiser, the log and debug helpers and the queries.
#include <cstdarg>

#include "log.h"
#include "ospfcmd.h"
#include "ospfflood.h"
#include "ospfint.h"
#include "ospflsdb.h"
#include "ospfmain.h"
#include "ospfredist.h"
#include "ospfnbr.h"
#include "ospfpkt.h"
#include "ospfrange.h"
#include "shell_cmd_debug.h"
#include "shim_thread.h"
#include "utlsprint.h"

ospfGlobalsT ospf_g{};
ospfTaskT ospfTask_g{};

namespace {

constexpr uint32_t ROUTER_ID_NONE_f = 0xFFFFFFFF;
constexpr uint32_t REF_BANDWIDTH_DEFAULT_f = 1000;
constexpr uint32_t BGP_IMPORT_LIMIT_DEFAULT_f = 1000;
constexpr uint32_t LOG_LINE_f = 1;
constexpr uint32_t AUTOCOST_TICKS_f = 10;

// The shell's SHOW DEBUG ACTIVE: the debug display prints only while a debug
// bit is set, and says so.
uint32_t debugShow_f(uint32_t handle)
{
    ospfCmdDebugShow(handle);
    return ospf_g.debugBits != 0 ? 1 : 0;
}

// A repeated start-up must not set up a timer that still runs on its queue.
void timerFresh_f(utlTimerT *timer, uint32_t tickQueue, utlTimerCallbackT callback)
{
    if (timer->tag == UTL_TIMER_TAG)
        utlTimerStop(timer);
    utlTimerInit(timer, tickQueue, callback, 0);
}

void taskDefaults_f()
{
    ospfTask_g.pendingTicks = 0;
    ospfTask_g.sampleCountdown = OSPF_CPU_SAMPLE_TICKS;
    ospfTask_g.smoothed = 0;
    for (ospfCpuSampleT &sample : ospfTask_g.samples)
        sample = {};
    ospfTask_g.sampleIndex = 0;
    utlPoolInit(&ospfTask_g.eventPool);
    ospfTask_g.events = nullptr;
    timerFresh_f(&ospfTask_g.tickTimer, UTL_TIMER_TICK_100MS, ospfTick);
    utlTimerTimeoutSet(&ospfTask_g.tickTimer, 1);
}

void logV_f(uint32_t subtype, uint32_t severity, const char *format, va_list arguments)
{
    char text[LOG_TEXT_MAX + 1];
    utlSnprintV(text, sizeof text, format, arguments);
    logMessageGenerate("ospf", LOG_LINE_f, OSPF_MODULE_ID, OSPF_LOG_TYPE, subtype, severity, nullptr, 0, 0, "%s", text);
}

}  // namespace

void ospfCfgGeneralDefaults(ospfCfgGeneralT *cfg)
{
    *cfg = {};
    cfg->moduleState = OSPF_STATE_DISABLED;
    cfg->asExternal = OSPF_OFF;
    cfg->asExternalNssa = OSPF_OFF;
    cfg->reservedSetting = OSPF_OFF;
    cfg->staticExport = OSPF_ON;
    cfg->defaultRoute = OSPF_OFF;
    cfg->extMetricType = OSPF_EXT_METRIC_TYPE_2;
    cfg->extMetric = 1;
    cfg->ptpStub = 1;
    cfg->refBandwidth = REF_BANDWIDTH_DEFAULT_f;
    cfg->bgpImportLimit = BGP_IMPORT_LIMIT_DEFAULT_f;
}

bool ospfRouterIdValid(uint32_t routerId) { return routerId != 0 && routerId != ROUTER_ID_NONE_f; }

void ospfInit()
{
    ospf_g.routerIdChosen = 0;
    ospf_g.bytesInUse = 0;
    ospf_g.runState = OSPF_RUN_STOPPED;
    ospfCfgGeneralDefaults(&ospf_g.cfg);
    ospf_g.debugHandle = OSPF_DEBUG_HANDLE_DEFAULT;
    ospf_g.debugBits = 0;
    ospf_g.busy = 0;
    ospf_g.pause = 0;
    // The task lives for the life of the application: a repeated start-up
    // keeps the one it has.
    if (ospfThreadRecord_g == nullptr)
        threadCreate(THREAD_MODULE_OSPF, ospfMainThread, OSPF_TASK_STACK, &ospfThreadRecord_g);
    ospfRunRequest_g = 0;
    ospfPktQueueInit();
    ospfPktLogLimitClear();
    taskDefaults_f();
    timerFresh_f(&ospfAutoCostTimer_g, UTL_TIMER_TICK_1S, ospfAutoCostCheck);
    utlTimerTimeoutSet(&ospfAutoCostTimer_g, AUTOCOST_TICKS_f);
    for (utlPoolT &pool : ospf_g.pools)
        utlPoolInit(&pool);
    ospfLsaPoolsCreate();
    ospfLsdbClear();
    ospfLsdbCountersClear();
    ospfNbrInit();
    ospfIfModuleInit();
    ospfRangeInit();
    ospfFloodInit();
    ospfRedistModuleInit();
    ospfCmdMsgInit();
    shellDebugModuleRegister(OSPF_MODULE_ID, ospfCmdDebugOff, debugShow_f, nullptr);
}

void ospfLog(uint32_t subtype, uint32_t severity, const char *format, ...)
{
    if (ospf_g.cfg.logging == 0)
        return;
    va_list arguments;
    va_start(arguments, format);
    logV_f(subtype, severity, format, arguments);
    va_end(arguments);
}

void ospfLogAlways(uint32_t subtype, uint32_t severity, const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logV_f(subtype, severity, format, arguments);
    va_end(arguments);
}

bool ospfDebugOn(uint32_t bits) { return (ospf_g.debugBits & bits) != 0; }

void ospfDebugPrint(const char *format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    utlPrintV(ospf_g.debugHandle, format, arguments);
    va_end(arguments);
}

uint32_t ospfIsEnabled() { return ospf_g.cfg.moduleState == OSPF_STATE_ENABLED ? 1 : 0; }
uint32_t ospfRipImport() { return (ospf_g.cfg.ripExchange & OSPF_RIP_IMPORT) != 0 ? 1 : 0; }
uint32_t ospfRipExport() { return (ospf_g.cfg.ripExchange & OSPF_RIP_EXPORT) != 0 ? 1 : 0; }

// The definitions' share of the Log module's start, the reset to defaults,
// and the log's share of the main loop: the work word's bits are served in
// a fixed order, some only once the application's ten-second flag is set.
#include "log.h"
#include "logint.h"

volatile uint32_t logWork_g = 0;
volatile uint32_t logTenSecondWord_g = 0;

namespace {

// The standing logs' filter 1: severity 3 and above.
constexpr uint8_t DEFAULT_SEVERITY = 3;

// Bit 0x40: PERMANENT is sized again outside start-up, which keeps its ring
// when the ring holds exactly these sizes.
void permanentReload_f()
{
    const logOutputDefT *permanent = logOutputGet(LOG_OUTPUT_PERMANENT);
    if (permanent != nullptr) {
        uint32_t ram = 0;
        uint32_t nvs = 0;
        logStoreSizeGet(permanent->type, permanent->messages, &ram, &nvs);
        logStoreSizeSet(LOG_OUTPUT_PERMANENT, ram, nvs);
    }
    logWork_g = logWork_g & (~LOG_WORK_PERMANENT_RELOAD);
}

// Bit 0x100: reception opens: the receive ports of syslog and the router
// log protocol are registered.
void receptionOpen_f()
{
    logGlobal_g.receptionEnabled = 1;
    logSyslogOpen();
    logRouterOpen();
    logWork_g = logWork_g & (~LOG_WORK_RECEPTION_OPEN);
}

// The router log protocol's acknowledgements, rebuild and transmission,
// and the syslog queue; each clears its own bit when its work is done.
void routerWork_f()
{
    if ((logWork_g & LOG_WORK_ROUTER_ACK) != 0)
        logRouterAckSend();
    if ((logWork_g & LOG_WORK_ROUTER_REBUILD) != 0)
        logRouterRebuild();
    if ((logWork_g & LOG_WORK_ROUTER_TRANSMIT) != 0)
        logRouterTransmit(0);
}

void syslogWork_f()
{
    logSyslogTransmit();
}

// Asyn ports that could not be attached when a record came are tried
// again; the mail step clears its own bit.
void asynWork_f()
{
    logWork_g = logWork_g & (~LOG_WORK_ASYN);
    logAsynRetry();
}

void mailWork_f()
{
    logMailSend();
}

struct workT {
    uint32_t bits;
    bool waitsForTenSeconds;
    void (*serve)();  // clears its own bits when its work is done
};

constexpr workT WORK[] = {
    {LOG_WORK_PERMANENT_RELOAD, false, permanentReload_f},
    {LOG_WORK_ASYN, false, asynWork_f},
    {LOG_WORK_ROUTER, false, routerWork_f},
    {LOG_WORK_SYSLOG, true, syslogWork_f},
    {LOG_WORK_MAIL, false, mailWork_f},
    {LOG_WORK_RECEPTION_OPEN, true, receptionOpen_f},
};

// TEMPORARY, and PERMANENT on a board with NVS, with filter 1 taking
// severity 3 and above.
void defaultsCreate_f()
{
    logFilterT filter{};
    filter.severity = DEFAULT_SEVERITY;
    filter.severityOperator = LOG_FILTER_OP_AT_LEAST;
    filter.action = LOG_FILTER_PROCESS;
    filter.defaultMarker = 1;
    struct standingT {
        uint32_t number;
        uint32_t type;
    };
    constexpr standingT STANDING[] = {
        {LOG_OUTPUT_TEMPORARY, LOG_DEST_MEMORY},
        {LOG_OUTPUT_PERMANENT, LOG_DEST_NVS},
    };
    for (const standingT &standing : STANDING) {
        if (standing.type == LOG_DEST_NVS && !logStoreNvsPresent())
            continue;
        logOutputDefT definition{};
        logOutputDefaultsGet(standing.type, &definition);
        definition.zone = LOG_UTC_OFFSET_DEFAULT;
        if (logOutputCreateWithStore(&definition, standing.number) != 0)
            logFilterAdd(standing.number, 1, &filter);
    }
}

// Every definition with its filters goes and the RAM records of the
// stores are freed; the NVS blocks stay for the start to adopt.
void definitionsFree_f()
{
    logStoreFreeAll();
    for (uint32_t number = LOG_OUTPUT_FIRST; number <= LOG_OUTPUT_LAST; ++number)
        logOutputFree(number);
}

// The definitions' start steps shared by the module start and the reset.
void outputsStart_f()
{
    logOutputState_g.initialising = 1;
    logGlobal_g.nesting = 0;
    definitionsFree_f();
    logReceiveClear();
    logOutputState_g.idleLoopPasses = 0;
    for (uint32_t &count : logOutputState_g.processed)
        count = 0;
    logStoreInit();
    logSyslogInit();
    logRouterStoreOpsSet(&logStoreRouterOps_g);
    logRouterInit();
    defaultsCreate_f();
    logOutputState_g.initialising = 0;
}

}  // namespace

void logOutputsInit()
{
    outputsStart_f();
    logTenSecondWord_g = 0;
    logWork_g = logWork_g | (LOG_WORK_PERMANENT_RELOAD | LOG_WORK_RECEPTION_OPEN);
}

void logReset()
{
    logRouterStop();
    logWork_g = 0;
    logGenerationInit();
    logRingClear();
    outputsStart_f();
    logWork_g = logWork_g | (LOG_WORK_PERMANENT_RELOAD);
}

bool logWorkReady()
{
    const uint32_t work = logWork_g;
    if (work == 0)
        return false;
    if (logGlobal_g.logEnabled == 0 || logTenSecondWord_g != 0)
        return true;
    for (const workT &entry : WORK)
        if ((work & entry.bits) != 0 && !entry.waitsForTenSeconds)
            return true;
    return false;
}

void logMainLoopStep()
{
    ++logOutputState_g.idleLoopPasses;
    if (logGlobal_g.logEnabled == 0) {
        logWork_g = 0;
        return;
    }
    for (const workT &work : WORK) {
        if ((logWork_g & work.bits) == 0 || (work.waitsForTenSeconds && logTenSecondWord_g == 0))
            continue;
        work.serve();
    }
}

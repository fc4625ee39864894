// OSPF's module core: the general configuration record and its change bits,
// the module globals and counters, the task "OSPF_Application" with its work
// word, tick and CPU samples, the delta event list every OSPF timer runs on,
// the pause hand-shake of the commands,
// the log and debug helpers, and enable, disable, reset and purge.
#pragma once

#include <cstdint>

#include "ospf.h"
#include "utlevent.h"
#include "utlpool.h"
#include "utlprint.h"
#include "utltimer.h"

// ---------------------------------------------------------------- identity

inline constexpr uint32_t OSPF_LOG_TYPE = 68;
inline constexpr uint32_t OSPF_TASK_STACK = 32512;
// An interval configured in seconds runs on the event list in 100 ms ticks.
inline constexpr uint32_t OSPF_TICKS_PER_SECOND = 10;
// The route-table notification slot OSPF's route callbacks sit in.
inline constexpr uint32_t OSPF_ROUTE_SLOT = 2;

// ---------------------------------------------------------------- general configuration

inline constexpr uint32_t OSPF_STATE_ENABLED = 1;
inline constexpr uint32_t OSPF_STATE_DISABLED = 2;
// Two-valued settings of the record: 1 on, 2 off.
inline constexpr uint32_t OSPF_ON = 1;
inline constexpr uint32_t OSPF_OFF = 2;

inline constexpr uint32_t OSPF_RIP_IMPORT = 0x1;  // RIP exchange: import RIP routes
inline constexpr uint32_t OSPF_RIP_EXPORT = 0x2;  // RIP exchange: export OSPF routes to RIP
inline constexpr uint16_t OSPF_EXT_METRIC_TYPE_1 = 4;
inline constexpr uint16_t OSPF_EXT_METRIC_TYPE_2 = 8;
inline constexpr uint8_t OSPF_DYNAMIC_IF_OFF = 0;
inline constexpr uint8_t OSPF_DYNAMIC_IF_STUB = 1;
inline constexpr uint8_t OSPF_DYNAMIC_IF_ASEXTERNAL = 2;
inline constexpr uint32_t OSPF_ROUTE_MAP_NAME_SIZE = 16;

// The router's general configuration (one instance), field for field in the
// order of its stored form; copied whole when a change is validated.
struct ospfCfgGeneralT {
    uint32_t routerId;          // 0 and 255.255.255.255 mean not set
    uint32_t moduleState;       // OSPF_STATE_ENABLED / OSPF_STATE_DISABLED
    uint32_t asExternal;        // 1 AS boundary router, 2 not
    uint32_t asExternalNssa;    // 1 external routes become type-7 LSAs only
    uint32_t passiveDefault;    // 1 new interface configurations start passive
    uint32_t reservedSetting;   // 1 clears Options bit 0x01 in our AS-external LSAs
    uint32_t ripExchange;       // OSPF_RIP_IMPORT | OSPF_RIP_EXPORT
    uint32_t staticExport;      // 1 on, 2 off
    uint32_t logging;           // non-zero: log messages; bit 0x400 the LSA checksum ones too
    uint8_t dynamicInterface;   // OSPF_DYNAMIC_IF_*
    uint8_t defaultRoute;       // 1 on, 2 off
    uint16_t extMetricType;     // OSPF_EXT_METRIC_TYPE_*
    uint32_t extMetric;         // metric of redistributed routes
    uint32_t ptpStub;           // 1 on, 0 off
    uint32_t autoCost;          // 1 interface costs from interface speed
    uint32_t refBandwidth;      // Mbit/s whose cost is 1
    uint8_t bgpImport;          // 1 imports BGP routes; 0 and 2 do not
    uint32_t bgpFilter;         // IP filter applied to imported BGP routes; 0 none
    uint32_t bgpImportLimit;    // most BGP routes imported
    char inRouteMap[OSPF_ROUTE_MAP_NAME_SIZE];  // NUL-terminated; empty none
    uint32_t spare;
};

// Change bits: each selects the field(s) of a change request.
inline constexpr uint32_t OSPF_CHG_ROUTER_ID = 0x1;
inline constexpr uint32_t OSPF_CHG_STATE = 0x2;
inline constexpr uint32_t OSPF_CHG_ASEXTERNAL = 0x4;  // AS external and AS external NSSA
inline constexpr uint32_t OSPF_CHG_RESERVED = 0x8;
inline constexpr uint32_t OSPF_CHG_RIP = 0x10;
inline constexpr uint32_t OSPF_CHG_LOGGING = 0x20;
inline constexpr uint32_t OSPF_CHG_DYNAMIC_IF = 0x40;
inline constexpr uint32_t OSPF_CHG_DEFROUTE = 0x80;
inline constexpr uint32_t OSPF_CHG_EXT_METRIC_TYPE = 0x100;
inline constexpr uint32_t OSPF_CHG_EXT_METRIC = 0x200;
inline constexpr uint32_t OSPF_CHG_PTP_STUB = 0x400;
inline constexpr uint32_t OSPF_CHG_STATIC_EXPORT = 0x800;
inline constexpr uint32_t OSPF_CHG_BGP_IMPORT = 0x1000;  // BGP import and the in route map
inline constexpr uint32_t OSPF_CHG_BGP_FILTER = 0x2000;
inline constexpr uint32_t OSPF_CHG_BGP_LIMIT = 0x4000;
inline constexpr uint32_t OSPF_CHG_AUTOCOST = 0x8000;
inline constexpr uint32_t OSPF_CHG_REF_BANDWIDTH = 0x10000;
inline constexpr uint32_t OSPF_CHG_PASSIVE = 0x20000;
// Changes that restart the module.
inline constexpr uint32_t OSPF_CHG_RESTART = OSPF_CHG_ROUTER_ID | OSPF_CHG_STATE | OSPF_CHG_ASEXTERNAL;

// Result of ospfCfgGeneralCheck when it refuses a change.
inline constexpr uint32_t OSPF_CFG_REFUSED = 4;

// ---------------------------------------------------------------- debug and log

// Debug bits (the neighbour, LSU and retransmission-list bits are the
// neighbour code's, the packet dump's detail bits the packet code's).

inline constexpr utlPrintHandleT OSPF_DEBUG_HANDLE_DEFAULT = 16;
inline constexpr uint32_t OSPF_DEBUG_IF_STATE = 0x2;
inline constexpr uint32_t OSPF_DEBUG_STATE = 0x3;
inline constexpr uint32_t OSPF_DEBUG_PACKET = 0x8;
inline constexpr uint32_t OSPF_DEBUG_SPF = 0x20;
inline constexpr uint32_t OSPF_DEBUG_REDIST = 0x80;
inline constexpr uint32_t OSPF_DEBUG_NSSA = 0x1000;
inline constexpr uint32_t OSPF_DEBUG_AUTOCOST = 0x2000;
inline constexpr uint32_t OSPF_DEBUG_ALL = 0x16B;  // the options ALL switches on

// Log subtypes of the texts no single receive or neighbour step owns (each
// owner of a log text names its subtype beside the text).
inline constexpr uint32_t OSPF_LOG_HELLO_MISMATCH = 13;
inline constexpr uint32_t OSPF_LOG_LSA_MAXAGE = 21;
inline constexpr uint32_t OSPF_LOG_LSA_MAXAGE_FLUSHED = 22;
inline constexpr uint32_t OSPF_LOG_DR_CHANGE = 26;
inline constexpr uint32_t OSPF_LOG_BDR_CHANGE = 27;
inline constexpr uint32_t OSPF_LOG_LSA_NEW_INSTANCE = 28;

// When OSPF logging is on, logs one message of module 50, log type 68 with
// this subtype and severity. Nothing when logging is off.
void ospfLog(uint32_t subtype, uint32_t severity, const char *format, ...);
// The same message whatever the logging setting: for the few events an
// operator must see unasked (their callers limit how often).
void ospfLogAlways(uint32_t subtype, uint32_t severity, const char *format, ...);
// True when any of `bits` is among the debug bits.
bool ospfDebugOn(uint32_t bits);
// Prints to the OSPF debug output handle.
void ospfDebugPrint(const char *format, ...);

// ---------------------------------------------------------------- module globals

inline constexpr uint32_t OSPF_RUN_STOPPED = 0;
inline constexpr uint32_t OSPF_RUN_STARTING = 1;
inline constexpr uint32_t OSPF_RUN_STOPPING = 2;
inline constexpr uint32_t OSPF_RUN_RUNNING = 3;

// The block pools of the OSPF record kinds; every record of a kind is on its
// pool's in-use list.
enum ospfPoolKindT : uint32_t {
    OSPF_POOL_AREA,
    OSPF_POOL_RANGE,
    OSPF_POOL_HOST,
    OSPF_POOL_SUMMARY_ADDR,
    OSPF_POOL_IF,
    OSPF_POOL_IF_CFG,
    OSPF_POOL_MD5_KEY,
    OSPF_POOL_NBR,
    OSPF_POOL_NBR_CFG,
    OSPF_POOL_LSA_REQUEST,
    OSPF_POOL_RETRANSMIT,
    OSPF_POOL_DELAYED_ACK,
    OSPF_POOL_DD_SUMMARY,
    OSPF_POOL_PENDING_FLOOD,
    OSPF_POOL_LSA_SOURCE,
    OSPF_POOL_ROUTE,
    OSPF_POOL_REDIST_DEF,
    OSPF_POOL_ASBR_ROUTE,
    OSPF_POOL_COUNT  // eighteen
};

struct ospfGlobalsT {
    ospfCfgGeneralT cfg;
    utlPrintHandleT debugHandle;  // default 16
    uint32_t debugBits;         // OSPF_DEBUG_*
    uint32_t routerIdChosen;    // 1 once a valid router ID was set or chosen
    uint32_t bytesInUse;        // bytes of OSPF records in use
    uint32_t runState;          // OSPF_RUN_*
    volatile uint32_t busy;     // 1 while the task handles a packet or runs events
    volatile uint32_t pause;    // while 1 the task only yields
    utlPoolT pools[OSPF_POOL_COUNT];
};
extern ospfGlobalsT ospf_g;

// ---------------------------------------------------------------- task, tick and CPU samples

// Bits of the work word (ospfRunRequest_g), the word the main loop tests.
inline constexpr uint32_t OSPF_WORK_TICKS = 0x1;    // ticks pending
inline constexpr uint32_t OSPF_WORK_PACKETS = 0x2;  // packets queued

inline constexpr uint32_t OSPF_CPU_SAMPLE_TICKS = 32;
inline constexpr uint32_t OSPF_CPU_SAMPLES = 100;
// The task yields after this many expired events of a tick, then after every
// OSPF_EVENT_SLICE more.
inline constexpr uint32_t OSPF_EVENT_FIRST_SLICE = 7;
inline constexpr uint32_t OSPF_EVENT_SLICE = 6;

struct ospfCpuSampleT {
    uint32_t smoothed;  // the smoothed load when the sample was taken
    uint32_t raw;       // microseconds used in the sample's 32 ticks
};

struct ospfTaskT {
    uint32_t pendingTicks;       // ticks signalled, not yet applied to the event list
    uint32_t sampleCountdown;    // ticks to the next CPU sample
    uint32_t smoothed;           // smoothed load
    ospfCpuSampleT samples[OSPF_CPU_SAMPLES];
    uint32_t sampleIndex;        // where the next sample goes
    utlTimerT tickTimer;         // tick queue 0, 1 tick: ospfTick
    utlPoolT eventPool;          // the event list's events
    utlEvListEventT *events;     // the delta-sorted OSPF event list
};
extern ospfTaskT ospfTask_g;

// The task body of "OSPF_Application" (thread entry; never returns).
void ospfMainThread(uintptr_t record);
// The OSPF tick (tick queue 0 timer callback): one pending tick, the work
// word's tick bit, the timer restarted, the CPU sample countdown.
void ospfTick(uintptr_t argument);
// Yields the OSPF task to the main loop when called on it. Nothing on any
// other thread.
void ospfTaskYield();

// The command side of the pause: sets the pause flag and waits until the
// task is not busy: a command on the command task yields to the main loop
// meanwhile, one on the main loop resumes the OSPF task to its next yield;
// no wait while the boot script runs. Leave clears the flag.
void ospfPauseEnter();
void ospfPauseLeave();

// ---------------------------------------------------------------- event list

// Event codes of the OSPF event list.
inline constexpr uint32_t OSPF_EV_SINGLE_HELLO = 0;
inline constexpr uint32_t OSPF_EV_NBR_START = 1;
inline constexpr uint32_t OSPF_EV_IF_BACKUP = 2;
inline constexpr uint32_t OSPF_EV_IF_NBRCHANGE = 3;
inline constexpr uint32_t OSPF_EV_NBR_INACT = 11;
inline constexpr uint32_t OSPF_EV_HELLO_POLL = 100;
inline constexpr uint32_t OSPF_EV_HELLO = 101;
inline constexpr uint32_t OSPF_EV_HELLO_NBMA = 102;
inline constexpr uint32_t OSPF_EV_IF_WAIT = 600;
inline constexpr uint32_t OSPF_EV_RESEND_DD = 1000;
inline constexpr uint32_t OSPF_EV_RESEND_LSR = 1001;
inline constexpr uint32_t OSPF_EV_DELAYED_ACK = 1002;
inline constexpr uint32_t OSPF_EV_RETRANSMIT = 1003;
inline constexpr uint32_t OSPF_EV_LSDBTIMER = 1004;
inline constexpr uint32_t OSPF_EV_REFRESHLSA = 1005;
inline constexpr uint32_t OSPF_EV_LSAUPDATE = 1006;
inline constexpr uint32_t OSPF_EV_RUNSPF = 1007;
inline constexpr uint32_t OSPF_EV_TRAV_RTTBL = 1008;
inline constexpr uint32_t OSPF_EV_LSUPDATE = 1009;
inline constexpr uint32_t OSPF_EV_ROUTER_LSA = 1010;
inline constexpr uint32_t OSPF_EV_DEBUGTIMEOUT = 1011;
inline constexpr uint32_t OSPF_EV_REDIST_RERUN = 1013;
inline constexpr uint32_t OSPF_EV_ASBR_EXTERNALS = 1014;

// Called as callback(argument, code) when the event's delay has run down.
using ospfEventFnT = utlEvListRoutineT;

// Schedules `callback(argument, code)` `delay` OSPF ticks from now (ticks
// signalled but not yet applied are added). 1, or 0 when no event could be had.
uint32_t ospfEventAdd(uint32_t code, uint32_t delay, uintptr_t argument, ospfEventFnT callback);
// Cancels the one event with that code, argument and callback; the time since
// it was scheduled, or -1 when there was none.
int32_t ospfEventCancel(uint32_t code, uintptr_t argument, ospfEventFnT callback);
// Cancels every event with that argument.
void ospfEventCancelAll(uintptr_t argument);
// OSPF ticks until the matching event fires; 0 when none is pending.
uint32_t ospfEventTimeGet(uint32_t code, uintptr_t argument, ospfEventFnT callback);
// The name the displays print for an event code; nullptr for one shown as invalid.
const char *ospfEventName(uint32_t code);
// Calls fn(code, ticks until it fires, argument, callback, context) for each
// pending event in firing order; the number of events.
using ospfEventVisitFnT = void (*)(uint32_t code, uint32_t ticks, uintptr_t argument, ospfEventFnT callback,
                                   uintptr_t context);
uint32_t ospfEventWalk(ospfEventVisitFnT fn, uintptr_t context);

// ---------------------------------------------------------------- module operations

// The module initialiser (module table slot 0): defaults, task, queues,
// event list, timers, pools, debug handlers.
void ospfInit();
// Enables OSPF and starts it; prints its messages to `handle`. 1 on success.
uint32_t ospfEnable(utlPrintHandleT handle);
// Stops OSPF and disables it. 1 on success, 0 with a message.
uint32_t ospfDisable(utlPrintHandleT handle);
// Shuts OSPF down and starts it again. 1 on success, 0 with a message.
uint32_t ospfReset(utlPrintHandleT handle);
// ospfStop, then the debug handle and bits back to their defaults. 1 on success.
uint32_t ospfShutdown();
// Shutdown, disable, delete every configured record, configuration to the
// defaults. 1, or 0 (nothing deleted) when the shutdown fails.
uint32_t ospfPurge();
// Applies the selected fields of `newCfg`, checks and stores them, restarting
// OSPF when the router ID, state or AS external changed. 1 on success.
uint32_t ospfCfgGeneralChange(utlPrintHandleT handle, const ospfCfgGeneralT *newCfg, uint32_t changeBits);
// Copies the selected fields from `newCfg` into `current`; true when the
// router ID, state or AS external fields were selected. (The interfaces take
// a changed passive default in ospfCfgGeneralChange, once it is accepted.)
bool ospfCfgGeneralDoChange(ospfCfgGeneralT *current, const ospfCfgGeneralT *newCfg, uint32_t changeBits);
// Checks a changed record; 0 when acceptable, OSPF_CFG_REFUSED after its message.
uint32_t ospfCfgGeneralCheck(utlPrintHandleT handle, const ospfCfgGeneralT *cfg, uint32_t changeBits);
// Creates or deletes the redistribution definitions the new record implies.
void ospfRedistDefsUpdate(const ospfCfgGeneralT *newCfg);
// Takes IP's router address as the router ID when none is set.
void ospfRouterIdChoose();
// The general configuration's defaults.
void ospfCfgGeneralDefaults(ospfCfgGeneralT *cfg);
// True for a router ID that is set (neither 0 nor 255.255.255.255).
bool ospfRouterIdValid(uint32_t routerId);

// Queries.
// 1 when OSPF is enabled.
uint32_t ospfIsEnabled();
// 1 when RIP routes are imported (bit 0 of RIP exchange).
uint32_t ospfRipImport();
// 1 when OSPF routes are exported to RIP (bit 1).
uint32_t ospfRipExport();
// 1 when any neighbour is in Exchange or Loading.
uint32_t ospfExchangeInProgress();
struct ospfNbrT;
// The neighbour with that IP address; nullptr for address 0 or none.
ospfNbrT *ospfNbrFindByAddress(uint32_t address);
// Clears the new-LSA counts, area counters, interface and neighbour event
// counts, the interfaces' refusal counts and the packet counters.
void ospfCountersClear();

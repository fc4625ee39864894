// The module's start-up, defaults, purge and switch, and the clock's
// callbacks.
#include <array>

#include "cmd.h"
#include "trgint.h"
#include "utlhelp.h"
#include "utlmsg.h"

trgStateT trgState_g;

const char *const trgTypeNames_g[TRG_TYPE_COUNT] = {
    "Invalid", "Time", "Reboot", "Periodic", "Interface", "Buffer", "IP\tFilter",
    "User",    "CPU",  "Memory", "Firewall", "VRRP",      "Module",
};

namespace {

// The module's own messages, by number from 256.
constexpr std::array<const char *, TRG_MSG_ERASED - 255> messages_f = [] {
    std::array<const char *, TRG_MSG_ERASED - 255> table{};
    table[TRG_MSG_ERASED - 256] = "Trigger module configuration has been erased";
    return table;
}();

}  // namespace

void trgInit()
{
    utlMsgModuleTableSet(TRG_MODULE_ID, messages_f);
    utlCmdCustomHelpRegister(TRG_HELP_PAIR_TIME, trgTimeConvert);
    trgDefaultsSet();
    trgState_g.rebootCheckPending = 1;
}

void trgDefaultsSet()
{
    trgStateT &state = trgState_g;
    state.enabled = 0;
    state.periodicCount = 0;
    state.resourceCount = 0;
    trgCommandQueueEmpty();
    state.pollActive = 1;
    state.timeRingDone = 0;
    utlTimerInit(&state.pollTimer, UTL_TIMER_TICK_1S, trgPollTimer, 0);
    utlTimerTimeoutSet(&state.pollTimer, TRG_POLL_TICKS);
    trgTableInit();
    state.counters = {};
    state.lastActivated = 0;
}

uint32_t trgConfigErase(cmdContextT *context)
{
    trgPollStop();
    trgTriggersPurge();
    trgDefaultsSet();
    utlMsgPrint(context->handle, utlMsgCodeMake(UTL_MSG_SEVERITY_INFO, TRG_MODULE_ID, TRG_MSG_ERASED));
    return 1;
}

void trgModuleEnable()
{
    trgState_g.enabled = 1;
    trgTimeQueueBuild(0);
    trgPeriodicListBuild();
    trgResourceListBuild();
}

void trgModuleDisable()
{
    trgState_g.enabled = 0;
    trgPollStop();
}

uint32_t trgModuleEnabledGet() { return trgState_g.enabled; }

uint32_t trgLastActivatedGet() { return trgState_g.lastActivated; }

const trgCountersT *trgCountersGet() { return &trgState_g.counters; }

void trgNewDay()
{
    trgTimeQueueBuild(1);
    trgPeriodicListBuild();
    trgResourceListBuild();
    trgCountersT &counters = trgState_g.counters;
    counters.timeToday = 0;
    counters.periodicToday = 0;
    counters.resourceToday = 0;
    counters.moduleToday = 0;
}

void trgDayChange() { trgNewDay(); }

void trgTimeChange(uint32_t) { trgTimeQueueBuild(0); }

// The module's start-up, defaults, purge and switch, and the clock's
// callbacks.
#include <array>

#include "cmd.h"
#include "trgcmdint.h"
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
constexpr std::array<const char *, TRG_MSG_LAST - 255> messages_f = [] {
    std::array<const char *, TRG_MSG_LAST - 255> table{};
    table[TRG_MSG_ERASED - 256] = "Trigger module configuration has been erased";
    // The trigger commands' messages.
    table[TRG_MSG_REQUIRED - 256] = "Required parameters missing, %s is required";
    table[TRG_MSG_NOT_EXIST - 256] = "Trigger %u does not exist";
    table[TRG_MSG_ALREADY_DEFINED - 256] = "Trigger %u is already defined";
    table[TRG_MSG_INTERNAL - 256] = "Internal error: %s";
    table[TRG_MSG_DELETED - 256] = "%s successfully deleted";
    table[TRG_MSG_ADDED - 256] = "%s successfully added";
    table[TRG_MSG_ONE_TYPE - 256] = "Only one trigger type (TIME, PERIODIC, REBOOT, etc) may be specified";
    table[TRG_MSG_ACTIVATED - 256] = "Trigger %u has been activated";
    table[TRG_MSG_MODULE_NOT_ENABLED - 256] = "The trigger module is not enabled";
    table[TRG_MSG_MODULE_ALREADY_ENABLED - 256] = "The trigger module is already enabled";
    table[TRG_MSG_MODULE_ALREADY_DISABLED - 256] = "The trigger module is already disabled";
    table[TRG_MSG_MODULE_ENABLED - 256] = "The trigger module has been enabled";
    table[TRG_MSG_MODULE_DISABLED - 256] = "The trigger module has been disabled";
    table[TRG_MSG_ALREADY_ENABLED - 256] = "Trigger %u is already enabled";
    table[TRG_MSG_ALREADY_DISABLED - 256] = "Trigger %u is already disabled";
    table[TRG_MSG_UPDATED - 256] = "Trigger %u configuration updated";
    table[TRG_MSG_SCRIPTS_EXCEEDED - 256] = "Maximum number of %u scripts on trigger exceeded";
    table[TRG_MSG_TYPE_FIXED - 256] = "Trigger type cannot be changed";
    table[TRG_MSG_BAD_FILENAME - 256] = "Parameter %s must specify a single valid filename";
    table[TRG_MSG_BAD_POSITION - 256] = "Bad position number (%u) for trigger %u";
    table[TRG_MSG_NO_SETTINGS - 256] = "No settings specified";
    table[TRG_MSG_INVALID - 256] = "Invalid parameters: %s";
    table[TRG_MSG_NONE_FOUND - 256] = "No %s found";
    table[TRG_MSG_DAYS_AND_DATE - 256] = "Parameters DAYS and DATE not allowed together";
    return table;
}();

}  // namespace

void trgInit()
{
    utlMsgModuleTableSet(TRG_MODULE_ID, messages_f);
    utlCmdCustomHelpRegister(TRG_HELP_PAIR_DATE, trgDateConvert);
    utlCmdCustomHelpRegister(TRG_HELP_PAIR_DAYS, trgDaysConvert);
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

// SHOW TRIGGER STATUS and COUNTER: the module summary and the counters.
#include "trgint.h"
#include "trgshow.h"

namespace {

// Dots after the three lines of a section.
constexpr uint32_t DOTS_CONFIGURED = 15;
constexpr uint32_t DOTS_ACTIVE = 19;
constexpr uint32_t DOTS_TODAY = 10;
constexpr uint32_t RULE_WIDTH = 78;

struct tallyT {
    uint32_t triggers = 0;
    uint32_t disabled = 0;
    uint32_t time = 0;
    uint32_t reboot = 0;
    uint32_t periodic = 0;
    uint32_t interface = 0;
    uint32_t resource = 0;
    uint32_t module = 0;
    uint32_t illegal = 0;
};

tallyT tally_f()
{
    tallyT tally;
    for (uint32_t n = 1; n <= TRG_TRIGGER_MAX; ++n) {
        const trgTriggerT *record = trgState_g.table[n];
        if (record == nullptr)
            continue;
        ++tally.triggers;
        if (record->enabled == 0)
            ++tally.disabled;
        switch (record->type) {
        case TRG_TYPE_TIME:
            ++tally.time;
            break;
        case TRG_TYPE_REBOOT:
            ++tally.reboot;
            break;
        case TRG_TYPE_PERIODIC:
            ++tally.periodic;
            break;
        case TRG_TYPE_INTERFACE:
            ++tally.interface;
            break;
        case TRG_TYPE_CPU:
        case TRG_TYPE_MEMORY:
            ++tally.resource;
            break;
        case TRG_TYPE_FIREWALL:
        case TRG_TYPE_MODULE:
            ++tally.module;
            break;
        default:
            ++tally.illegal;
            break;
        }
    }
    return tally;
}

uint32_t timeQueueLength_f()
{
    uint32_t length = 0;
    for (const trgTimeEntryT *entry = trgState_g.timeQueue; entry != nullptr; entry = entry->next)
        ++length;
    return length;
}

void configured_f(utlPrintHandleT out, uint32_t count)
{
    utlPrint(out, "   Configured %r %u\r\n", '.', DOTS_CONFIGURED, count);
}
void active_f(utlPrintHandleT out, uint32_t count) { utlPrint(out, "   Active %r %u\r\n", '.', DOTS_ACTIVE, count); }
void today_f(utlPrintHandleT out, uint32_t count)
{
    utlPrint(out, "   Activated today %r %u\r\n", '.', DOTS_TODAY, count);
}

}  // namespace

void trgShowConfiguration(utlPrintHandleT out)
{
    const tallyT tally = tally_f();
    const trgStateT &state = trgState_g;
    const trgCountersT &counters = state.counters;
    utlPrint(out, "\r\n Trigger Module Configuration\r\n %r\r\n", '-', RULE_WIDTH);
    utlPrint(out, "\r\n General\r\n");
    utlPrint(out, "   Trigger Module %r %s\r\n", '.', 11u, state.enabled == 1 ? "Enabled" : "Disabled");
    utlPrint(out, "   Triggers configured ...... %u", tally.triggers);
    if (tally.disabled != 0)
        utlPrint(out, " (%u disabled)", tally.disabled);
    utlPrint(out, "\r\n");
    utlPrint(out, "   Queued Commands %r %u\r\n", '.', 10u, trgCommandQueueLength());
    utlPrint(out, "\r\n Time Triggers\r\n");
    configured_f(out, tally.time);
    active_f(out, timeQueueLength_f());
    today_f(out, counters.timeToday);
    utlPrint(out, "\r\n Periodic Triggers\r\n");
    configured_f(out, tally.periodic);
    active_f(out, state.periodicCount);
    today_f(out, counters.periodicToday);
    utlPrint(out, "\r\n Reboot Triggers\r\n");
    configured_f(out, tally.reboot);
    utlPrint(out, "\r\n Interface Triggers\r\n");
    configured_f(out, tally.interface);
    utlPrint(out, "\r\n Resource Triggers\r\n");
    configured_f(out, tally.resource);
    active_f(out, state.resourceCount);
    today_f(out, counters.resourceToday);
    utlPrint(out, "\r\n Module Triggers\r\n");
    configured_f(out, tally.module);
    today_f(out, counters.moduleToday);
    utlPrint(out, "\r\n");
    if (tally.illegal != 0)
        utlPrint(out, "WARNING: %u triggers have illegal type values\r\n\r\n\r\n", tally.illegal);
}

void trgShowCounters(utlPrintHandleT out)
{
    const trgCountersT &counters = trgState_g.counters;
    utlPrint(out, "\r\n Trigger Module Counters\r\n %r\r\n\r\n", '-', RULE_WIDTH);
    utlPrint(out, " Polls (%d sec timer) %r %u\r\n", TRG_POLL_TICKS, 2u, '.', 15u, counters.polls);
    utlPrint(out, " Idle loop entry count %r %u\r\n", '.', 14u, counters.idleLoops);
    utlPrint(out, " Time trigger checks %r %u\r\n", '.', 16u, counters.timeChecks);
    utlPrint(out, " Time trigger queue rebuilds %r %u\r\n", '.', 8u, counters.queueRebuilds);
    utlPrint(out, " Trigger activations %r %u\r\n", '.', 16u, counters.activations);
    utlPrint(out, " Time triggers activated today %r %u\r\n", '.', 6u, counters.timeToday);
    utlPrint(out, " Periodic triggers activated today .. %u\r\n", counters.periodicToday);
    utlPrint(out, " Interface triggers activated today . %u\r\n", counters.interfaceToday);
    utlPrint(out, " Resource triggers activated today .. %u\r\n", counters.resourceToday);
    utlPrint(out, " Module triggers activated today .... %u\r\n", counters.moduleToday);
    utlPrint(out, "\r\n");
}

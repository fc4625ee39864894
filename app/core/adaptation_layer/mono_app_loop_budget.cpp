// The main loop's budget: how many framework events the next pass may
// handle. Long work on the main loop (reprogramming the hardware filters)
// holds the framework messages back; a larger budget for the pass after it
// lets that pass catch up, and the pass after that is back to the default.
// A row's time budget bounds how much queued work one action takes.
#include "mono_app_main.h"
#include "sys.h"

namespace {

uint32_t budget_f = MONO_APP_EVENTS_PER_PASS;

}  // namespace

void monoAppLoopBudgetSet(uint32_t events)
{
    budget_f = events != 0 ? events : MONO_APP_EVENTS_PER_PASS;
}

uint32_t monoAppLoopBudgetTake()
{
    const uint32_t budget = budget_f;
    budget_f = MONO_APP_EVENTS_PER_PASS;
    return budget;
}

bool monoAppRowBudgetSpent(uint32_t startUs)
{
    return sysMicrosecondsGet() - startUs >= MONO_APP_ROW_BUDGET_US;
}

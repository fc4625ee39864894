// The Script module's state read by other modules, the operations tables
// its runs use, and its initialiser.
#include "scrint.h"

volatile uint32_t scrBootConfigActive_g = 0;
volatile uint32_t scrStartupConfigStarted_g = 0;
std::vector<scrScriptT *> scrRunningScripts_g;
utlTimerQueueT scrStepQueue_g{};

namespace {

// Every running script steps once every two 100 ms ticks.
constexpr uint32_t STEP_TICKS = 2;

const scrBootOpsT *bootOps_f = &scrBootOpsUnit_g;
const scrFileOpsT *fileOps_f = &scrFileOpsUnit_g;

}  // namespace

void scrBootOpsSet(const scrBootOpsT *ops)
{
    bootOps_f = ops != nullptr ? ops : &scrBootOpsUnit_g;
}

const scrBootOpsT *scrBootOpsGet()
{
    return bootOps_f;
}

void scrFileOpsSet(const scrFileOpsT *ops)
{
    fileOps_f = ops != nullptr ? ops : &scrFileOpsUnit_g;
}

const scrFileOpsT *scrFileOpsGet()
{
    return fileOps_f;
}

void scrModuleInit()
{
    while (!scrRunningScripts_g.empty())
        scrScriptStop(scrRunningScripts_g.front());
    if (scrStepQueue_g.tag == UTL_TIMER_TAG)
        utlTimerQueueDestroy(&scrStepQueue_g);
    utlTimerQueueInit(&scrStepQueue_g, UTL_TIMER_TICK_100MS, scrScriptStep, STEP_TICKS);
}

size_t scrRunningCount()
{
    return scrRunningScripts_g.size();
}

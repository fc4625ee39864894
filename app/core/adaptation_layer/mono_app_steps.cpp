// Runs Main's start-up steps and reports a failing one.
#include "mono_app_steps.h"

#include "os.h"
#include "utl_trap.h"

namespace {

constexpr char MAIN_SOURCE[] = "mono_app_main";

}  // namespace

void monoAppHalt()
{
    for (;;)
        OsTaskHalt(OsThreadCurrent());
}

void monoAppMainStepsRun(std::span<const monoAppMainStepT> steps)
{
    for (const monoAppMainStepT &step : steps) {
        if (step.run())
            continue;
        if (step.onFailure == MONO_APP_STEP_ASSERT)
            UtlAssertTrue(step.expression, "", MAIN_SOURCE, step.line);
        else if (step.onFailure == MONO_APP_STEP_HALT)
            monoAppHalt();
    }
}

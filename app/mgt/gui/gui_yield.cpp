// The time slice of long GUI work: a page or a module's GUI walk calls
// guiYieldCheck after every statement or object, and the calling thread
// hands control back to the main loop once the main loop's current pass has
// lasted more than the slice.
#include "gui.h"
#include "guiagent.h"
#include "guimain.h"
#include "mono_app_int.h"
#include "mono_app_main.h"
#include "shim_thread.h"
#include "sys.h"

uint32_t (*guiYieldClock_g)() = sysMicrosecondsGet;
void (*guiYieldWork_g)() = nullptr;

uint32_t guiYieldCheck()
{
    // Before the main loop runs there is no pass to measure and no loop to
    // yield to: a test's stand-in work runs at every check.
    if (monoAppMainLoopStarted_g == 0) {
        if (guiYieldWork_g != nullptr)
            guiYieldWork_g();
        return 1;
    }
    // The unsigned difference survives the counter's wrap.
    const uint32_t elapsed = guiYieldClock_g() - monoAppPassStartTime_g;
    if (elapsed <= GUI_YIELD_SLICE_US)
        return 1;
    if (guiOnAgent_g && guiMain_g.agentBusy == GUI_AGENT_BUSY_REQUEST) {
        ++guiPageSuspend_g.count;
        guiPageSuspend_g.time += elapsed;
    }
    if (guiYieldWork_g != nullptr)
        guiYieldWork_g();
    else
        threadYieldCurrent();
    return 1;
}

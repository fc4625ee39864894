// One pass of the main loop, and the loop itself: the work rows in their
// fixed order, at most 51 framework events (or the budget set for the
// pass), the command thread, one owed 100 ms step, and the idle sleep when
// the pass found nothing to do.
#include "mono_app_int.h"
#include "mono_app_main.h"
#include "shim_thread.h"
#include "sho.h"
#include "sys.h"
#include "utl_trap.h"
#include "vlan.h"

volatile uint32_t monoAppMainLoopStarted_g = 0;

bool monoAppMainLoopPass(const monoAppLoopT &loop)
{
    monoAppPassStartTime_g = sysMicrosecondsGet();
    for (const monoAppWorkRowT &row : loop.rows) {
        if (row.pending()) {
            // A word that holds only work waiting for a later step (the log's
            // reception opening until the 10-second word) still gets its call
            // on every pass, but asks for no pass of its own: the pass sleeps
            // until the next tick instead of spinning, and the step that lets
            // the work go runs in a pass that does not sleep, so the pass
            // after it serves the work as before.
            if (row.ready == nullptr || row.ready())
                monoAppIdleWordSet(0);
            row.action();
        }
    }
    uint32_t events = 0;
    const uint32_t budget = monoAppLoopBudgetTake();
    while (events < budget && loop.frameworkEventHandle())
        ++events;
    if (events != 0)
        monoAppIdleWordSet(0);
    if (loop.cliPending()) {
        monoAppIdleWordSet(0);
        loop.cliResume();
    }
    if (loop.tenthSecondTake()) {
        monoAppIdleWordSet(0);
        loop.tenthSecondStep();
    }
    bool slept = false;
    if (monoAppIdleWordGet() == 1)
        slept = loop.idleSleep();
    monoAppIdleWordSet(1);
    return slept;
}

void monoAppMainLoop()
{
    shoStartupComplete();
    monoAppMainLoopStarted_g = 1;
    vlanStartupInterfacesUp();
    monoAppIdleWordSet(1);
    utlDateTimeT now{};
    rtcDateTimeGet(&now);
    for (;;)
        monoAppMainLoopPass(monoAppLoop_g);
}

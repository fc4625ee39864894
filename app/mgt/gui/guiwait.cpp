// WAIT: the GUI thread waits, handing control to the main loop, until a
// command response comes back or the wait timer (tick queue 0) runs out.
// A response does not stop the timer: it runs out later and then marks the
// wait timed out, which a page reading the wait object afterwards sees.
#include "gui.h"
#include "guiagent.h"
#include "guicmdrun.h"
#include "guidebug.h"
#include "guimain.h"
#include "mono_app_main.h"
#include "shim_thread.h"

namespace {

constexpr uint8_t WAIT_FOR_RESPONSE = 1;
constexpr uint8_t WAIT_FOR_TIME = 2;
constexpr uint8_t WAIT_TIMED_OUT = 2;
// The longest wait for a response: 300 units of 100 ms.
constexpr uint32_t WAIT_RESPONSE_TICKS = 300;

// One hand-over to the main loop: FALSE when there is nobody to hand over
// to (no main loop yet and no test standing in for it, or the caller is
// Main itself), so that the wait cannot end.
bool yieldOnce_f()
{
    if (guiYieldWork_g != nullptr) {
        guiYieldWork_g();
        return true;
    }
    if (monoAppMainLoopStarted_g == 0 || !guiOnAgent_g)
        return false;
    threadYieldCurrent();
    return true;
}

void waitFor_f(uint32_t ticks)
{
    utlTimerTimeoutSet(&guiMain_g.waitTimer, ticks);
    utlTimerStart(&guiMain_g.waitTimer);
    do {
        if (!yieldOnce_f()) {
            guiDebugPrint(GUI_DEBUG_STATEMENT, "\r\nWAIT not possible: no main loop to wait on");
            return;
        }
    } while (guiMain_g.waitDone == 0);
}

}  // namespace

void guiWait(uint32_t type, uint32_t parameter, uint32_t time)
{
    if (guiMain_g.waitDone == 0)
        return;
    guiDebugPrint(GUI_DEBUG_STATEMENT, "\r\nWAIT type [%u], parameter [%u], time [%u]", type, parameter, time);
    guiMain_g.waitParameter = static_cast<uint8_t>(parameter);
    guiMain_g.waitDone = 0;
    if (parameter == WAIT_FOR_RESPONSE && guiMain_g.responseReceived == 1)
        guiMain_g.waitDone = 1;
    if (parameter == WAIT_FOR_TIME)
        waitFor_f(time);
    else if (type == 0)
        waitFor_f(WAIT_RESPONSE_TICKS);
}

void guiWaitTimeout(uintptr_t)
{
    guiMain_g.waitDone = 1;
    guiMain_g.waitResult = WAIT_TIMED_OUT;
    guiDebugPrint(GUI_DEBUG_STATEMENT, "\r\nWAIT timedout");
}

uint8_t guiWaitDoneGet() { return guiMain_g.waitDone; }

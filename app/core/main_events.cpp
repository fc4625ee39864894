// The framework message pump of the application's non-framework threads.
#include "main.h"
#include "os.h"
#include "svr_context.h"
#include "svr_event.h"

namespace {

// A pass that found nothing to do sleeps this long.
constexpr uint32_t MAIN_IDLE_US = 10 * 1000;

}  // namespace

void MainEventsServe(uint32_t maximum, void (*eachPass)())
{
    for (;;) {
        if (eachPass != nullptr)
            eachPass();
        uint32_t handledInPass = 0;
        uint32_t handled = 1;
        while (handled != 0 && handledInPass < maximum) {
            handled = 0;
            SvrNonFrameworkThreadPoll(&handled);
            if (handled != 0)
                ++handledInPass;
        }
        if (handledInPass == 0)
            OsSleepMicroseconds(MAIN_IDLE_US);
    }
}

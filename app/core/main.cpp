// The run-time start-up of the application image: reads the test settings,
// creates the task "Main" and runs it; the process's first thread then only
// waits.
#include "log.h"
#include "main.h"
#include "mono_app_main.h"
#include "mono_app_steps.h"
#include "os.h"

namespace {

constexpr uint32_t MAIN_IDLE_S = 3600;

}  // namespace

int main()
{
    MainTestHooksRead();
    MainTestFaultRead();
    // The unit reads its log from the output definitions, never the ring.
    logRingKeep(false);
    monoAppMainUnloadCallbackSet(MainUnloadCallbackGet("Main"));
    monoAppMainTaskStart();
    for (;;)
        OsSleepSeconds(MAIN_IDLE_S);
}

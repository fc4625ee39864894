// The application's threads beside Main: the interrupt-dispatch task and the
// four threads of long-running work. At this stage each joins the framework
// (no watchdog, no interrupt receive queue) and serves its framework events,
// the unload event among them.
#include <array>

#include "main.h"
#include "os.h"
#include "svr_context.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "main_threads";

namespace {

struct mainThreadT {
    const char *name;
    uint32_t priority;
    size_t stack;
};

constexpr std::array<mainThreadT, 5> MAIN_THREADS = {{
    {"interrupt", 200, 4 * 1024},
    {"CLI_Shell", 127, 64 * 1024},
    {"GUI_Agent", 127, 64 * 1024},
    {"OSPF_Application", 127, 64 * 1024},
    {"Encryption_Service", 127, 64 * 1024},
}};
constexpr uint32_t MAIN_THREAD_EVENTS_PER_PASS = 1;

void ThreadBody(uintptr_t index)
{
    UTL_ASSERT_SVR(
        SvrNonFrameworkThreadRegister(0, 0, 0, MainUnloadCallbackGet(MAIN_THREADS[index].name)));
    SvrNonFrameworkThreadInitialised();
    MainEventsServe(MAIN_THREAD_EVENTS_PER_PASS, nullptr);
}

}  // namespace

void MainThreadsStart()
{
    for (size_t index = 0; index < MAIN_THREADS.size(); ++index) {
        const mainThreadT &thread = MAIN_THREADS[index];
        osObjectT task = 0;
        UTL_ASSERT_OS(OsTaskCreate(ThreadBody, index, thread.priority, thread.stack, thread.name,
                                   &task));
        UTL_ASSERT_OS(OsTaskRun(task));
    }
}

// The run-time start-up of the application image: creates the task "Main"
// and runs it; the process's first thread then only waits.
#include "main.h"
#include "os.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "main";

namespace {

constexpr uint32_t MAIN_TASK_PRIORITY = 127;
constexpr size_t MAIN_TASK_STACK = 64 * 1024;
constexpr uint32_t MAIN_IDLE_S = 3600;

}  // namespace

int main()
{
    MainTestHooksRead();
    osObjectT task = 0;
    UTL_ASSERT_OS(OsTaskCreate(MainTaskBody, 0, MAIN_TASK_PRIORITY, MAIN_TASK_STACK,
                               MAIN_TASK_NAME, &task));
    UTL_ASSERT_OS(OsTaskRun(task));
    for (;;)
        OsSleepSeconds(MAIN_IDLE_S);
}

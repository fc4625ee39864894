// The thread-monitor AddressSpace: one framework thread "Thread_Monitor"
// carrying the "TmsService" component; the main thread then only waits.
#include "char_session.h"
#include "file_interface.h"
#include "kernel.h"
#include "os.h"
#include "sms_interface.h"
#include "svr_context.h"
#include "svr_interface.h"
#include "time_interface.h"
#include "tms_server.h"
#include "uart_interface.h"
#include "uis_interface.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "space_thread_monitor_service_init";

namespace {

constexpr uint32_t KERNEL_MONITOR_PRIORITY = 250;
constexpr uint32_t KERNEL_MONITOR_STACK = 0x1000;
constexpr uint32_t KERNEL_MONITOR_WATCHDOG_S = 0;
constexpr uint32_t KERNEL_MONITOR_QUEUE_LENGTH = 1;
constexpr uint32_t KERNEL_MONITOR_OVERFLOW_LIMIT = 0;
constexpr uint32_t KERNEL_MONITOR_POLL_US = 100 * 1000;

}  // namespace

void KernelThreadMonitorMain()
{
    UTL_ASSERT_TRUE(CharSessionInitialise());
    UTL_ASSERT_TRUE(SvrInitialise(0));
    uint32_t thread = 0;
    UTL_ASSERT_SVR(SvrThreadCreate(KERNEL_THREAD_MONITOR_ENTRY, KERNEL_MONITOR_PRIORITY,
                                   KERNEL_MONITOR_STACK, KERNEL_MONITOR_WATCHDOG_S,
                                   KERNEL_MONITOR_QUEUE_LENGTH, KERNEL_MONITOR_OVERFLOW_LIMIT,
                                   &thread));
    svrHandleT component = 0;
    UTL_ASSERT_SVR(SvrComponentCreateV2(thread, TMS_COMPONENT_NAME, TMS_COMPONENT_VERSION,
                                        TmsGetRequiredInterface(), &component));
    SvrIfaceInitialise();
    // The clients the monitor calls, in their fixed order; each waits until
    // the kernel has created its service. The exception records carry the
    // local time of the kernel's time service; the start-up check waits for
    // the unit information's phase and then registers with the software
    // manager.
    FileInterfaceInitialise();
    UTL_ASSERT_TRUE(TimeInitialise() == TIME_SUCCESS);
    SmsInterfaceInitialise();
    UisInterfaceInitialise();
    UTL_ASSERT_TRUE(UartApiAuxInitialise() == UART_STATUS_SUCCESS);
    UTL_ASSERT_SVR(SvrStartThreads());
    // The main thread prints the start-up line on the console port.
    UTL_ASSERT_SVR(SvrThreadAdopt(SVR_THREAD_KIND_NON_FRAMEWORK));

    // The line goes out at the first look that finds the start-up
    // complete: the monitor looks every 100 ms, and until its line is out
    // also as soon as a start-up count moves, which is when it can become
    // complete.
    BOOL reported = FALSE;
    for (;;) {
        svrStartupCountsT counts{};
        SvrStartupCountsGet(&counts);
        KernelStartupCompleteCheck(&reported);
        if (reported)
            OsSleepMicroseconds(KERNEL_MONITOR_POLL_US);
        else
            SvrStartupChangeWait(&counts, KERNEL_MONITOR_POLL_US);
    }
}

// The task "Main": framework start-up of the application AddressSpace and
// its client libraries, the application threads, and the framework message
// pump of the main loop.
#include "char_session.h"
#include "event_interface.h"
#include "file_interface.h"
#include "main.h"
#include "os.h"
#include "sms_interface.h"
#include "svr_context.h"
#include "svr_interface.h"
#include "time_interface.h"
#include "tms_api.h"
#include "uart_interface.h"
#include "utlprint.h"
#include "utl_trap.h"

static constexpr char utlSourceName_f[] = "main";

namespace {

// Main and the five threads MainThreadsStart creates.
constexpr uint32_t MAIN_THREAD_COUNT = 6;
constexpr uint32_t MAIN_WATCHDOG_S = 300;
constexpr uint32_t MAIN_QUEUE_LENGTH = 512;
constexpr uint32_t MAIN_OVERFLOW_LIMIT = 10;
// The most framework messages one pass of the main loop takes.
constexpr uint32_t MAIN_MESSAGES_PER_PASS = 51;
constexpr uint32_t MAIN_CONSOLE_PORT = 0;
constexpr uint32_t MAIN_CONSOLE_MODE = 0;

BOOL startupReported_f = FALSE;

// One line on the console the first time the whole unit has started.
void StartupCompleteReport()
{
    if (startupReported_f || !SvrStartupComplete())
        return;
    startupReported_f = TRUE;
    charSessionT session{};
    if (CharSessionOpenUart(MAIN_CONSOLE_PORT, MAIN_CONSOLE_MODE, &session) !=
        CHAR_SESSION_STATUS_SUCCESS)
        return;
    CharSessionPrintfDirect(&session, "Quillon: start-up complete\r\n");
    CharSessionClose(&session);
}

}  // namespace

void MainTaskBody(uintptr_t)
{
    UTL_ASSERT_TRUE(CharSessionInitialise());
    UTL_ASSERT_TRUE(SvrInitialise(MAIN_THREAD_COUNT));
    SvrIfaceInitialise();
    UTL_ASSERT_TRUE(TmsApiAuxInitialise());
    UTL_ASSERT_TRUE(SmsInterfaceInitialise());
    // The clients of the kernel's services on the application's boot path.
    UTL_ASSERT_TRUE(UartApiAuxInitialise() == UART_STATUS_SUCCESS);
    UTL_ASSERT_TRUE(EventApiAuxInitialise());
    UTL_ASSERT_TRUE(TimeInitialise() == TIME_SUCCESS);
    UTL_ASSERT_TRUE(FileInterfaceInitialise());
    CharSessionPrintRoutineSet(utlPrintV);
    UTL_ASSERT_SVR(SvrNonFrameworkThreadRegister(MAIN_WATCHDOG_S, MAIN_QUEUE_LENGTH,
                                                 MAIN_OVERFLOW_LIMIT,
                                                 MainUnloadCallbackGet(MAIN_TASK_NAME)));
    MainThreadsStart();
    SvrNonFrameworkThreadInitialised();
    MainEventsServe(MAIN_MESSAGES_PER_PASS, StartupCompleteReport);
}

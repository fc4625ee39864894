// The unload callback a test can give one of the application's threads.
// QUILLON_TEST_UNLOAD_THREAD=<thread name>, read once when the image starts,
// makes that thread register with a callback that reports its unload on the
// console before and after a short pause, so a test can see the callback
// finish before the thread's ready report lets the unit restart. Without the
// variable no thread has an unload callback.
#include <cstdlib>

#include "char_session.h"
#include "main.h"
#include "os.h"
#include "tcp.h"
#include "utl_string.h"

namespace {

constexpr char MAIN_TEST_UNLOAD_VARIABLE[] = "QUILLON_TEST_UNLOAD_THREAD";
constexpr uint32_t MAIN_TEST_UNLOAD_PAUSE_US = 500 * 1000;
constexpr uint32_t MAIN_CONSOLE_PORT = 0;
constexpr uint32_t MAIN_CONSOLE_MODE = 0;

// The thread named by the variable; empty when it is not set.
char testUnloadThread_f[OS_TASK_NAME_MAX + 1] = "";

void UnloadPrint(const char *step)
{
    char name[OS_TASK_NAME_MAX + 1] = "";
    OsTaskNameGet(OsThreadCurrent(), name, sizeof name);
    charSessionT session{};
    if (CharSessionOpenUart(MAIN_CONSOLE_PORT, MAIN_CONSOLE_MODE, &session) !=
        CHAR_SESSION_STATUS_SUCCESS)
        return;
    CharSessionPrintfDirect(&session, "Quillon: %s unload callback %s\r\n", name, step);
    CharSessionClose(&session);
}

void TestUnloadCallback()
{
    UnloadPrint("started");
    OsSleepMicroseconds(MAIN_TEST_UNLOAD_PAUSE_US);
    UnloadPrint("finished");
}

}  // namespace

void MainTestHooksRead()
{
    const char *thread = std::getenv(MAIN_TEST_UNLOAD_VARIABLE);
    if (thread != nullptr)
        UtlStringCopyBounded(testUnloadThread_f, thread, OS_TASK_NAME_MAX);
    // TCP's echo service for tests opens when TCP initialises.
    tcpEchoConfigure(std::getenv(TCP_ECHO_VARIABLE));
    tcpEchoClientConfigure(std::getenv(TCP_SSL_CLIENT_VARIABLE));
}

svrUnloadCallbackT MainUnloadCallbackGet(const char *threadName)
{
    if (testUnloadThread_f[0] == '\0' || !UtlStringCaseEqual(threadName, testUnloadThread_f))
        return nullptr;
    return TestUnloadCallback;
}

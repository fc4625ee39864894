// Character sessions in a process that plays the kernel: the UART service
// and the event server run on framework threads of their own, the main
// thread is a non-framework thread. Each test runs in a process of its own,
// as the kernel image ("system") or as the application.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "board_model.h"
#include "char_session.h"
#include "event_interface.h"
#include "event_server.h"
#include "stderr_capture.h"
#include "svr_addrspace.h"
#include "svr_context.h"
#include "svr_event.h"
#include "svr_interface.h"
#include "test_addrspace.h"
#include "test_uart_ports.h"
#include "test_unit.h"
#include "uart_interface.h"
#include "uart_server.h"
#include "utl_trap.h"

namespace {

using namespace std::chrono_literals;

std::filesystem::path boardDirectory_f;

uint32_t PortZeroBytesSent()
{
    uint32_t received = 0, sent = 0, overrun = 0, parity = 0, framing = 0;
    EXPECT_EQ(UartIfaceCountersGet(0, &received, &sent, &overrun, &parity, &framing),
              UART_STATUS_SUCCESS);
    return sent;
}

// The unit's surroundings and its services, up to the start of the threads:
// the start-up semaphores (the application's part), a board directory
// without the diagnostic console,
// standard input from a pipe, and the character sessions.
void ServicesCreate()
{
    char pattern[] = "/tmp/quillon-chars-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    boardDirectory_f = pattern;
    std::filesystem::create_directory(boardDirectory_f / "flash");
    std::ofstream(boardDirectory_f / "flash" / "no_diag_console.txt") << "\n";
    setenv("QUILLON_BOARD_DIR", pattern, 1);
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(dup2(input[0], STDIN_FILENO), STDIN_FILENO);
    // The kernel image publishes the start-up semaphores itself.
    if (!SvrAddressSpaceInSystemImage()) {
        ASSERT_TRUE(TestStartupSemaphoresPublish());
        ASSERT_TRUE(TestUartBootloaderSemaphorePublish());
    }
    TestExitAtProcessEnd([] {
        std::error_code error;
        std::filesystem::remove_all(boardDirectory_f, error);
    });
    ASSERT_TRUE(SvrInitialise(1));
    SvrIfaceInitialise();
    // The board the kernel's initialisation hook would have set up: the
    // boot-loader console writes through its DUART.
    const boardModelConfigT board{8};
    ASSERT_TRUE(BoardModelInitialise(&board));
    ASSERT_TRUE(TestUartUnitInformationCreate());
    ASSERT_EQ(UartServiceCreate(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(EventServerCreate(), SVR_STATUS_SUCCESS);
    ASSERT_TRUE(CharSessionInitialise());
}

// Starts the threads; the main thread joins with a receive queue and the
// clients are set up.
void ServicesStart()
{
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 8, 0, nullptr), SVR_STATUS_SUCCESS);
    SvrNonFrameworkThreadInitialised();
    ASSERT_EQ(UartApiAuxInitialise(), UART_STATUS_SUCCESS);
    ASSERT_TRUE(EventApiAuxInitialise());
    ASSERT_TRUE(TestUartPortsAdd());
    ASSERT_EQ(UartIfaceServiceWait(), UART_STATUS_SUCCESS);
}

TEST(CharSession, PrintfDirectBeforeInitialiseAnswersZeroAndPrintsNothing)
{
    StderrCapture console;
    charSessionT session{0, CHAR_SESSION_TYPE_UART};
    EXPECT_EQ(CharSessionPrintfDirect(&session, "%s", "lost"), 0u);
    EXPECT_EQ(CharSessionPrintfDefault("%s", "lost"), 0u);
    EXPECT_EQ(console.Text(), "");
}

// Outside the system image the shared console is refused, whatever the
// text; so is taking the boot-loader UART over.
TEST(CharSession, StartupSessionOfTheApplicationAnswersEight)
{
    StderrCapture console;
    ASSERT_TRUE(CharSessionInitialise());
    charSessionT session{};
    EXPECT_EQ(CharSessionOpenStartup(&session), CHAR_SESSION_STATUS_SUCCESS);
    EXPECT_EQ(session.type, CHAR_SESSION_TYPE_STARTUP);
    for (const char *text : {"a", "twelve chars", ""})
        EXPECT_EQ(CharSessionWrite(&session, TRUE, text), CHAR_SESSION_STATUS_NOT_SYSTEM_IMAGE);
    EXPECT_EQ(CharSessionPrintfDirect(&session, "%u", 12345678u), CHAR_SESSION_STATUS_NOT_SYSTEM_IMAGE);
    charSessionT report{};
    EXPECT_EQ(CharSessionOpenReport(&report), CHAR_SESSION_STATUS_NOT_SYSTEM_IMAGE);
    EXPECT_EQ(console.Text(), "");
}

// In the kernel the shared console is written to the device directly until
// the UART service owns port 0, then through port 0; a report takes the
// device over again and is written directly.
TEST(CharSession, KernelConsoleDirectThenPortZeroThenTakenOverByAReport)
{
    TestAddressSpaceSet("system", TRUE, FALSE);
    StderrCapture console;
    ServicesCreate();
    charSessionT startup{};
    ASSERT_EQ(CharSessionOpenStartup(&startup), CHAR_SESSION_STATUS_SUCCESS);
    EXPECT_EQ(CharSessionPrintfDirect(&startup, "early %s\r\n", "line"), 12u);
    EXPECT_TRUE(console.WaitFor("early line\r\n"));

    ServicesStart();
    const uint32_t before = PortZeroBytesSent();
    EXPECT_EQ(CharSessionWrite(&startup, TRUE, "late line\r\n"), 11u);
    EXPECT_TRUE(console.WaitFor("late line\r\n"));
    EXPECT_EQ(PortZeroBytesSent(), before + 11);

    charSessionT report{};
    ASSERT_EQ(CharSessionOpenReport(&report), CHAR_SESSION_STATUS_SUCCESS);
    EXPECT_EQ(report.type, CHAR_SESSION_TYPE_REPORT);
    EXPECT_EQ(CharSessionWrite(&report, TRUE, "report line\r\n"), 13u);
    EXPECT_TRUE(console.WaitFor("report line\r\n"));
    EXPECT_EQ(CharSessionClose(&report), CHAR_SESSION_STATUS_FAILURE);
    EXPECT_EQ(report.port, -1);
    EXPECT_EQ(report.type, CHAR_SESSION_TYPE_CLOSED);
}

std::vector<eventDataT> events_f;

void EventSeen(svrHandleT, const eventDataT *event) { events_f.push_back(*event); }

TEST(CharSession, VprintfSendsDiagnosticEventsOfAtMost255Characters)
{
    ServicesCreate();
    ServicesStart();
    svrHandleT registration = 0;
    ASSERT_TRUE(EventApiNotifyDiagnosticsEnable(EventSeen, &registration));
    std::string text;
    for (int i = 0; i < 600; ++i)
        text.push_back(static_cast<char>('a' + i % 26));
    EXPECT_EQ(CharSessionPrintfEvent("%s", text.c_str()), 600u);
    ASSERT_TRUE(TestPollUntil([] { return events_f.size() >= 3; }));
    std::this_thread::sleep_for(50ms);
    TestPollUntil([] { return false; }, 50ms);
    ASSERT_EQ(events_f.size(), 3u);
    std::string joined;
    const size_t lengths[] = {255, 255, 90};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(events_f[i].type, EVENT_TYPE_DIAGNOSTIC);
        EXPECT_EQ(std::strlen(events_f[i].text), lengths[i]);
        EXPECT_EQ(events_f[i].firstValue, 0u);
        EXPECT_EQ(events_f[i].secondValue, 0u);
        EXPECT_NE(std::string(events_f[i].file).find("char_session"), std::string::npos);
        joined += events_f[i].text;
    }
    EXPECT_EQ(joined, text);
}

// In the kernel image the events name the kernel build's source file, with
// one line for a text sent whole and another for one sent in pieces.
TEST(CharSession, KernelPrintEventsCarryTheKernelSourceAndLines)
{
    TestAddressSpaceSet("system", TRUE, FALSE);
    ServicesCreate();
    ServicesStart();
    svrHandleT registration = 0;
    ASSERT_TRUE(EventApiNotifyDiagnosticsEnable(EventSeen, &registration));
    constexpr char kernelSource[] =
        "system_operating\\framework\\utilities\\char_session\\char_session_printf";
    const struct {
        uint32_t length;
        std::vector<size_t> pieces;
        uint32_t line;
    } cases[] = {{600, {255, 255, 90}, 458}, {255, {255}, 441}, {0, {0}, 441}};
    for (const auto &c : cases) {
        events_f.clear();
        const std::string text(c.length, 'k');
        EXPECT_EQ(CharSessionPrintfDefault("%s", text.c_str()), c.length);
        ASSERT_TRUE(TestPollUntil([&c] { return events_f.size() >= c.pieces.size(); }));
        EXPECT_FALSE(TestPollUntil([&c] { return events_f.size() > c.pieces.size(); }, 100ms));
        ASSERT_EQ(events_f.size(), c.pieces.size()) << c.length;
        for (size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(std::strlen(events_f[i].text), c.pieces[i]) << c.length;
            EXPECT_EQ(events_f[i].line, c.line) << c.length;
            EXPECT_STREQ(events_f[i].file, kernelSource);
        }
    }
}

// The application's report of a recoverable trap goes to serial port 0
// through the UART service.
TEST(CharSession, RecoverableTrapReportOfTheApplicationGoesThroughPortZero)
{
    StderrCapture console;
    ServicesCreate();
    ServicesStart();
    const uint32_t before = PortZeroBytesSent();
    UtlTrapRecoverableDisplaySet(1);
    std::thread([] {
        SvrThreadAdopt(SVR_THREAD_KIND_NON_FRAMEWORK);
        UtlTrapRecoverable(UTL_TRAP_RECOVERABLE_FRAMEWORK_DATA);
    }).detach();
    ASSERT_TRUE(console.WaitFor("!line: "));
    EXPECT_TRUE(console.WaitFor("!Recoverable Trap: "));
    EXPECT_TRUE(TestPollUntil([before] { return PortZeroBytesSent() > before + 40; }));
}

TEST(CharSession, ForwardersRefuseSessionsOfOtherTypes)
{
    ASSERT_TRUE(CharSessionInitialise());
    charSessionT startup{0, CHAR_SESSION_TYPE_STARTUP};
    uint32_t count = 7;
    EXPECT_EQ(CharSessionInputFlush(&startup), CHAR_SESSION_STATUS_FAILURE);
    EXPECT_EQ(CharSessionOutputQueueGet(&startup, &count), CHAR_SESSION_STATUS_FAILURE);
    EXPECT_EQ(count, 7u);
    svrHandleT registration = 0;
    EXPECT_EQ(CharSessionRxNotifyRegister(&startup, nullptr, &registration, nullptr),
              CHAR_SESSION_STATUS_FAILURE);
    EXPECT_EQ(CharSessionHandleNotifyRegister(&startup, nullptr, &registration, nullptr),
              CHAR_SESSION_STATUS_SUCCESS);
}

}  // namespace

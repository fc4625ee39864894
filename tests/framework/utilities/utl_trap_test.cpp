#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "char_session.h"
#include "os.h"
#include "stderr_capture.h"
#include "test_exception.h"
#include "utl_trap.h"

namespace {

// A trap that halts must not take the test's own thread with it.
void RunDetached(void (*body)())
{
    std::thread(body).detach();
}

}  // namespace

TEST(UtlTrap, FatalWithDisplayOffRaisesTheExceptionWithItsRecord)
{
    OsExceptionHistoryClear();
    RunDetached([] { UtlTrap(UTL_TRAP_SERVER_CONNECTION_LOST); });
    osExceptionT exception{};
    ASSERT_TRUE(WaitForException(0x20008, &exception));
    EXPECT_EQ(exception.record.kind, 1u);
    EXPECT_EQ(exception.record.textLength, std::strlen(utlTrapSourcePath_g) + 1);
    EXPECT_EQ(exception.record.text, utlTrapSourcePath_g);
    EXPECT_GT(exception.record.line, 0u);
}

TEST(UtlTrap, RecoverableWithDisplayOffRaisesAndReturns)
{
    OsExceptionHistoryClear();
    UtlTrapRecoverable(3);
    const auto history = ExceptionHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].code, 0x28003u);
}

TEST(UtlTrap, RecoverableWithDisplayOnPrintsTheReportAndHalts)
{
    ASSERT_TRUE(CharSessionInitialise());
    UtlTrapRecoverableDisplaySet(1);
    OsExceptionHistoryClear();
    StderrCapture capture;
    static std::atomic<bool> resumed{false};
    RunDetached([] {
        UtlTrapRecoverable(3);
        resumed = true;
    });
    ASSERT_TRUE(capture.WaitFor("!line: "));
    UtlTrapRecoverableDisplaySet(0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string text = capture.Text();
    const std::string expectedHead = std::string("\r\n!Recoverable Trap: (unrecognised trap),\r\n"
                                                 "!process partition: Quillon\r\n!file: ") +
                                     utlTrapSourcePath_g + ",\r\n!line: ";
    EXPECT_EQ(text.rfind(expectedHead, 0), 0u) << text;
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    EXPECT_FALSE(resumed);
    EXPECT_TRUE(ExceptionHistory().empty());
}

TEST(UtlTrap, NamesOfUnknownCodes)
{
    EXPECT_STREQ(UtlTrapNameGet(0), "(unrecognised trap)");
    EXPECT_STREQ(UtlTrapNameGet(13), "(unrecognised trap)");
    EXPECT_STREQ(UtlTrapNameGet(8), "UTL_TRAP_SERVER_CONNECTION_LOST");
    EXPECT_STREQ(UtlTrapRecoverableNameGet(2), "UTL_TRAP_INTERRUPT_QUEUE_OVERFLOW");
    EXPECT_STREQ(UtlTrapRecoverableNameGet(3), "(unrecognised trap)");
}

TEST(UtlAssert, FrameworkStatusReportThenFatalTrapThree)
{
    ASSERT_TRUE(CharSessionInitialise());
    OsExceptionHistoryClear();
    StderrCapture capture;
    RunDetached([] { UtlAssertSvrStatus("MsgSend( handle )", 36, "svr_communication", 812); });
    ASSERT_TRUE(WaitForException(0x20003));
    EXPECT_EQ(capture.Text(), "\r\n!Assertion failed: \"MsgSend( handle )\"\r\n"
                              "!returned: 36 = SVR_STATUS_OS_ERROR\r\n"
                              "!file svr_communication line 812\r\n");
}

TEST(UtlAssert, FalseConditionAndMessageForms)
{
    ASSERT_TRUE(CharSessionInitialise());
    OsExceptionHistoryClear();
    StderrCapture capture;
    RunDetached([] { UtlAssertTrue("count < 3", "", "svr_init", 7); });
    ASSERT_TRUE(WaitForException(0x20003));
    RunDetached([] { UtlAssertTrue("x", "Overflow adding two osTimeTs", "svr_timer", 9); });
    ASSERT_TRUE(capture.WaitFor("svr_timer line 9\r\n"));
    EXPECT_EQ(capture.Text(), "\r\n!Assertion failed: \"count < 3\" is false\r\n!file svr_init line 7\r\n"
                              "\r\n!Assertion failed: Overflow adding two osTimeTs\r\n"
                              "!file svr_timer line 9\r\n");
}

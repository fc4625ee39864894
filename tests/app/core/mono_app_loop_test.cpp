#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "char_session.h"
#include "mono.h"
#include "mono_app_main.h"
#include "mono_app_steps.h"
#include "os.h"
#include "shim_thread.h"
#include "stderr_capture.h"
#include "test_exception.h"

namespace {

using namespace std::chrono_literals;

// What the recorded pass ran, in order: "row N", "event", "cli", "tenth", "sleep".
std::vector<std::string> ran_f;
std::array<bool, 19> rowSet_f{};
uint32_t eventsWaiting_f = 0;
bool cliSet_f = false;
uint32_t tenthOwed_f = 0;

template <size_t N>
constexpr monoAppWorkRowT RecordingRow()
{
    return {[] { return rowSet_f[N]; }, [] { ran_f.push_back("row " + std::to_string(N)); }};
}

template <size_t... N>
constexpr std::array<monoAppWorkRowT, sizeof...(N)> RecordingRows(std::index_sequence<N...>)
{
    return {RecordingRow<N>()...};
}

constexpr auto rows_f = RecordingRows(std::make_index_sequence<19>());

const monoAppLoopT recorder_f = {
    rows_f,
    [] {
        if (eventsWaiting_f == 0)
            return false;
        --eventsWaiting_f;
        ran_f.push_back("event");
        return true;
    },
    [] { return cliSet_f; },
    [] { ran_f.push_back("cli"); },
    [] {
        if (tenthOwed_f == 0)
            return false;
        --tenthOwed_f;
        return true;
    },
    [] { ran_f.push_back("tenth"); },
    [] {
        ran_f.push_back("sleep");
        return true;
    },
};

class MonoAppLoopPass : public ::testing::Test {
protected:
    void SetUp() override
    {
        ran_f.clear();
        rowSet_f.fill(false);
        eventsWaiting_f = 0;
        cliSet_f = false;
        tenthOwed_f = 0;
        monoAppIdleWordSet(1);
    }
};

}  // namespace

TEST_F(MonoAppLoopPass, EveryWordSetRunsRowsThenEventsThenCliThenOneTenthStepWithoutSleeping)
{
    rowSet_f.fill(true);
    eventsWaiting_f = 2;
    cliSet_f = true;
    tenthOwed_f = 1;
    EXPECT_FALSE(monoAppMainLoopPass(recorder_f));
    std::vector<std::string> expected;
    for (int row = 0; row < 19; ++row)
        expected.push_back("row " + std::to_string(row));
    expected.insert(expected.end(), {"event", "event", "cli", "tenth"});
    EXPECT_EQ(ran_f, expected);
    EXPECT_EQ(monoAppIdleWordGet(), 1u) << "the next pass starts idle";
}

TEST_F(MonoAppLoopPass, FrameworkEventsAreTakenFiftyOneAPass)
{
    eventsWaiting_f = 60;
    EXPECT_FALSE(monoAppMainLoopPass(recorder_f));
    EXPECT_EQ(eventsWaiting_f, 9u);
    EXPECT_FALSE(monoAppMainLoopPass(recorder_f));
    EXPECT_EQ(eventsWaiting_f, 0u);
    ran_f.clear();
    EXPECT_TRUE(monoAppMainLoopPass(recorder_f)) << "nothing left: the pass sleeps";
    EXPECT_EQ(ran_f, std::vector<std::string>{"sleep"});
}

TEST_F(MonoAppLoopPass, ABudgetLetsTheNextPassTakeMoreEventsAndThenLapses)
{
    eventsWaiting_f = 20000;
    monoAppLoopBudgetSet(15000);
    monoAppMainLoopPass(recorder_f);
    EXPECT_EQ(eventsWaiting_f, 5000u);
    monoAppMainLoopPass(recorder_f);
    EXPECT_EQ(eventsWaiting_f, 5000u - MONO_APP_EVENTS_PER_PASS);
}

TEST_F(MonoAppLoopPass, OwedTenthStepsRunOneAPassAndNoneOfThosePassesSleeps)
{
    tenthOwed_f = 3;
    for (int pass = 0; pass < 3; ++pass) {
        ran_f.clear();
        EXPECT_FALSE(monoAppMainLoopPass(recorder_f)) << pass;
        EXPECT_EQ(ran_f, std::vector<std::string>{"tenth"}) << pass;
    }
    ran_f.clear();
    EXPECT_TRUE(monoAppMainLoopPass(recorder_f));
}

TEST_F(MonoAppLoopPass, WordSetWhileMainSleepsIsServedInTheNextPass)
{
    ASSERT_EQ(monoAppMainTaskSet(), TRUE);
    static std::atomic<uint32_t> word{0};
    static std::atomic<uint32_t> served{0};
    static constexpr std::array<monoAppWorkRowT, 1> rows = {{
        {[] { return word.load() != 0; },
         [] {
             word = 0;
             ++served;
         }},
    }};
    monoAppLoopT loop = recorder_f;
    loop.rows = rows;
    loop.idleSleep = [] { return monoAppIdleWait() != FALSE; };
    // A producer on another task sets the word under the lock and wakes Main,
    // as an interrupt handler does, once Main is asleep.
    std::thread producer([] {
        while (monoAppWaitingWordGet() == 0)
            std::this_thread::sleep_for(1ms);
        monoAppIntLock();
        word = 1;
        monoAppIdleWake();
        monoAppIntUnlock();
    });
    EXPECT_TRUE(monoAppMainLoopPass(loop)) << "an idle pass sleeps";
    producer.join();
    EXPECT_EQ(served.load(), 0u);
    EXPECT_FALSE(monoAppMainLoopPass(loop));
    EXPECT_EQ(served.load(), 1u);
}

TEST(MonoAppMainSteps, MainInitialisesInItsFixedOrder)
{
    std::vector<std::string> names;
    for (const monoAppMainStepT &step : monoAppMainSteps_g)
        names.emplace_back(step.expression);
    const std::vector<std::string> expected = {
        "SvrInterfaceListInitialise",
        "SvrInitialise( 4 )",
        "CharSessionInitialise()",
        "TmsApiAuxInitialise()",
        "UisInterfaceInitialise()",
        "UisTestInitialise()",
        "SmsInterfaceInitialise()",
        "FileInterfaceInitialise()",
        "I2cApiAuxInitialise() == I2C_STATUS_SUCCESS",
        "RegisterDriverInitialise()",
        "EventApiAuxInitialise()",
        "SvrNonFrameworkThreadRegister( 300, 512, 10 )",
        "PciDeviceChannelsOpen()",
        "TimeInterfaceInitialise()",
        "UisReadyWait( 3 )",
        "regions pci, ccsrbar, pld_registers",
        "monoAppInterruptTaskStart()",
        "fileStkInitialise()",
        "monoAppSwitchKitStart()",
    };
    EXPECT_EQ(names, expected);
}

TEST(MonoAppMainSteps, FailingStepAssertsWithItsExpressionAndLineOrHalts)
{
    ASSERT_TRUE(CharSessionInitialise());
    OsExceptionHistoryClear();
    StderrCapture capture;
    static std::atomic<bool> after{false};
    static constexpr monoAppMainStepT failing[] = {
        {"SvrInitialise( 3 )", 370, MONO_APP_STEP_ASSERT, [] { return false; }},
        {"next", 0, MONO_APP_STEP_NONE,
         [] {
             after = true;
             return true;
         }},
    };
    std::thread([] { monoAppMainStepsRun(failing); }).detach();
    ASSERT_TRUE(WaitForException(0x20003));
    ASSERT_TRUE(capture.WaitFor("line 370\r\n"));
    EXPECT_NE(capture.Text().find("!Assertion failed: \"SvrInitialise( 3 )\" is false\r\n"
                                  "!file mono_app_main line 370\r\n"),
              std::string::npos)
        << capture.Text();
    EXPECT_FALSE(after.load());

    static std::atomic<bool> halted{true};
    static constexpr monoAppMainStepT halting[] = {
        {"PciDeviceChannelsOpen()", 0, MONO_APP_STEP_HALT, [] { return false; }},
    };
    std::thread([] {
        monoAppMainStepsRun(halting);
        halted = false;
    }).detach();
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(halted.load());
}

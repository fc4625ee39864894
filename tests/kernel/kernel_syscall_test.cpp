// The kernel's system-call handler: its request table, called directly and
// through the unit's system-call hook, over the board's watchdog registers.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <unistd.h>

#include "board_model.h"
#include "board_page.h"
#include "board_services.h"
#include "kernel_syscall.h"
#include "os.h"
#include "test_exception.h"
#include "utl_trap.h"

namespace {

using namespace std::chrono_literals;

// Reset control 0b10 and the interrupt enable, as the watchdog start sets them.
constexpr uint32_t WATCHDOG_ENABLED = 0x28000000;
// The selector and period chosen for 30000 ms at PLL ratio 8 (a time base
// of 33,333,000 Hz): 2^30 ticks.
constexpr uint32_t SELECTOR_30000_MS = 34;
constexpr uint32_t PERIOD_30000_MS = 32210;

osErrorT Call(uint32_t request, uint32_t *argument = nullptr)
{
    osErrorT status = 77;
    EXPECT_EQ(KernelSystemCallHandler(OsAddressSpaceUniqueIdGet(), request, &status, argument,
                                      nullptr),
              Success);
    return status;
}

class KernelSystemCall : public ::testing::Test {
protected:
    void SetUp() override
    {
        const boardModelConfigT config{8};
        ASSERT_TRUE(BoardModelInitialise(&config));
        BoardSprWrite(BOARD_SPR_TCR, 0);
    }
    uint32_t Tcr() const { return BoardSprRead(BOARD_SPR_TCR); }
    uint32_t Clears() const { return BoardPageAttach()->clears.load(); }
};

}  // namespace

TEST_F(KernelSystemCall, WatchdogRequestsAndNoOperation)
{
    // Before the watchdog is started a period set is refused and changes nothing.
    uint32_t period = 1000;
    EXPECT_EQ(Call(SYSTEM_CALL_HW_WATCHDOG_PERIOD_SET, &period), Failure);
    EXPECT_EQ(Tcr(), 0u);
    EXPECT_EQ(Call(SYSTEM_CALL_HW_WATCHDOG_INITIALISE), IllegalParameter);
    EXPECT_EQ(Tcr(), 0u);

    uint32_t clears = Clears();
    period = 30000;
    EXPECT_EQ(Call(SYSTEM_CALL_HW_WATCHDOG_INITIALISE, &period), Success);
    EXPECT_EQ(period, PERIOD_30000_MS);
    EXPECT_EQ(Tcr() & WATCHDOG_ENABLED, WATCHDOG_ENABLED);
    EXPECT_EQ(BoardWatchdogSelectorOf(Tcr()), SELECTOR_30000_MS);
    EXPECT_EQ(Clears(), clears + 1) << "the start clears the watchdog once";

    clears = Clears();
    EXPECT_EQ(Call(SYSTEM_CALL_HW_WATCHDOG_TICKLE), Success);
    EXPECT_EQ(Clears(), clears + 1);

    period = 60000;
    EXPECT_EQ(Call(SYSTEM_CALL_HW_WATCHDOG_PERIOD_SET, &period), Success);
    EXPECT_EQ(period, 64421u);
    EXPECT_EQ(BoardWatchdogSelectorOf(Tcr()), SELECTOR_30000_MS - 1);
    EXPECT_EQ(Call(SYSTEM_CALL_HW_WATCHDOG_PERIOD_SET), IllegalParameter);

    // No operation: success, with or without words, and nothing changes.
    const uint32_t tcr = Tcr();
    const uint32_t tsr = BoardSprRead(BOARD_SPR_TSR);
    clears = Clears();
    uint32_t word = 1;
    EXPECT_EQ(Call(SYSTEM_CALL_NO_OPERATION), Success);
    EXPECT_EQ(Call(SYSTEM_CALL_NO_OPERATION, &word), Success);
    EXPECT_EQ(word, 1u);
    EXPECT_EQ(Tcr(), tcr);
    EXPECT_EQ(BoardSprRead(BOARD_SPR_TSR), tsr);
    EXPECT_EQ(Clears(), clears);
}

TEST_F(KernelSystemCall, UnknownRequestsAreUnreachable)
{
    for (uint32_t request : {0u, 6u}) {
        OsExceptionHistoryClear();
        std::thread([request] {
            osErrorT status = Success;
            KernelSystemCallHandler(OsAddressSpaceUniqueIdGet(), request, &status, nullptr,
                                    nullptr);
        }).detach();
        EXPECT_TRUE(WaitForException(OS_EXCEPTION_FATAL | UTL_TRAP_UNREACHABLE_CODE)) << request;
    }
}

TEST_F(KernelSystemCall, ServedThroughTheUnitsHook)
{
    const std::string unit = "ksys-" + std::to_string(::getpid());
    ::setenv("QUILLON_UNIT_ID", unit.c_str(), 1);
    ASSERT_EQ(OsSystemCallHandlerInstall(KernelSystemCallHandler), Success);
    osErrorT status = 77;
    EXPECT_EQ(OsSystemCall(SYSTEM_CALL_NO_OPERATION, &status, nullptr, 0, nullptr), Success);
    EXPECT_EQ(status, Success);
    uint32_t period = 30000;
    EXPECT_EQ(OsSystemCall(SYSTEM_CALL_HW_WATCHDOG_INITIALISE, &status, &period, sizeof period,
                           nullptr),
              Success);
    EXPECT_EQ(status, Success);
    EXPECT_EQ(period, PERIOD_30000_MS) << "the chosen period comes back to the caller";
    EXPECT_EQ(Tcr() & WATCHDOG_ENABLED, WATCHDOG_ENABLED);
    EXPECT_EQ(OsSystemCallHandlerInstall(KernelSystemCallHandler), OS_SYSTEM_CALL_HANDLER_INSTALLED);
    ::unsetenv("QUILLON_UNIT_ID");
}

// The caller has its answer at once; the reboot then leaves the watchdog
// to reset the board: interrupt off, reset control set, shortest period.
// Last in the file: the reboot never ends.
TEST_F(KernelSystemCall, RebootAnswersThenLetsTheWatchdogReset)
{
    BoardSprWrite(BOARD_SPR_TCR, WATCHDOG_ENABLED);
    EXPECT_EQ(Call(SYSTEM_CALL_REBOOT), Success);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (BoardWatchdogSelectorOf(Tcr()) != BOARD_WATCHDOG_SELECTOR_SHORTEST &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_EQ(BoardWatchdogSelectorOf(Tcr()), BOARD_WATCHDOG_SELECTOR_SHORTEST);
    EXPECT_EQ(Tcr() & (BOARD_TCR_WRC_MASK | BOARD_TCR_WIE), 0x20000000u);
}

// The board option "reboot": the description's word decides whether the
// kernel's reboot request reboots, and a board that refuses answers the
// request with an error and leaves the watchdog as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "board_description.h"
#include "board_model.h"
#include "board_page.h"
#include "board_services.h"
#include "kernel_syscall.h"
#include "os.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t WATCHDOG_ENABLED = 0x28000000;

TEST(BoardRebootOption, DescriptionWords)
{
    struct caseT {
        const char *text;
        bool parsed;
        BOOL allowed;
    };
    const caseT cases[] = {
        {"{}", true, TRUE},
        {"{\"reboot\": \"allow\"}", true, TRUE},
        {"{\"reboot\": \"refuse\", \"pll_ratio\": 8}", true, FALSE},
        {"{\"reboot\": \"Refuse\"}", false, TRUE},
        {"{\"reboot\": 0}", false, TRUE},
        {"{\"reboot\": true}", false, TRUE},
        {"{\"pll_ratio\": \"8\"}", false, TRUE},
    };
    for (const caseT &c : cases) {
        boardDescriptionT board;
        std::string reason;
        EXPECT_EQ(BoardDescriptionParse(c.text, &board, &reason) == TRUE, c.parsed) << c.text;
        if (c.parsed)
            EXPECT_EQ(board.rebootAllowed, c.allowed) << c.text;
        else
            EXPECT_FALSE(reason.empty()) << c.text;
    }
}

TEST(BoardRebootOption, RefusedRebootAnswersFailureAndLeavesTheWatchdog)
{
    const std::filesystem::path board =
        std::filesystem::temp_directory_path() / ("reboot-refuse-" + std::to_string(getpid()));
    std::filesystem::create_directories(board);
    std::ofstream(board / "board.json") << "{\"pll_ratio\": 8, \"reboot\": \"refuse\"}\n";
    ::setenv("QUILLON_BOARD_DIR", board.c_str(), 1);
    const boardModelConfigT config{8};
    ASSERT_TRUE(BoardModelInitialise(&config));
    BoardSprWrite(BOARD_SPR_TCR, WATCHDOG_ENABLED);

    osErrorT status = 77;
    EXPECT_EQ(KernelSystemCallHandler(OsAddressSpaceUniqueIdGet(), SYSTEM_CALL_REBOOT, &status,
                                      nullptr, nullptr),
              Success);
    EXPECT_EQ(status, Failure);
    // A reboot would have set the shortest period at once; give it the time.
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(BoardSprRead(BOARD_SPR_TCR), WATCHDOG_ENABLED);
    ::unsetenv("QUILLON_BOARD_DIR");
    std::filesystem::remove_all(board);
}

}  // namespace

// The application's unit-information calls against the real service, filled
// by the real discovery of a type-255 main board: the start-up self-check,
// the ready wait, the main board's record and its fields, and the words past
// them. Runs in a process of its own (each service is created once).
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "board_model.h"
#include "register_server.h"
#include "svr_context.h"
#include "svr_interface.h"
#include "test_discovery.h"
#include "test_unit.h"
#include "uds_server.h"
#include "uis_interface.h"
#include "uis_server.h"
#include "utl_wire.h"

namespace {

// A board directory of a type-255 main board with 512 MB and a PLL ratio
// of 10 (time base 41 666 250 Hz).
void BoardDirectoryMake()
{
    TestDiscoveryBoardMake("uis-client-board",
                           R"({"main_board_type": 255, "memory_mb": 512, "pll_ratio": 10})", 255, 512);
}

void MainBoardScenario()
{
    BoardDirectoryMake();
    // Before the interface is bound nothing is asked and nothing is read.
    EXPECT_TRUE(UisTestInitialise());
    uisBoardRecordT record{};
    record.image[0] = 0x5A;
    EXPECT_EQ(UisBoardRecordGet(0, &record), UIS_STATUS_FAILURE);
    uisRecordFieldsT fields{{7, 7, 7, 7}};
    EXPECT_FALSE(UisRecordFieldGet(&fields));
    EXPECT_EQ(fields.word[0], 0u);

    ASSERT_TRUE(TestFrameworkStart(TestDiscoveryBoardRemove));
    ASSERT_EQ(UisServerCreate(), SVR_STATUS_SUCCESS);
    // Discovery resets the switch chips through the register driver, on the
    // board whose clock gives the time base.
    const boardModelConfigT model{10};
    ASSERT_TRUE(BoardModelInitialise(&model));
    ASSERT_EQ(RegisterServiceCreate(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 64, 10, nullptr), SVR_STATUS_SUCCESS);
    ASSERT_TRUE(UisInterfaceInitialise());
    ASSERT_EQ(TestDiscoveryStart(), SVR_STATUS_SUCCESS);
    UisReadyWait(3);

    ASSERT_EQ(UisBoardRecordGet(0, &record), UIS_STATUS_SUCCESS);
    EXPECT_EQ(UtlWireGetU32(record.image), UIS_MAIN_RECORD_SIZE);  // the record's own length
    uisBoardFieldsT board{};
    UisBoardFieldsDecode(&record, &board);
    EXPECT_EQ(board.boardType, 255u);
    EXPECT_EQ(board.boardClass, 13u);
    EXPECT_EQ(board.holderBoard, UIS_INSTANCE_NONE);

    // No board 5: the service's "out of range", the record left zeroed.
    record.image[0] = 0x5A;
    EXPECT_EQ(UisBoardRecordGet(5, &record), UIS_STATUS_OUT_OF_RANGE);
    EXPECT_EQ(record.image[0], 0);
    EXPECT_EQ(UisBoardRecordGet(0, nullptr), UIS_STATUS_FAILURE);

    ASSERT_TRUE(UisRecordFieldGet(&fields));
    EXPECT_EQ(fields.word[0], 41666250u);  // time base in Hz
    EXPECT_EQ(fields.word[3], 512u << 20);  // memory in bytes
    EXPECT_FALSE(UisRecordFieldGet(nullptr));
    TestDiscoveryBoardRemove();
}

TEST(UisClientBoard, TypeTwoFiftyFiveMainBoardRecord)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            MainBoardScenario();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

// The type names the listings print, and the entry of "no type".
TEST(UisClientTypes, NamesByType)
{
    EXPECT_STREQ(UisComponentTypeNameGet(0), "unkn");
    EXPECT_STREQ(UisComponentTypeNameGet(11), "i2cd");
    EXPECT_STREQ(UisComponentTypeNameGet(22), "ethp");
    EXPECT_STREQ(UisComponentTypeNameGet(23), "????");
    EXPECT_STREQ(UisComponentTypeNameGet(0xFFFFFFFF), "????");
}

}  // namespace

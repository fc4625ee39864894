// The expansion-module bays as the register driver serves them: discovery
// adds the register components of the one wired bay ("module_bays": 1), the
// driver loads them when told they were added, and its registers drive the
// board model's bay logic with a module plugged in. Runs in a process of
// its own (each service is created once).
#include <gtest/gtest.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "board_model.h"
#include "board_model_module.h"
#include "register_interface.h"
#include "register_server.h"
#include "svr_context.h"
#include "test_discovery.h"
#include "test_unit.h"
#include "uds_server.h"
#include "uis_interface.h"
#include "uis_server.h"
#include "utl_wire.h"

namespace {

constexpr uint32_t LOGICAL_CLASS = 15;

void BoardDirectoryMake()
{
    TestDiscoveryBoardMake(
        "register-bays",
        R"({"main_board_type": 255, "memory_mb": 512, "pll_ratio": 10, "module_bays": 1})", 255,
        512);
}

uint32_t IndexOf(const char *line)
{
    uint32_t index = UIS_INSTANCE_NONE;
    const std::string name = std::string("REG_LOG_LIDX_L_VUB_") + line;
    EXPECT_EQ(UisComptIndexByName(LOGICAL_CLASS, name.c_str(), &index), UIS_STATUS_SUCCESS)
        << name;
    return index;
}

uint32_t Read(const char *line)
{
    uint32_t value = 0xDEAD;
    EXPECT_EQ(RegisterIfaceRead(IndexOf(line), 0, &value), REGISTER_STATUS_SUCCESS) << line;
    return value;
}

void Write(const char *line, uint32_t value)
{
    EXPECT_EQ(RegisterIfaceWrite(IndexOf(line), 0, value), REGISTER_STATUS_SUCCESS) << line;
}

void BayScenario()
{
    BoardDirectoryMake();
    ASSERT_TRUE(TestFrameworkStart(TestDiscoveryBoardRemove));
    const boardModelConfigT config{10};
    ASSERT_TRUE(BoardModelInitialise(&config));
    ASSERT_TRUE(BoardModelModuleBaysAttach(1));
    ASSERT_EQ(UisServerCreate(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(RegisterServiceCreate(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrStartThreads(), SVR_STATUS_SUCCESS);
    ASSERT_EQ(SvrNonFrameworkThreadRegister(0, 64, 10, nullptr), SVR_STATUS_SUCCESS);
    ASSERT_TRUE(UisInterfaceInitialise());
    ASSERT_EQ(RegisterDriverInitialise(), REGISTER_STATUS_SUCCESS);
    ASSERT_EQ(TestDiscoveryStart(), SVR_STATUS_SUCCESS);
    UisReadyWait(3);

    EXPECT_EQ(Read("IN"), 0u);
    ASSERT_TRUE(BoardModelModuleInsert(0, 0x1234, 2, "SN1"));
    EXPECT_EQ(Read("IN"), 1u);
    EXPECT_EQ(Read("READY"), 0u);
    // After a reset of the board the control byte is 0: the module is held
    // in reset.
    EXPECT_EQ(Read("RESET"), 1u);
    Write("POWER", 1);
    EXPECT_EQ(Read("READY"), 1u) << "ready follows power, buffers off and in reset";
    Write("HS_BUF_ENABLE", 1);
    Write("RESET", 0);
    EXPECT_EQ(BoardModelModuleControlGet(0),
              BOARD_MODULE_CONTROL_POWER | BOARD_MODULE_CONTROL_BUFFER_ENABLE |
                  BOARD_MODULE_CONTROL_RESET_RELEASE);
    EXPECT_EQ(Read("READY"), 1u);

    Write("ID_ENABLE", 1);
    EXPECT_EQ(Read("ID_DATA"), 0x12u);
    EXPECT_EQ(Read("ID_DATA"), 0x34u);
    EXPECT_EQ(RegisterIfaceWrite(IndexOf("ID_DATA"), 0, 1), REGISTER_STATUS_READ_ONLY);
    EXPECT_EQ(RegisterIfaceWrite(IndexOf("IN"), 0, 0), REGISTER_STATUS_READ_ONLY);
}

TEST(RegisterBays, DiscoveredBayRegistersDriveTheModuleBay)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            BayScenario();
            TestDiscoveryBoardRemove();
            _exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace

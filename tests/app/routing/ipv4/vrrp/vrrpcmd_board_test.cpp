// SHOW VRRP through the real parser and handler, on a board without switch
// ports and on one with them: only the second shows the port monitoring
// lines (the booted suite shows the rest).
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "shim_board_info.h"
#include "vrrpint.h"

namespace {

constexpr char PORT_MONITORING[] = "\r\n    Port Monitoring ................... OFF";
constexpr char STEP_VALUE[] = "\r\n     Step Value ....................... PROPORTIONAL";
constexpr char ORIGINAL[] = "\r\n    Original priority ................. 100";
constexpr char MONITORED[] = "\r\n    Monitored Interfaces:";

class vrrpCmdBoardTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        boardInfoClear();
        vrrpInit();
        ASSERT_EQ(vrrpVrAlloc(7), 1u);
        vrrpConfigT config{};
        config.vrid = 7;
        config.ifNumber = 10;
        config.ifType = VRRP_IF_TYPE_VLAN;
        config.address = 0xC61250FE;  // 198.18.80.254
        config.adInterval = 1;
        config.preempt = 1;
        config.priority = VRRP_PRIORITY_DEFAULT;
        config.stepValue = VRRP_STEP_PROPORTIONAL;
        config.advertisements = 1;
        ASSERT_EQ(vrrpVrConfigure(&config), 1u);
        cmdDriverDiscard();
    }

    void TearDown() override
    {
        vrrpVrFree(-1);
        boardInfoClear();
    }

    static std::string Show() { return cmdDriverRun("show vrrp").text(16); }
};

TEST_F(vrrpCmdBoardTest, PortMonitoringLinesOnlyOnABoardWithSwitchPorts)
{
    ASSERT_FALSE(boardIsSwitch());
    std::string shown = Show();
    EXPECT_NE(shown.find(std::string(ORIGINAL) + MONITORED), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Port Monitoring"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("Step Value"), std::string::npos) << shown;

    boardInfoBaseMake({BOARD_TYPE_BASE_24, 0, 0, 1, "A12345"});
    ASSERT_TRUE(boardIsSwitch());
    shown = Show();
    EXPECT_NE(shown.find(std::string(ORIGINAL) + PORT_MONITORING + STEP_VALUE + MONITORED), std::string::npos)
        << shown;
}

}  // namespace

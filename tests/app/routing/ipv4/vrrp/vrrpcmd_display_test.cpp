// SHOW VRRP and the routers' debugging through the real parser and
// handlers: SHOW on a board without switch ports and on one with them (only
// the second shows the port monitoring lines), and debugging that stops when
// the terminal it goes to closes (the booted suite shows the rest).
#include <gtest/gtest.h>

#include <string>

#include "cmd_driver.h"
#include "ip.h"
#include "shim_board_info.h"
#include "tty.h"
#include "vrrpint.h"

namespace {

constexpr char PORT_MONITORING[] = "\r\n    Port Monitoring ................... OFF";
constexpr char STEP_VALUE[] = "\r\n     Step Value ....................... PROPORTIONAL";
constexpr char ORIGINAL[] = "\r\n    Original priority ................. 100";
constexpr char MONITORED[] = "\r\n    Monitored Interfaces:";

class vrrpCmdDisplayTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        boardInfoClear();
        vrrpInit();
        Router(7);
        cmdDriverDiscard();
    }

    void TearDown() override
    {
        vrrpVrFree(-1);
        boardInfoClear();
    }

    // A router over vlan10 with the defaults of CREATE.
    static void Router(uint32_t vrid)
    {
        ASSERT_EQ(vrrpVrAlloc(vrid), 1u);
        vrrpConfigT config{};
        config.vrid = vrid;
        config.ifNumber = 10;
        config.ifType = VRRP_IF_TYPE_VLAN;
        config.address = 0xC6125000 + vrid;  // 198.18.80.vrid
        config.adInterval = 1;
        config.preempt = 1;
        config.priority = VRRP_PRIORITY_DEFAULT;
        config.stepValue = VRRP_STEP_PROPORTIONAL;
        config.advertisements = 1;
        ASSERT_EQ(vrrpVrConfigure(&config), 1u);
    }

    static std::string Show() { return cmdDriverRun("show vrrp").text(16); }
};

TEST_F(vrrpCmdDisplayTest, PortMonitoringLinesOnlyOnABoardWithSwitchPorts)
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

TEST_F(vrrpCmdDisplayTest, DebugStopsWhenItsTerminalCloses)
{
    Router(8);
    ttySessionParamsT params{};
    params.state = TTY_STATE_COMMAND;
    params.ownerModule = TTY_OWNER_TELNET;
    params.kind = TTY_KIND_NETWORK;
    const uint32_t first = ttyAttach(&params);
    const uint32_t second = ttyAttach(&params);
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, 0u);
    ipEnabledSet(1);
    const auto on = [](const char *line, uint32_t tty) {
        cmdDriverLineT how;
        how.handle = static_cast<uint16_t>(tty);
        EXPECT_NE(cmdDriverRun(line, how).text(tty).find("Operation successful"), std::string::npos) << line;
    };
    on("enable vrrp=7 debug", first);
    on("enable vrrp=8 debug", second);
    EXPECT_EQ(vrrpDebugShow(16), 1u);
    const std::string shown = cmdDriverCollect().text(16);
    EXPECT_NE(shown.find("Virtual Router Identifier ............... 7\r\n"
                         "      Virtual Router Identifier ............... 8\r\n"),
              std::string::npos)
        << shown;
    ttySessionClose(first);
    EXPECT_EQ(vrrpVrGet(7)->debug, 0u);
    EXPECT_EQ(vrrpVrGet(8)->debug, 1u) << "another terminal's close";
    ttySessionClose(second);
    EXPECT_EQ(vrrpVrGet(8)->debug, 0u);
    ttySessionDestroy(first);
    ttySessionDestroy(second);
    ipEnabledSet(0);
}

}  // namespace

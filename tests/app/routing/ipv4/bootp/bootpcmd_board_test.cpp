// The BOOTP relay commands on a board without switch ports, through the
// real parser and handlers: every option 82 setting and every PORT
// parameter is refused and changes nothing, SHOW BOOTP RELAY leaves the
// option 82 block out, and the settings that do not need ports still work.
#include <gtest/gtest.h>

#include <string>

#include "bootpint.h"
#include "cmd_driver.h"
#include "shim_board_info.h"

namespace {

constexpr char SUCCESS[] = "Operation successful";
constexpr char OPTION82_UNAVAILABLE[] = "OPTION82 unavailable on this product";
constexpr char PORT_UNAVAILABLE[] = "Port parameter unavailable on this product";

class bootpCmdBoardTest : public cmdDriverTest {
protected:
    void SetUp() override
    {
        cmdDriverTest::SetUp();
        boardInfoClear();
        ASSERT_FALSE(boardIsSwitch());
        bootpRelayInit();
        cmdDriverDiscard();
    }

    static std::string Run(const std::string &line) { return cmdDriverRun(line).text(16); }
};

TEST_F(bootpCmdBoardTest, Option82CommandsAndPortsAreRefusedWithoutSwitchPorts)
{
    const struct {
        const char *line;
        const char *answer;
    } refused[] = {
        {"enable bootp relay option82", OPTION82_UNAVAILABLE},
        {"disable bootp relay option82", OPTION82_UNAVAILABLE},
        {"set bootp relay option82 check=no", OPTION82_UNAVAILABLE},
        {"set bootp relay option82 policy=keep check=no", OPTION82_UNAVAILABLE},
        {"set bootp relay option82 port=1 trusted=yes", PORT_UNAVAILABLE},
        {"set bootp relay option82 port=all subscriberid=desk", PORT_UNAVAILABLE},
        {"show bootp relay port", PORT_UNAVAILABLE},
        {"show bootp relay port=1", PORT_UNAVAILABLE},
    };
    for (const auto &c : refused) {
        SCOPED_TRACE(c.line);
        const std::string answer = Run(c.line);
        EXPECT_NE(answer.find(c.answer), std::string::npos) << answer;
        EXPECT_EQ(answer.find(SUCCESS), std::string::npos) << answer;
    }
    EXPECT_EQ(bootp_g.option82Insertion, 0u);
    EXPECT_EQ(bootp_g.option82Check, 1u);
    EXPECT_EQ(bootp_g.option82Policy, BOOTP_POLICY_REPLACE);
    EXPECT_EQ(bootpIfInfoNext(0), nullptr);
}

TEST_F(bootpCmdBoardTest, TheRelayWorksWithoutOption82)
{
    // The debug lines are the whole relay's; the shell's DISABLE DEBUG runs
    // the last line, abbreviated, on every board.
    for (const char *line : {"add bootp relay=198.18.62.2", "set bootp maxhops=8", "enable bootp relay option82 debug",
                             "dis bootp rela opt deb"})
        EXPECT_NE(Run(line).find(SUCCESS), std::string::npos) << line;
    EXPECT_EQ(bootp_g.debugFlags, 0u);
    const std::string shown = Run("show bootp relay");
    EXPECT_NE(shown.find("Maximum hops ................ 8\r\n\r\nBOOTP Relay Destinations\r\n"), std::string::npos)
        << shown;
    EXPECT_EQ(shown.find("Option 82"), std::string::npos) << shown;
    EXPECT_NE(shown.find("198.18.62.2\r\n"), std::string::npos) << shown;
}

}  // namespace

// SHOW GARP PCTEST on a booted reference unit: the PDU cases at the
// console, the loop-back of one Join through the receive path of the
// running unit, the port check, and in secure mode the refusal of the
// command for a manager who is no security officer. One unit.
#include <gtest/gtest.h>

#include <string>

#include "system_console.h"
#include "system_launch.h"
#include "system_session.h"

namespace {

constexpr char OFFICER_VARIABLE[] = "QUILLON_TEST_SECURITY_OFFICER=secoff:hidden";

bool Has(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

class SystemGarpPctestTest : public SystemBoardTest {};

size_t Count(const std::string &text, const std::string &part)
{
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

TEST_F(SystemGarpPctestTest, SelfTestsAtTheConsoleAndTheirSecurityCheck)
{
    systemProcessT *launcher = Boot({}, {OFFICER_VARIABLE});
    ASSERT_TRUE(ConsoleLogin(launcher, BOOT_LIMIT));
    SystemCheckedCommand(launcher, "set asyn=0 page=off");
    ASSERT_TRUE(Has(SystemCheckedCommand(launcher, "enable garp=gvrp"), "Operation successful"));

    std::string shown = SystemPagedCommand(launcher, "show garp pctest=2");
    EXPECT_EQ(Count(shown, "\r\nFormat = BAD\r\n"), 6u) << shown;
    EXPECT_EQ(Count(shown, "\r\nFormat = GOOD. Reading attributes from PDU ...\r\n"), 7u) << shown;
    EXPECT_TRUE(SystemInOrder(shown, {"Case 13:\r\n--------\r\n", "Value: 513", "Value: 770",
                                      "Attribute Good!\r\nAttribute Good!\r\n"}))
        << shown;

    // The loop-back registers VID 42 in the running unit's database.
    shown = SystemPagedCommand(launcher, "show garp pctest v=42 p=3 e=ji");
    EXPECT_TRUE(SystemInOrder(shown, {"Sending GARP PDU packet to GARP module", "Event: JoinIn        Value: 42",
                                      "Calling garpRxPktPort() ..."}))
        << shown;
    shown = SystemPagedCommand(launcher, "show garp db");
    EXPECT_TRUE(Has(shown, "       42                    Yes")) << shown;

    shown = SystemCheckedCommand(launcher, "show garp pctest p=99");
    EXPECT_TRUE(Has(shown, "\r\ngarpTestPostHandler: Port 99 is not installed\r\n")) << shown;
    EXPECT_FALSE(Has(shown, "Sending GARP PDU")) << shown;

    // Secure mode: the manager is no security officer; the tests change
    // live state and are refused, while SHOW GARP is not.
    ASSERT_TRUE(Has(SystemCheckedCommand(launcher, "enable system security_mode"), "Operation successful"));
    shown = SystemCheckedCommand(launcher, "show garp pctest=3");
    EXPECT_TRUE(Has(shown, "Error (3091064): Switch is in secure mode.")) << shown;
    EXPECT_FALSE(Has(shown, "Reorganising arrays")) << shown;
    EXPECT_TRUE(Has(SystemPagedCommand(launcher, "show garp"), " GARP Information\r\n"));
    PowerOff(launcher);
}

}  // namespace
